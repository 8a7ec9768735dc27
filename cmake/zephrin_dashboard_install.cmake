# Install rules: the public headers (the library's header file set), the
# library, dashboard_cards when it is built, the CMake package that lets a
# caller write
#   find_package(zephrin_dashboard 0.1 CONFIG REQUIRED)
#   target_link_libraries(x PRIVATE zephrin::dashboard)
# and a pkg-config file for builds without CMake. The private headers stay
# out.
#
# With ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT (the package preset) they install in
# Debian's packages' layout. At the top level CPack packs what they
# install: Debian's three packages, or for Windows the zips.

include(CMakePackageConfigHelpers)

# The name of the tool's Debian package and of the Windows zips (Debian's
# names have no underscores).
set(zephrin_dashboard_package_name zephrin-dashboard)
option(ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT
       "Install in the layout of a Debian package (the package preset sets it)" OFF)
get_target_property(library_type zephrin_dashboard TYPE)
# Each install rule names the component it belongs to. In Debian's layout
# they are Debian's three packages: the shared library alone (named for its
# SONAME), the -dev package of what a build against it needs, and the
# tool's; elsewhere all of them are the one default component, which the
# Windows developer kit packs whole.
set(runtime_component ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
if(NOT runtime_component)
  set(runtime_component Unspecified)
endif()
set(dev_component ${runtime_component})
set(tool_component ${runtime_component})
if(ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT)
  if(NOT library_type STREQUAL "SHARED_LIBRARY")
    message(FATAL_ERROR "Debian's layout packs the shared library: configure with "
                        "ZEPHRIN_DASHBOARD_SHARED=ON (the package preset does)")
  endif()
  set(runtime_component runtime)
  set(dev_component dev)
  set(tool_component tool)
  # Debian's names: the SONAME's, libzephrin_dashboard.so.0.3 giving
  # libzephrin-dashboard0.3; its -dev package; the tool's.
  set(zephrin_dashboard_debian_packages
    "${runtime_component}=libzephrin-dashboard${zephrin_dashboard_soversion}"
    "${dev_component}=libzephrin-dashboard-dev"
    "${tool_component}=${zephrin_dashboard_package_name}")
  include(cmake/zephrin_dashboard_debian_files.cmake)
endif()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zephrin_dashboard)

# The headers go into a folder of the project's own, so that nothing lands
# in the shared include folder; the exported target and the .pc file put
# that folder on the include path, and callers still write
# #include <dashboard/projection.hpp>.
set(header_dir ${CMAKE_INSTALL_INCLUDEDIR}/zephrin_dashboard)
install(TARGETS zephrin_dashboard EXPORT zephrin_dashboard_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${dev_component}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${runtime_component}
    NAMELINK_COMPONENT ${dev_component}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${runtime_component}
  FILE_SET HEADERS DESTINATION ${header_dir} COMPONENT ${dev_component})
if(ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT)
  # The -dev package's static library, for programs that link it into
  # themselves: the same sources built once more, as the shared build's
  # tool and tests take them.
  install(FILES $<TARGET_FILE:zephrin_dashboard_internal> DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RENAME libzephrin_dashboard.a COMPONENT ${dev_component})
endif()
if(TARGET zephrin_dashboard_cards)
  install(TARGETS zephrin_dashboard_cards RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT ${tool_component})
endif()
if(TARGET zephrin_dashboard_cards_help_documents)
  # Where man, bash-completion, zsh and fish look under a prefix.
  foreach(document MAN_PAGE BASH_COMPLETION ZSH_COMPLETION FISH_COMPLETION)
    get_target_property(${document} zephrin_dashboard_cards_help_documents ${document})
  endforeach()
  get_target_property(program zephrin_dashboard_cards OUTPUT_NAME)
  set(zsh_completion_dir ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  if(ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT)
    # Debian's zsh reads packages' completions from vendor-completions, and
    # its policy wants man pages gzipped.
    set(zsh_completion_dir ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    zephrin_dashboard_gzip(${MAN_PAGE} ${program}.1 MAN_PAGE
                           zephrin_dashboard_cards_help_documents)
  endif()
  install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${tool_component})
  install(FILES ${BASH_COMPLETION}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME ${program} COMPONENT ${tool_component})
  install(FILES ${ZSH_COMPLETION} DESTINATION ${zsh_completion_dir} COMPONENT ${tool_component})
  install(FILES ${FISH_COMPLETION}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT ${tool_component})
endif()

install(EXPORT zephrin_dashboard_targets
  NAMESPACE zephrin::
  FILE zephrin_dashboard_targets.cmake
  DESTINATION ${package_dir}
  COMPONENT ${dev_component})
configure_package_config_file(cmake/zephrin_dashboard-config.cmake.in
  ${PROJECT_BINARY_DIR}/zephrin_dashboard-config.cmake
  INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zephrin_dashboard-config-version.cmake
  COMPATIBILITY ${zephrin_dashboard_compatibility})
install(FILES
    ${PROJECT_BINARY_DIR}/zephrin_dashboard-config.cmake
    ${PROJECT_BINARY_DIR}/zephrin_dashboard-config-version.cmake
  DESTINATION ${package_dir}
  COMPONENT ${dev_component})

# pkg-config: paths relative to the file's own place, so the installed tree
# may move. It states no language level: a -std flag there would lower a
# C++23 caller's to C++20 and make a gnu++20 one strict, and the headers
# stop with an error that names C++20 below it. The library needs nothing beyond the C++ runtime, which the
# caller's C++ compiler links, except on Windows the shell's known-folder
# functions. A static library's own needs go in Libs, since `pkg-config
# --libs` without --static leaves Libs.private out and the library is the
# only one there is; a shared one carries them itself.
set(pc_cflags "")
set(pc_libs "")
set(pc_libs_private "")
set(system_libs "")
if(WIN32)
  set(system_libs " -lshell32 -lole32 -luuid")
endif()
if(library_type STREQUAL "STATIC_LIBRARY")
  set(pc_cflags " -DZEPHRIN_DASHBOARD_STATIC_DEFINE")
  set(pc_libs "${system_libs}")
else()
  set(pc_libs_private "${system_libs}")
endif()
file(RELATIVE_PATH pc_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" pc_prefix "${pc_prefix}")
configure_file(cmake/zephrin_dashboard.pc.in ${PROJECT_BINARY_DIR}/zephrin_dashboard.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zephrin_dashboard.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${dev_component})

# CPack's settings are the top-level project's: a parent that installs this
# library as part of its own keeps its own packages.
if(PROJECT_IS_TOP_LEVEL)
  include(cmake/zephrin_dashboard_cpack.cmake)
endif()
