# CPack: `cpack` in a build tree (the package and windows-package presets)
# makes, on Linux, Debian's three packages of what the install rules put
# in place (the Debian layout comes from ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT):
# the shared library's, the -dev package and the tool's; and, for Windows,
# two zips: dashboard_cards.exe with the README, the
# tool's guide and the licence texts of everything linked into it; and the
# developer kit, what the install rules put under a prefix (the headers,
# the static library, the CMake package, the pkg-config file, the tool),
# with the MinGW-w64 toolchain files a team configures with and the licence
# texts. Included by the install rules.

set(CPACK_PACKAGE_NAME ${zephrin_dashboard_package_name})
set(CPACK_PACKAGE_VENDOR "Seed 2d037eae maintainers")
set(CPACK_PACKAGE_CONTACT
    "Seed 2d037eae maintainers <maintainers@users.noreply.c-seed-2d037eae.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "order dashboard cards from snapshot files")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The tool's zip: the program alone, with no MinGW DLL beside it (the
  # toolchain links statically), at the top of the zip's folder; the
  # library's install is for cross-built consumers and goes in the kit.
  if(NOT TARGET zephrin_dashboard_cards)
    message(FATAL_ERROR "the Windows zip needs ZEPHRIN_DASHBOARD_BUILD_TOOLS on")
  endif()
  set(kit_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${zephrin_dashboard_package_name})
  set(kit_toolchain_dir ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/toolchain)
  # The component of install rules that name none.
  set(kit_component ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
  if(NOT kit_component)
    set(kit_component Unspecified)
  endif()
  install(TARGETS zephrin_dashboard_cards RUNTIME DESTINATION .
          COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .
          COMPONENT windows_zip EXCLUDE_FROM_ALL)
  # The tool's guides, where the README's links find them.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/tool.md ${PROJECT_SOURCE_DIR}/docs/cards.md
                ${PROJECT_SOURCE_DIR}/docs/cards-page.png
          DESTINATION docs COMPONENT windows_zip EXCLUDE_FROM_ALL)
  # The licence texts of what the .exe carries, as Debian ships them: this
  # project's own; simdjson, utf8proc and SQLite, compiled in from Debian's source
  # packages of these versions; libstdc++, libgcc and their runtime
  # exception; the MinGW-w64 C runtime and winpthreads.
  set(licence_texts
    "zephrin_dashboard.txt=${CMAKE_CURRENT_LIST_DIR}/debian/copyright=the project"
    "simdjson.txt=/usr/share/doc/libsimdjson-dev/copyright=libsimdjson-dev"
    "utf8proc.txt=/usr/share/doc/libutf8proc-dev/copyright=libutf8proc-dev"
    "sqlite.txt=/usr/share/doc/libsqlite3-dev/copyright=libsqlite3-dev"
    "gcc-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright=gcc-mingw-w64-base"
    "mingw-w64-runtime-and-winpthreads.txt=/usr/share/doc/mingw-w64-x86-64-dev/copyright=mingw-w64-x86-64-dev"
  )
  foreach(entry IN LISTS licence_texts)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 source)
    list(GET entry 2 package)
    if(EXISTS ${source})
      set(licence_found TRUE)
    else()
      set(licence_found FALSE)
    endif()
    zephrin_dashboard_require(licence_found "${source}" ${package})
    # Copied, not linked: a copyright file in /usr/share/doc may be a link.
    file(REAL_PATH ${source} source)
    install(FILES ${source} DESTINATION licenses RENAME ${name}
            COMPONENT windows_zip EXCLUDE_FROM_ALL)
    install(FILES ${source} DESTINATION ${kit_doc_dir}/licenses RENAME ${name})
  endforeach()
  # The kit is what the install rules put in place, their default
  # component, so it follows them; beside it the toolchain files, which a
  # team that has only the kit needs to configure with it.
  install(FILES
      ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake
      ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-consumer.cmake
    DESTINATION ${kit_toolchain_dir})

  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip ${kit_component})
  set(CPACK_COMPONENTS_GROUPING IGNORE)
  # Everything in one folder named like the tool's zip, as it unpacks; the
  # kit's folder has the same name, so both unpack into one.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_FILE_NAME
      ${zephrin_dashboard_package_name}-${ZEPHRIN_DASHBOARD_BUILD_VERSION}-windows-x86_64)
  string(TOUPPER ${kit_component} kit_component)
  set(CPACK_ARCHIVE_WINDOWS_ZIP_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
  set(CPACK_ARCHIVE_${kit_component}_FILE_NAME
      ${zephrin_dashboard_package_name}-dev-${ZEPHRIN_DASHBOARD_BUILD_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR DEB)
  if(NOT ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT)
    message(STATUS "CPack: a Debian package wants ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT "
                   "(cmake --workflow --preset package)")
  endif()
  # Debian's three packages, one per component of the install rules (see
  # zephrin_dashboard_install.cmake): the shared library alone, named for
  # its SONAME; the -dev package of the headers, the static library, the
  # CMake package and the .pc file, which needs the shared library's
  # package of the same version; and the tool's, which links the library
  # into itself. Each one's dependencies are what its programs and
  # libraries link (dpkg-shlibdeps), so the tool's libraries (simdjson,
  # utf8proc, date-tz) are the tool's alone.
  if(zephrin_dashboard_debian_packages)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
  endif()
  set(CPACK_COMPONENTS_ALL)
  foreach(component_and_package IN LISTS zephrin_dashboard_debian_packages)
    string(REPLACE "=" ";" component_and_package "${component_and_package}")
    list(GET component_and_package 0 component)
    list(GET component_and_package 1 package)
    list(APPEND CPACK_COMPONENTS_ALL ${component})
    string(TOUPPER ${component} component)
    set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${package})
    set(debian_package_${component} ${package})
  endforeach()
  # Each package's synopsis is the first line of its own description:
  # CPack puts the summary above every package's description unless it is
  # CPack's own default, so it is that here.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
  set(CPACK_DEBIAN_PACKAGE_VERSION ${ZEPHRIN_DASHBOARD_BUILD_VERSION})
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZEPHRIN_DASHBOARD_DEBIAN_REVISION})
  set(debian_full_version ${ZEPHRIN_DASHBOARD_BUILD_VERSION}-${ZEPHRIN_DASHBOARD_DEBIAN_REVISION})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The shared library's shlibs file: a program built against this version
  # needs this version or a later one of the same SONAME.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  # dpkg's ldconfig trigger brings the linker's cache up to date, as in
  # Debian's library packages, which have no maintainer scripts for it: the
  # ldconfig calls CPack writes are taken out again once it has made the
  # packages.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/shared_library/triggers)
  list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zephrin_dashboard_debian_ldconfig.cmake)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
      "order dashboard cards from snapshots (shared library)
The zephrin_dashboard C++ library turns order snapshots into the cards of
the order dashboard: status line, contact line, initial, admin links,
cached avatar, latest-status summary, staleness and readiness.
.
This package holds the shared library, for the programs built against it.")
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${debian_package_RUNTIME} (= ${debian_full_version})")
  # An earlier zephrin-dashboard package held the headers, the static
  # library, the CMake package and the .pc file itself.
  set(CPACK_DEBIAN_DEV_PACKAGE_BREAKS "${debian_package_TOOL} (<< ${debian_full_version})")
  set(CPACK_DEBIAN_DEV_PACKAGE_REPLACES "${debian_package_TOOL} (<< ${debian_full_version})")
  set(CPACK_DEBIAN_DEV_DESCRIPTION
      "order dashboard cards from snapshots (development files)
The zephrin_dashboard C++ library turns order snapshots into the cards of
the order dashboard: status line, contact line, initial, admin links,
cached avatar, latest-status summary, staleness and readiness.
.
This package holds what a build against it needs: the headers (C++20 or
later), the static library, the CMake package (find_package) and the
pkg-config file.")
  set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_TOOL_DESCRIPTION
      "order dashboard cards from snapshot files
dashboard_cards shows the cards of the order dashboard for snapshot files
(JSON or NDJSON) as text, JSON, CSV or a web page, with its man page and
bash, zsh and fish completions.")
endif()

include(CPack)
