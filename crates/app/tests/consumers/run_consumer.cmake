# Builds and runs a consumer project of the library, as another team would.
#   cmake -DCONSUMER=find_package|add_subdirectory -DSOURCE_DIR=<this repo>
#         -DBUILD_DIR=<this build> -DBUILD_TYPE=<its build type>
#         -DWORK_DIR=<scratch> -DCXX=<compiler>
#         -P run_consumer.cmake
# find_package: installs this build into an empty prefix, checks that only
# the public files land there, then builds the consumer against it.
# add_subdirectory: builds the consumer with this repo inside it, and checks
# that none of this project's tests reach the consumer's ctest.

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGV}")
    message(FATAL_ERROR "${command} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

set(consumer_source ${CMAKE_CURRENT_LIST_DIR}/${CONSUMER})
file(REMOVE_RECURSE ${WORK_DIR})
set(configure ${CMAKE_COMMAND} -S ${consumer_source} -B ${WORK_DIR}/build
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)

if(CONSUMER STREQUAL "find_package")
  set(prefix ${WORK_DIR}/prefix)
  string(TOLOWER "${BUILD_TYPE}" build_type)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
  list(SORT installed)
  set(expected
    bin/dashboard_cards
    include/dashboard/avatar.hpp
    include/dashboard/external.hpp
    include/dashboard/projection.hpp
    include/dashboard/records.hpp
    lib/cmake/zephrin_dashboard/zephrin_dashboard-config-version.cmake
    lib/cmake/zephrin_dashboard/zephrin_dashboard-config.cmake
    lib/cmake/zephrin_dashboard/zephrin_dashboard_targets-${build_type}.cmake
    lib/cmake/zephrin_dashboard/zephrin_dashboard_targets.cmake
    lib/libzephrin_dashboard.a
    share/bash-completion/completions/dashboard_cards
    share/fish/vendor_completions.d/dashboard_cards.fish
    share/man/man1/dashboard_cards.1
    share/zsh/site-functions/_dashboard_cards)
  if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " installed "${installed}")
    message(FATAL_ERROR "the install put other files than expected:\n  ${installed}")
  endif()
  run(${configure} -DCMAKE_PREFIX_PATH=${prefix})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  run(${WORK_DIR}/build/consumer)
elseif(CONSUMER STREQUAL "add_subdirectory")
  run(${configure} -DZEPHRIN_DASHBOARD_SOURCE_DIR=${SOURCE_DIR})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel 2)
  run(${WORK_DIR}/build/app)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${WORK_DIR}/build
                  OUTPUT_VARIABLE listed)
  if(NOT listed MATCHES "Total Tests: 1\n" OR NOT listed MATCHES "consumer_runs")
    message(FATAL_ERROR "the consumer's ctest lists more than its own test:\n${listed}")
  endif()
else()
  message(FATAL_ERROR "CONSUMER must be find_package or add_subdirectory")
endif()
