# The web target: the same game built with emscripten for WebGL 2, served as a static page.
# Bullet, SQLite and SDL2 come from HAULAGE_WEB_DEPS (scripts/web_deps.sh builds them from Debian's
# source packages); header-only libraries are taken from the host, one folder each.
if(NOT HAULAGE_WEB_DEPS)
  message(FATAL_ERROR "the web build needs -DHAULAGE_WEB_DEPS=<folder made by scripts/web_deps.sh>")
endif()

# Only the header-only libraries' own folders, never the host's /usr/include as a whole.
set(WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${WEB_HOST_HEADERS})
foreach(dir toml++ CLI)
  if(EXISTS /usr/include/${dir} AND NOT EXISTS ${WEB_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

set(HAULAGE_WEB_WARNINGS ${HAULAGE_WARNINGS} -Wno-deprecated-experimental-coroutine)
set(WEB_DATA_DIR /data)
set(WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/progress/*.cpp src/menu/*.cpp src/level/*.cpp
     src/ads/*.cpp src/app/*.cpp)
# The command line and the long soak are for the desktop only.
list(FILTER WEB_SOURCES EXCLUDE REGEX ".*/app/(main|cli)\\.cpp$")
list(FILTER WEB_SOURCES EXCLUDE REGEX ".*/app/robot/soak\\.cpp$")

# What SDL2's audio and timers call in emscripten's JavaScript library (a file: make eats the dollars).
set(WEB_LIBRARY_FUNCS ${CMAKE_BINARY_DIR}/library_funcs.json)
file(WRITE ${WEB_LIBRARY_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]")

add_executable(haulage ${WEB_SOURCES})
set_target_properties(haulage PROPERTIES OUTPUT_NAME haulage_game SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_include_directories(haulage PRIVATE src)
target_include_directories(haulage SYSTEM BEFORE PRIVATE cmake/web/include)
target_include_directories(haulage SYSTEM PRIVATE ${HAULAGE_WEB_DEPS}/include ${HAULAGE_WEB_DEPS}/include/bullet
                                                  ${WEB_HOST_HEADERS} /usr/include/stb)
target_compile_options(haulage PRIVATE ${HAULAGE_WEB_WARNINGS})
target_compile_definitions(haulage PRIVATE HAULAGE_DATA_DIR="${WEB_DATA_DIR}" HAULAGE_DESKTOP=1 HAULAGE_WEB=1)
target_link_directories(haulage PRIVATE ${HAULAGE_WEB_DEPS}/lib)
target_link_libraries(haulage PRIVATE SDL2 sqlite3 BulletDynamics BulletCollision LinearMath idbfs.js)
target_link_options(
  haulage PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['callMain','ccall','FS','IDBFS','UTF8ToString']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_LIBRARY_FUNCS}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@${WEB_DATA_DIR}"
  "SHELL:--preload-file ${WEB_FONT}@${WEB_FONT}")

# The page's own files next to the game.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS web/*.html web/*.js web/*.css web/*.webmanifest web/*.svg)
list(FILTER WEB_PAGE_FILES EXCLUDE REGEX ".*/service_worker\\.js$")
foreach(page ${WEB_PAGE_FILES})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${CMAKE_BINARY_DIR}/site/${name} COPYONLY)
endforeach()
# The offline cache is named after the page's own files, so each new version starts a fresh one.
file(SHA256 ${CMAKE_SOURCE_DIR}/web/haulage.js WEB_PAGE_HASH)
string(SUBSTRING "${WEB_PAGE_HASH}" 0 12 WEB_PAGE_HASH)
set(HAULAGE_SITE_VERSION "${PROJECT_VERSION}-${WEB_PAGE_HASH}")
configure_file(web/service_worker.js ${CMAKE_BINARY_DIR}/site/service_worker.js @ONLY)
