# The library's API reference: Doxygen over the public headers, written as
# HTML to <build>/api/html by the target zephrin_dashboard_docs (the docs
# preset). Any warning fails the build, and a public name without a comment
# is a warning. The headers' plain // comments are their documentation:
# docs/api/header_comments.awk hands them to Doxygen as such, and the first
# sentence of each is its summary. The headers are the library's header
# file set, the one list of what is public, with version.hpp generated from
# its template; export.hpp, which GenerateExportHeader writes, stays out.

find_package(Doxygen)
zephrin_dashboard_require(DOXYGEN_FOUND "Doxygen (for the API reference)" doxygen)
find_program(ZEPHRIN_DASHBOARD_AWK awk)
zephrin_dashboard_require(ZEPHRIN_DASHBOARD_AWK "awk (for the API reference)" mawk)

get_target_property(public_headers zephrin_dashboard HEADER_SET)
get_target_property(public_header_dirs zephrin_dashboard HEADER_DIRS)
list(FILTER public_headers EXCLUDE REGEX "/export\\.hpp$")

set(DOXYGEN_PROJECT_NAME zephrin_dashboard)
set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
set(DOXYGEN_PROJECT_BRIEF "${PROJECT_DESCRIPTION}")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/api)
set(DOXYGEN_GENERATE_HTML YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/api/mainpage.md)
set(DOXYGEN_EXAMPLE_PATH ${PROJECT_SOURCE_DIR}/crates/app/tests/consumers/consumer.cpp)
set(DOXYGEN_INPUT_FILTER "${ZEPHRIN_DASHBOARD_AWK} -f ${PROJECT_SOURCE_DIR}/docs/api/header_comments.awk")
set(DOXYGEN_FILTER_PATTERNS "*.hpp=${DOXYGEN_INPUT_FILTER}")
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_STRIP_FROM_PATH ${public_header_dirs})
set(DOXYGEN_STRIP_FROM_INC_PATH ${public_header_dirs})
set(DOXYGEN_EXTRACT_ALL NO)
# The first sentence of a comment is the summary the lists show.
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
# One comment over several declarations (overloads, aliases) documents each.
set(DOXYGEN_DISTRIBUTE_GROUP_DOC YES)
set(DOXYGEN_HAVE_DOT NO)
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_NO_PARAMDOC NO)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_QUIET YES)
# What export.hpp defines, as a C++20 build of the static library sees it.
# The ABI's inline namespace is not among them: the input filter leaves it
# out, so that no name, title or address carries its version.
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_PREDEFINED
  ZEPHRIN_DASHBOARD_CXX20=1
  ZEPHRIN_DASHBOARD_EXPORT=)

doxygen_add_docs(zephrin_dashboard_docs
  ${public_headers} ${PROJECT_SOURCE_DIR}/docs/api/mainpage.md
  COMMENT "Writing the API reference to ${DOXYGEN_OUTPUT_DIRECTORY}/html")

# Written afresh each time, so that no page of an earlier version stays;
# then no page may name the ABI's inline namespace.
get_directory_property(abi_namespace DIRECTORY ${PROJECT_SOURCE_DIR}/crates/app
                       DEFINITION ZEPHRIN_DASHBOARD_ABI)
if(NOT abi_namespace)
  message(FATAL_ERROR "crates/app defines no ZEPHRIN_DASHBOARD_ABI for the reference's check")
endif()
add_custom_target(zephrin_dashboard_docs_cleared
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DOXYGEN_OUTPUT_DIRECTORY}/html
  VERBATIM)
add_dependencies(zephrin_dashboard_docs zephrin_dashboard_docs_cleared)
add_custom_command(TARGET zephrin_dashboard_docs POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DHTML=${DOXYGEN_OUTPUT_DIRECTORY}/html -DABI=${abi_namespace}
          -P ${PROJECT_SOURCE_DIR}/docs/api/check_reference_names.cmake
  VERBATIM)
