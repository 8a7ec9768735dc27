# The version a build carries, ZEPHRIN_DASHBOARD_BUILD_VERSION, made from
# the project's version so that it is written once. The project's version
# is that of the release being prepared (CHANGELOG.md's newest section):
#   - the release itself (the checkout's HEAD is the commit tagged
#     v<version>), or a source without git: that version, "0.3.0";
#   - any other commit: the version, then after a "~" the commit's place in
#     its history and its hash, "0.3.0~git412.8270455a1b2c".
# Debian orders "0.3.0~git412..." after the release before (0.2.0) and
# before 0.3.0 itself, and a later commit's after an earlier one's, so a
# newer build's package upgrades an older one's and the release upgrades
# both. `dashboard_cards --version`, library_version(), the man page, the
# Debian package and the Windows zip carry it; the headers, the pkg-config
# file and the CMake package carry the project's version, which is what
# callers compare.
#
# A new commit configures the build again, so the version stays true.

set(ZEPHRIN_DASHBOARD_BUILD_VERSION ${PROJECT_VERSION})
set(ZEPHRIN_DASHBOARD_BUILD_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  RESULT_VARIABLE git_status OUTPUT_VARIABLE git_top ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  # Only this project's own checkout: a parent's repository says nothing of
  # which commit of this project it holds.
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
  if(git_status EQUAL 0)
    file(REAL_PATH "${git_top}" git_top)
  endif()
  if(git_status EQUAL 0 AND git_top STREQUAL source_dir)
    foreach(path HEAD packed-refs)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path ${path}
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_file
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_file})
    endforeach()
    execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    RESULT_VARIABLE on_branch OUTPUT_VARIABLE branch
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(on_branch EQUAL 0)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path ${branch}
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_file
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(EXISTS ${git_file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_file})
      endif()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --exact-match
                            --match v${PROJECT_VERSION} HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE untagged
                    OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commit_count
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE ZEPHRIN_DASHBOARD_BUILD_COMMIT
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(untagged AND commit_count MATCHES "^[0-9]+$")
      set(ZEPHRIN_DASHBOARD_BUILD_VERSION
          ${PROJECT_VERSION}~git${commit_count}.${ZEPHRIN_DASHBOARD_BUILD_COMMIT})
    endif()
  endif()
endif()
message(STATUS "zephrin_dashboard ${ZEPHRIN_DASHBOARD_BUILD_VERSION}")
