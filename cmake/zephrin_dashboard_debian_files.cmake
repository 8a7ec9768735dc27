# The files Debian's packages carry beside the install's own: the man page
# gzipped, and in each package's /usr/share/doc/<package> the copyright
# file (Debian's machine-readable format), the package's changelog and the
# project's CHANGELOG.md, both gzipped. Included by the install rules when
# ZEPHRIN_DASHBOARD_DEBIAN_LAYOUT is on, with the packages' names and
# components in zephrin_dashboard_debian_packages ("<component>=<name>").
#
# The package's version comes from debian/changelog's latest entry, as
# Debian's tools take it; configuration stops when that entry is not for
# this project version, so a release cannot ship last release's changelog.

find_program(ZEPHRIN_DASHBOARD_GZIP gzip)
zephrin_dashboard_require(ZEPHRIN_DASHBOARD_GZIP "gzip (for the Debian layout)" gzip)

set(debian_files_dir ${CMAKE_CURRENT_LIST_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_files_dir}/changelog)
file(STRINGS ${debian_files_dir}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${zephrin_dashboard_package_name} \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "${debian_files_dir}/changelog: the first line must be "
                      "'${zephrin_dashboard_package_name} (<version>-<revision>) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${debian_files_dir}/changelog: its latest entry is for ${CMAKE_MATCH_1}, "
                      "the project is ${PROJECT_VERSION}; add an entry for this release")
endif()
set(ZEPHRIN_DASHBOARD_DEBIAN_REVISION ${CMAKE_MATCH_2})

# A build on the way to a release is a version of its own (see
# zephrin_dashboard_build_version.cmake): the package's changelog then gives
# the latest entry, which is that release's, the build's version, and says
# which commit it is.
set(debian_changelog_source ${debian_files_dir}/changelog)
if(NOT ZEPHRIN_DASHBOARD_BUILD_VERSION STREQUAL PROJECT_VERSION)
  file(READ ${debian_files_dir}/changelog changelog)
  # "<package> (<version>-<revision>) <distribution>; urgency=...", then a
  # blank line and the entry's changes.
  string(REGEX REPLACE "^[^\n]*\n\n" "" changes "${changelog}")
  string(REGEX MATCH "^[^\n]*" top_line "${changelog}")
  string(REGEX REPLACE "^[^)]*\\)" "" distribution_and_urgency "${top_line}")
  set(debian_changelog_source ${PROJECT_BINARY_DIR}/debian_changelog/changelog)
  if(ZEPHRIN_DASHBOARD_BUILD_COMMIT)
    set(build_of "A build of commit ${ZEPHRIN_DASHBOARD_BUILD_COMMIT}")
  else()
    set(build_of "A build of a source without git history")
  endif()
  string(CONCAT build_changelog
    "${zephrin_dashboard_package_name} "
    "(${ZEPHRIN_DASHBOARD_BUILD_VERSION}-${ZEPHRIN_DASHBOARD_DEBIAN_REVISION})"
    "${distribution_and_urgency}\n\n"
    "  * ${build_of}, on the way to ${PROJECT_VERSION}.\n"
    "${changes}")
  # Written only when it changes, so the package is not made again for nothing.
  set(written "")
  if(EXISTS ${debian_changelog_source})
    file(READ ${debian_changelog_source} written)
  endif()
  if(NOT written STREQUAL build_changelog)
    file(WRITE ${debian_changelog_source} "${build_changelog}")
  endif()
endif()

# zephrin_dashboard_gzip(<file> <name> <variable> [<target>...]): gzips
# <file> at build time into <name>.gz (best compression, no name or time
# stamp in the header, so the bytes depend on the content alone) and sets
# <variable> to that file. The targets are those that make <file>, when
# another folder's custom command does.
function(zephrin_dashboard_gzip file name variable)
  set(gzipped_dir ${PROJECT_BINARY_DIR}/debian_gzipped)
  add_custom_command(
    OUTPUT ${gzipped_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gzipped_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${gzipped_dir}/${name}
    COMMAND ${ZEPHRIN_DASHBOARD_GZIP} -9nf ${gzipped_dir}/${name}
    DEPENDS ${file}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "zephrin_dashboard_gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped_dir}/${name}.gz)
  if(ARGN)
    add_dependencies(${target} ${ARGN})
  endif()
  set(${variable} ${gzipped_dir}/${name}.gz PARENT_SCOPE)
endfunction()

zephrin_dashboard_gzip(${debian_changelog_source} changelog.Debian debian_changelog)
# The project's CHANGELOG.md is the upstream changelog, under Debian's name.
zephrin_dashboard_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog upstream_changelog)
# Each package has its own doc folder, named for it, with all three.
foreach(component_and_package IN LISTS zephrin_dashboard_debian_packages)
  string(REPLACE "=" ";" component_and_package "${component_and_package}")
  list(GET component_and_package 0 component)
  list(GET component_and_package 1 package)
  install(FILES ${debian_files_dir}/copyright ${debian_changelog} ${upstream_changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
