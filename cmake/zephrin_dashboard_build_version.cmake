# The version a build carries, ZEPHRIN_DASHBOARD_BUILD_VERSION, made from
# the project's version so that it is written once. The project's version
# is that of the release being prepared (CHANGELOG.md's newest section):
#   - the release itself (the checkout's HEAD is the commit tagged
#     v<version>): that version, "0.3.0";
#   - any other commit: the version, then after a "~" the commit's committer
#     date and time in UTC and the first 8 digits of its hash,
#     "0.3.0~git20270104T214223.64848636". Both are the commit's own, so
#     every clone of it, shallow or full, gives the same text (8 digits keep
#     the -dev package's file name within lintian's 80 characters);
#   - a source without git history (an archive, a copied folder): the
#     version, then "~~unknown", "0.3.0~~unknown", since nothing says which
#     commit it is.
# Debian orders "0.3.0~git2027..." after the release before (0.2.0) and
# before 0.3.0 itself, and a later commit's after an earlier one's, so a
# newer build's package upgrades an older one's and the release upgrades
# both; "~~unknown" sorts below every build of the release, so any build
# whose commit is known upgrades it. `dashboard_cards --version`,
# library_version(), the man page, the Debian packages and the Windows zip
# carry it; the headers, the pkg-config file and the CMake package carry
# the project's version, which is what callers compare.
#
# A new commit configures the build again, so the version stays true.

set(ZEPHRIN_DASHBOARD_BUILD_VERSION ${PROJECT_VERSION}~~unknown)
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
    # The committer's time as seconds since 1970, turned into UTC by CMake
    # itself (string(TIMESTAMP) reads SOURCE_DATE_EPOCH), whatever the
    # committer's zone or this machine's; the hash cut here, since git
    # lengthens an abbreviation by what else the clone holds.
    execute_process(COMMAND ${GIT_EXECUTABLE} show --no-patch --format=%ct.%H HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE show_status
                    OUTPUT_VARIABLE time_and_hash OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(show_status EQUAL 0 AND time_and_hash MATCHES "^([0-9]+)\\.([0-9a-f]+)$")
      set(commit_seconds ${CMAKE_MATCH_1})
      string(SUBSTRING ${CMAKE_MATCH_2} 0 8 ZEPHRIN_DASHBOARD_BUILD_COMMIT)
      if(untagged)
        set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
        set(ENV{SOURCE_DATE_EPOCH} ${commit_seconds})
        string(TIMESTAMP commit_time "%Y%m%dT%H%M%S" UTC)
        set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
        set(ZEPHRIN_DASHBOARD_BUILD_VERSION
            ${PROJECT_VERSION}~git${commit_time}.${ZEPHRIN_DASHBOARD_BUILD_COMMIT})
      else()
        set(ZEPHRIN_DASHBOARD_BUILD_VERSION ${PROJECT_VERSION})
      endif()
    endif()
  endif()
endif()
message(STATUS "zephrin_dashboard ${ZEPHRIN_DASHBOARD_BUILD_VERSION}")
