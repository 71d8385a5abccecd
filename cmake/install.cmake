# Installation into a prefix, the version the binary reports, and the Debian package.
#   cmake --install build/default --prefix /usr/local     (or: scripts/package.sh for a .deb)
include(GNUInstallDirs)

set(HAULAGE_APP_ID org.haulage.Haulage)
set(HAULAGE_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/haulage")

# --- The version: the project's own and, in a git checkout, `git describe` at build time.
set(HAULAGE_VERSION_SOURCE "${CMAKE_BINARY_DIR}/generated/app/version_info.cpp")
add_custom_target(haulage_version_info
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${HAULAGE_VERSION_SOURCE}
          -DVERSION=${PROJECT_VERSION} -P "${CMAKE_SOURCE_DIR}/cmake/version_info.cmake"
  BYPRODUCTS "${HAULAGE_VERSION_SOURCE}"
  COMMENT "Version of the game"
  VERBATIM)
target_sources(haulage_app PRIVATE "${HAULAGE_VERSION_SOURCE}")
target_include_directories(haulage_app PRIVATE src)
add_dependencies(haulage_app haulage_version_info)

# --- Where the binary looks for its data: beside an installation, or the source tree's data
# folder when it runs from this build folder.
file(RELATIVE_PATH HAULAGE_DATA_FROM_BINARY "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/haulage")
set_property(SOURCE src/app/data_dir.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             HAULAGE_DATA_FROM_BINARY="${HAULAGE_DATA_FROM_BINARY}"
             HAULAGE_BUILD_DIR="${CMAKE_BINARY_DIR}")

# --- The man page goes in compressed, as the manual's readers expect.
set(HAULAGE_MAN_PAGE "${CMAKE_BINARY_DIR}/generated/haulage.6.gz")
add_custom_command(OUTPUT "${HAULAGE_MAN_PAGE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND gzip -9 -n -c "${CMAKE_SOURCE_DIR}/dist/linux/haulage.6" > "${HAULAGE_MAN_PAGE}"
  DEPENDS "${CMAKE_SOURCE_DIR}/dist/linux/haulage.6"
  COMMENT "Compressing the man page")
add_custom_target(haulage_man_page ALL DEPENDS "${HAULAGE_MAN_PAGE}")

# --- What an installation holds.
install(TARGETS haulage RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY data/ DESTINATION "${HAULAGE_INSTALL_DATADIR}" PATTERN "README.md" EXCLUDE)
# The interface's font: the system's DejaVu, reached through the game's own folder so that a packager
# can put another font there.
install(CODE "
  set(fonts \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HAULAGE_INSTALL_DATADIR}/fonts\")
  file(MAKE_DIRECTORY \"\${fonts}\")
  file(CREATE_LINK /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \"\${fonts}/interface.ttf\" SYMBOLIC)
")
install(FILES README.md docs/reliability.md DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES data/levels/README.md DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME levels.md)
install(FILES dist/linux/${HAULAGE_APP_ID}.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES dist/linux/${HAULAGE_APP_ID}.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES dist/linux/haulage.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME ${HAULAGE_APP_ID}.svg)
install(FILES "${HAULAGE_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# --- The Debian package (cpack -G DEB): only the runtime libraries, as dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME haulage)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Haulage")
set(CPACK_PACKAGE_CONTACT "Haulage developers <haulage@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "truck and trailer parking game in 3D")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Drive a truck over hilly terrain, reverse onto the trailer and hitch it, haul it to the\nparking zone at the end of the route and hold still until the meter fills. Sixteen\nlevels, a garage of trucks and trailers, day and night, fog and four steering methods.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font is read at run time and the GL driver is loaded by SDL, so dpkg-shlibdeps sees neither.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libgl1-mesa-dri")
# Pictures of scenario runs without a display draw through EGL.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl1")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY haulage)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
