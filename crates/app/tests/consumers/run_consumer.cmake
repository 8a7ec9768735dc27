# Builds and runs a consumer project of the library, as another team would.
#   cmake -DCONSUMER=<what> -DSOURCE_DIR=<this repo> -DBUILD_DIR=<this build>
#         -DBUILD_TYPE=<its build type> -DPREFIX=<shared install prefix>
#         -DWORK_DIR=<scratch> -DCXX=<compiler> -P run_consumer.cmake
# install: installs this build into PREFIX and checks that only the
#   public files land there; the other consumers of the install reuse it.
# find_package: the strict program as C++20 and C++23, beside a target
#   app::app of the consumer's own, and a shared object of the consumer that
#   links the static library, in Debug; that object must export none of
#   the library's functions.
# pkg_config: the strict program built as C++20 with `pkg-config --cflags
#   --libs`, and programs built as C++23 and as gnu++20 keep their level.
# version_request: a request for this minor version (0.3, 0.3.0) is accepted,
#   one for the minor version before or after it, or for 1.0, refused.
# shared_build: builds this repo's library alone with BUILD_SHARED_LIBS=ON,
#   checks what it exports, and builds the find_package consumer against it
#   with CXX and with CLANGXX, and the strict program with pkg-config's
#   flags, which must find the shared object at run time.
# cxx17: every public header included as C++17 stops with one error, which
#   names C++20.
# debug_mix: the strict program in libstdc++'s debug mode against the
#   library built without it fails to link, naming the ABI namespace.
# old_string_mix: the same with libstdc++'s old std::string
#   (_GLIBCXX_USE_CXX11_ABI=0).
# readme_example: the README's library example and each example of
#   docs/library.md, compiled as they stand with pkg-config's flags, and
#   run: the README's must print its card, the others what their comments
#   quote.
# mingw: installs this Windows build into PREFIX, builds the strict program
#   against it with the consumer's MinGW toolchain file, and runs it under
#   the EMULATOR (Wine).
# add_subdirectory: builds the consumer with this repo inside it, checks
#   that none of this project's tests reach the consumer's ctest, and that
#   the library's private headers are out of the consumer's reach.

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGV}")
    message(FATAL_ERROR "${command} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The dynamic symbols `library` defines, demangled, one per list element.
function(defined_dynamic_symbols library out)
  run(nm -D --defined-only --demangle ${library})
  string(REGEX REPLACE "\n$" "" output "${output}")
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Builds the find_package consumer against `prefix` with `compiler`, and
# runs its programs.
function(build_find_package_consumer prefix compiler build)
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/find_package -B ${build}
      -DCMAKE_CXX_COMPILER=${compiler} -DCMAKE_BUILD_TYPE=Debug -DCMAKE_PREFIX_PATH=${prefix})
  run(${CMAKE_COMMAND} --build ${build} --parallel ${cores})
  foreach(program consumer_cxx20 consumer_cxx23 consumer_plugin_user)
    run(${build}/${program})
  endforeach()
endfunction()

# The flags `pkg-config --cflags --libs` gives for the install in PREFIX, or
# in the prefix given after `out`, after the -std=c++20 a caller gives
# (g++ 12 builds C++17 by default). The .pc file states no language level
# of its own, which would override the caller's: that stops the check.
function(installed_package_flags out)
  set(prefix ${PREFIX})
  if(ARGC GREATER 1)
    set(prefix ${ARGV1})
  endif()
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run(pkg-config --cflags --libs zephrin_dashboard)
  string(STRIP "${output}" flags)
  if(flags MATCHES "-std=")
    message(FATAL_ERROR "the .pc file states a language level: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} -std=c++20 ${flags} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
# The consumers' builds use every core; ctest may run several at once.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
string(TOLOWER "${BUILD_TYPE}" build_type)
# Programs built against a shared library find it in the prefix.
set(ENV{LD_LIBRARY_PATH} ${PREFIX}/lib)
set(strict_flags -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wold-style-cast -Werror)

if(CONSUMER STREQUAL "install")
  if(LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
    set(library_files lib/libzephrin_dashboard.so lib/libzephrin_dashboard.so.${VERSION_MAJOR_MINOR}
                      lib/libzephrin_dashboard.so.${VERSION})
  else()
    set(library_files lib/libzephrin_dashboard.a)
  endif()
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
  file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
  list(SORT installed)
  set(expected
    bin/dashboard_cards
    include/zephrin_dashboard/dashboard/attention.hpp
    include/zephrin_dashboard/dashboard/avatar.hpp
    include/zephrin_dashboard/dashboard/card_fields.hpp
    include/zephrin_dashboard/dashboard/changes.hpp
    include/zephrin_dashboard/dashboard/duplicate_ids.hpp
    include/zephrin_dashboard/dashboard/earlier_card_index.hpp
    include/zephrin_dashboard/dashboard/export.hpp
    include/zephrin_dashboard/dashboard/external.hpp
    include/zephrin_dashboard/dashboard/projection.hpp
    include/zephrin_dashboard/dashboard/records.hpp
    include/zephrin_dashboard/dashboard/time.hpp
    include/zephrin_dashboard/dashboard/version.hpp
    lib/cmake/zephrin_dashboard/zephrin_dashboard-config-version.cmake
    lib/cmake/zephrin_dashboard/zephrin_dashboard-config.cmake
    lib/cmake/zephrin_dashboard/zephrin_dashboard_targets-${build_type}.cmake
    lib/cmake/zephrin_dashboard/zephrin_dashboard_targets.cmake
    ${library_files}
    lib/pkgconfig/zephrin_dashboard.pc
    share/bash-completion/completions/dashboard_cards
    share/fish/vendor_completions.d/dashboard_cards.fish
    share/man/man1/dashboard_cards.1
    share/zsh/site-functions/_dashboard_cards)
  if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " installed "${installed}")
    message(FATAL_ERROR "the install put other files than expected:\n  ${installed}")
  endif()
elseif(CONSUMER STREQUAL "find_package")
  build_find_package_consumer(${PREFIX} ${CXX} ${WORK_DIR}/build)
  defined_dynamic_symbols(${WORK_DIR}/build/libconsumer_plugin.so symbols)
  list(FILTER symbols INCLUDE REGEX "app::dashboard")
  if(symbols)
    string(REPLACE ";" "\n  " symbols "${symbols}")
    message(FATAL_ERROR "the consumer's shared object exports the library's functions:\n  ${symbols}")
  endif()
elseif(CONSUMER STREQUAL "pkg_config")
  installed_package_flags(flags)
  file(MAKE_DIRECTORY ${WORK_DIR})
  run(${CXX} ${strict_flags} ${CMAKE_CURRENT_LIST_DIR}/consumer.cpp ${flags}
      -o ${WORK_DIR}/consumer)
  run(${WORK_DIR}/consumer)
  # A C++23 program stays C++23 (and a GNU dialect one stays GNU) with the
  # .pc file's flags after its own.
  list(REMOVE_ITEM flags -std=c++20)
  foreach(standard_and_probe "-std=c++23;__cplusplus > 202002L" "-std=gnu++20;!__STRICT_ANSI__")
    list(GET standard_and_probe 0 standard)
    list(GET standard_and_probe 1 probe)
    file(WRITE ${WORK_DIR}/level.cpp
         "#include \"dashboard/version.hpp\"\n#if !(${probe})\n#error lowered\n#endif\n"
         "int main() { return app::dashboard::library_version().empty() ? 1 : 0; }\n")
    run(${CXX} ${standard} ${WORK_DIR}/level.cpp ${flags} -o ${WORK_DIR}/level)
    run(${WORK_DIR}/level)
  endforeach()
elseif(CONSUMER STREQUAL "hijack")
  # A team with headers of its own that share the library's names, earlier
  # on the include path than the library's: for each library header it
  # includes, the team has every other one, as dashboard/NAME and as NAME,
  # each stopping the build if it is taken. The library's headers must
  # find their own siblings first.
  installed_package_flags(flags)
  list(FILTER flags EXCLUDE REGEX "^-[lL]")  # compiled only, never linked
  set(header_dir ${PREFIX}/include/zephrin_dashboard/dashboard)
  file(GLOB headers RELATIVE ${header_dir} ${header_dir}/*.hpp)
  foreach(included IN LISTS headers)
    set(own ${WORK_DIR}/own_${included})
    foreach(header IN LISTS headers)
      if(NOT header STREQUAL included)
        file(WRITE ${own}/dashboard/${header}
             "#error \"the team's own dashboard/${header} was taken for the library's\"\n")
        file(WRITE ${own}/${header}
             "#error \"the team's own ${header} was taken for the library's\"\n")
      endif()
    endforeach()
    file(WRITE ${own}/consumer.cpp "#include \"dashboard/${included}\"\nint main() { return 0; }\n")
    run(${CXX} -std=c++20 ${strict_flags} -fsyntax-only -I${own} ${flags} ${own}/consumer.cpp)
  endforeach()
elseif(CONSUMER STREQUAL "cxx17")
  set(header_dir ${PREFIX}/include/zephrin_dashboard)
  file(GLOB headers RELATIVE ${header_dir} ${header_dir}/dashboard/*.hpp)
  set(source "")
  foreach(header IN LISTS headers)
    string(APPEND source "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${WORK_DIR}/every_header.cpp "${source}int main() { return 0; }\n")
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -I${header_dir}
                          ${WORK_DIR}/every_header.cpp
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX MATCHALL "error:" errors "${output}")
  list(LENGTH errors error_count)
  if(status EQUAL 0 OR NOT error_count EQUAL 1 OR NOT output MATCHES "needs C\\+\\+20")
    message(FATAL_ERROR "C++17 should stop with one error naming C++20 (${status}):\n${output}")
  endif()
elseif(CONSUMER MATCHES "^(debug_mix|old_string_mix)$")
  if(CONSUMER STREQUAL "debug_mix")
    set(mode -D_GLIBCXX_DEBUG)
    set(namespace ${ABI_NAMESPACE}_glibcxx_debug)
  else()
    set(mode -D_GLIBCXX_USE_CXX11_ABI=0)
    set(namespace ${ABI_NAMESPACE}_glibcxx_old_string)
  endif()
  installed_package_flags(flags)
  file(MAKE_DIRECTORY ${WORK_DIR})
  execute_process(COMMAND ${CXX} ${mode} ${strict_flags}
                          ${CMAKE_CURRENT_LIST_DIR}/consumer.cpp ${flags} -o ${WORK_DIR}/consumer
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "undefined reference to `app::dashboard::${namespace}::")
    message(FATAL_ERROR "a program built with ${mode} should fail to link against the library "
                        "built without it, naming ${namespace} (${status}):\n${output}")
  endif()
elseif(CONSUMER STREQUAL "readme_example")
  # The README's example, the first under "## Using the library", must
  # print its card; each example of docs/library.md must print every text
  # its comments quote after "//".
  file(READ ${SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "## Using the library" section)
  string(SUBSTRING "${readme}" ${section} -1 readme)
  string(FIND "${readme}" "```cpp\n" start)
  string(FIND "${readme}" "\n```\n" end)
  math(EXPR start "${start} + 7")
  math(EXPR length "${end} - ${start} + 1")
  string(SUBSTRING "${readme}" ${start} ${length} example)
  installed_package_flags(flags)
  file(WRITE ${WORK_DIR}/example.cpp "${example}")
  run(${CXX} ${strict_flags} ${WORK_DIR}/example.cpp ${flags} -o ${WORK_DIR}/example)
  run(${WORK_DIR}/example)
  if(NOT output MATCHES "Wrenna")
    message(FATAL_ERROR "the README's example printed no card:\n${output}")
  endif()

  file(READ ${SOURCE_DIR}/docs/library.md guide)
  set(number 0)
  string(FIND "${guide}" "```cpp\n" start)
  while(NOT start EQUAL -1)
    math(EXPR start "${start} + 7")
    string(SUBSTRING "${guide}" ${start} -1 guide)
    string(FIND "${guide}" "\n```\n" end)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${guide}" 0 ${end} example)
    string(SUBSTRING "${guide}" ${end} -1 guide)
    math(EXPR number "${number} + 1")
    file(WRITE ${WORK_DIR}/library_example_${number}.cpp "${example}")
    run(${CXX} ${strict_flags} ${WORK_DIR}/library_example_${number}.cpp ${flags}
        -o ${WORK_DIR}/library_example_${number})
    run(${WORK_DIR}/library_example_${number})
    string(REGEX MATCHALL "// \"[^\n]*" quoted "${example}")
    foreach(comment IN LISTS quoted)
      string(REGEX MATCHALL "\"[^\"]*\"" texts "${comment}")
      foreach(text IN LISTS texts)
        string(REGEX REPLACE "^\"(.*)\"$" "\\1" text "${text}")
        string(FIND "${output}" "${text}" found)
        if(found EQUAL -1)
          message(FATAL_ERROR "docs/library.md's example ${number} did not print \"${text}\":\n"
                              "${output}")
        endif()
      endforeach()
    endforeach()
    string(FIND "${guide}" "```cpp\n" start)
  endwhile()
  if(number EQUAL 0)
    message(FATAL_ERROR "docs/library.md holds no cpp example")
  endif()
elseif(CONSUMER STREQUAL "mingw")
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/find_package -B ${WORK_DIR}/build
      --toolchain ${SOURCE_DIR}/cmake/mingw-w64-x86_64-consumer.cmake
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${PREFIX})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel ${cores} --target consumer_cxx20)
  run(${EMULATOR} ${WORK_DIR}/build/consumer_cxx20.exe)
elseif(CONSUMER STREQUAL "version_request")
  string(REPLACE "." ";" major_minor "${VERSION_MAJOR_MINOR}")
  list(GET major_minor 0 major)
  list(GET major_minor 1 minor)
  math(EXPR minor_before "${minor} - 1")
  math(EXPR minor_after "${minor} + 1")
  foreach(request_and_answer "${major}.${minor};found" "${major}.${minor}.0;found"
                             "${major}.${minor_before};not found" "${major}.${minor_after};not found"
                             "1.0;not found")
    list(GET request_and_answer 0 request)
    list(GET request_and_answer 1 answer)
    run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/version_request
        -B ${WORK_DIR}/${request} -DREQUEST=${request} -DCMAKE_PREFIX_PATH=${PREFIX})
    if(NOT output MATCHES "-- ${answer}")
      message(FATAL_ERROR "a request for ${request} should give \"${answer}\":\n${output}")
    endif()
  endforeach()
elseif(CONSUMER STREQUAL "shared_build")
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/library -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_BUILD_TYPE=Debug -DBUILD_SHARED_LIBS=ON -DZEPHRIN_DASHBOARD_INSTALL=ON
      -DZEPHRIN_DASHBOARD_BUILD_TESTS=OFF -DZEPHRIN_DASHBOARD_BUILD_TOOLS=OFF
      -DZEPHRIN_DASHBOARD_WARNINGS_AS_ERRORS=ON)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/library --parallel ${cores})
  run(${CMAKE_COMMAND} --install ${WORK_DIR}/library --prefix ${prefix})
  file(GLOB libraries RELATIVE ${prefix}/lib ${prefix}/lib/libzephrin_dashboard*)
  list(SORT libraries)
  set(expected libzephrin_dashboard.so libzephrin_dashboard.so.${VERSION_MAJOR_MINOR}
                libzephrin_dashboard.so.${VERSION})
  if(NOT libraries STREQUAL expected)
    message(FATAL_ERROR "the shared build installed ${libraries}, not ${expected}")
  endif()

  # Every exported symbol is a public function of app::dashboard, in the
  # inline namespace of the library's ABI (shown here without it).
  set(public_functions
    "app::dashboard::to_string\\(app::dashboard::CardReadiness\\)"
    "app::dashboard::operator<<\\(std::ostream&, app::dashboard::CardReadiness\\)"
    "app::dashboard::readiness_from_string\\("
    "app::dashboard::attention_reasons\\("
    "app::dashboard::needs_attention\\("
    "app::dashboard::to_string\\(app::dashboard::AttentionReason\\)"
    "app::dashboard::attention_before\\("
    "app::dashboard::attention_facts\\("
    "app::dashboard::attention_key\\("
    "app::dashboard::attention_reason_from_string\\("
    "app::dashboard::counts_as_no_status\\("
    "app::dashboard::card_change_from_string\\("
    "app::dashboard::card_status\\("
    "app::dashboard::DuplicateIdFinder::"
    "app::dashboard::repeated_ids\\("
    "app::dashboard::EarlierCardIndex::"
    "app::dashboard::is_blank\\("
    "app::dashboard::is_store_handle\\("
    "app::dashboard::store_handle\\("
    "app::dashboard::store_admin_address\\("
    "app::dashboard::same_store\\("
    "app::dashboard::parse_rfc3339_explained\\("
    "app::dashboard::change_facts\\("
    "app::dashboard::card_delta\\("
    "app::dashboard::compare_cards\\("
    "app::dashboard::contact_label\\("
    "app::dashboard::initials_for\\("
    "app::dashboard::shopify_customer_admin_url\\("
    "app::dashboard::shopify_order_admin_url\\("
    "app::dashboard::project_snapshots\\("
    "app::dashboard::project_snapshot\\("
    "app::dashboard::is_stale\\("
    "app::dashboard::tracking_status_label\\("
    "app::dashboard::latest_tracking_summary\\("
    "app::dashboard::avatar_cache_dir\\(\\)"
    "app::dashboard::cached_avatar_path\\("
    "app::dashboard::AvatarCache::AvatarCache\\("
    "app::dashboard::AvatarCache::from_environment\\(\\)"
    "app::dashboard::AvatarCache::path_for\\("
    "app::dashboard::parse_rfc3339\\("
    "app::dashboard::format_rfc3339\\("
    "app::dashboard::avatar_file_path\\("
    "app::dashboard::library_version\\(\\)")
  defined_dynamic_symbols(${prefix}/lib/libzephrin_dashboard.so symbols)
  set(found_functions 0)
  foreach(line IN LISTS symbols)
    # "<address> <type> <name>"; the absolute version-script marks have no
    # address of their own.
    if(NOT line MATCHES "^[0-9a-f]* +[A-Za-z] +(.*)$")
      message(FATAL_ERROR "unexpected nm output: ${line}")
    endif()
    string(REPLACE "[abi:cxx11]" "" name "${CMAKE_MATCH_1}")
    set(abi "app::dashboard::${ABI_NAMESPACE}::")
    string(FIND "${name}" "${abi}" abi_at)
    if(NOT abi_at EQUAL 0)
      message(FATAL_ERROR "an export outside the ABI namespace ${ABI_NAMESPACE}: ${name}")
    endif()
    string(REPLACE "${abi}" "app::dashboard::" name "${name}")
    set(public FALSE)
    foreach(function IN LISTS public_functions)
      if(name MATCHES "^${function}")
        set(public TRUE)
      endif()
    endforeach()
    if(NOT public)
      message(FATAL_ERROR "the shared library exports more than its public functions: ${name}")
    endif()
    math(EXPR found_functions "${found_functions} + 1")
  endforeach()
  list(LENGTH public_functions listed)
  if(found_functions LESS listed)
    string(REPLACE ";" "\n  " symbols "${symbols}")
    message(FATAL_ERROR "the shared library lacks public functions; it exports:\n  ${symbols}")
  endif()

  set(ENV{LD_LIBRARY_PATH} ${prefix}/lib)
  build_find_package_consumer(${prefix} ${CXX} ${WORK_DIR}/build)
  build_find_package_consumer(${prefix} ${CLANGXX} ${WORK_DIR}/build_clang)
  installed_package_flags(flags ${prefix})
  run(${CXX} ${strict_flags} ${CMAKE_CURRENT_LIST_DIR}/consumer.cpp ${flags}
      -o ${WORK_DIR}/pkg_config_consumer)
  run(${WORK_DIR}/pkg_config_consumer)
elseif(CONSUMER STREQUAL "add_subdirectory")
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/add_subdirectory -B ${WORK_DIR}/build
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
      -DZEPHRIN_DASHBOARD_SOURCE_DIR=${SOURCE_DIR})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel ${cores})
  run(${WORK_DIR}/build/app)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${WORK_DIR}/build
                  OUTPUT_VARIABLE listed)
  if(NOT listed MATCHES "Total Tests: 1\n" OR NOT listed MATCHES "consumer_runs")
    message(FATAL_ERROR "the consumer's ctest lists more than its own test:\n${listed}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target private_header_probe
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "dashboard/internal/utf8.hpp: No such file")
    message(FATAL_ERROR "a consumer could include a private header (${status}):\n${output}")
  endif()
else()
  message(FATAL_ERROR "unknown CONSUMER '${CONSUMER}'")
endif()
