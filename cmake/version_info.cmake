# Writes the game's version source (run at every build, so the git description stays current):
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P version_info.cmake
# The file is rewritten only when its text changes, so an unchanged checkout rebuilds nothing.
set(description "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                  WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE description
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(description "")
  endif()
endif()
string(REGEX REPLACE "[^A-Za-z0-9._+-]" "" description "${description}")
set(text "// Written by cmake/version_info.cmake at build time.\n#include \"app/version.h\"\n\nnamespace hg {\n\nconst char* ProjectVersion() {\n    return \"${VERSION}\";\n}\n\nconst char* GitDescription() {\n    return \"${description}\";\n}\n\n}  // namespace hg\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
