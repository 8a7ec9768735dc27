# Checks that CHANGELOG.md's newest section is for the project's version,
# the release being prepared or the last one made, so that the version
# written once in the project is the one the changelog describes.
#   cmake -DCHANGELOG=<CHANGELOG.md> -DVERSION=<project version> -P check_changelog_version.cmake
file(STRINGS ${CHANGELOG} headings REGEX "^## ")
list(GET headings 0 newest)
if(NOT newest MATCHES "^## \\[([^]]+)\\]")
  message(FATAL_ERROR "CHANGELOG.md's newest section names no version: '${newest}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest section is for ${CMAKE_MATCH_1}, the project is "
                      "${VERSION}: give the project's changes a section of its version")
endif()
