# Install rules: the public headers, the static library, dashboard_cards
# when it is built, and the CMake package that lets a caller write
#   find_package(zephrin_dashboard 0.1 CONFIG REQUIRED)
#   target_link_libraries(x PRIVATE app::app)
# The UTF-8 and upper-case helpers are private to the library and stay out.

include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zephrin_dashboard)

install(TARGETS zephrin_dashboard EXPORT zephrin_dashboard_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
    crates/app/src/dashboard/avatar.hpp
    crates/app/src/dashboard/external.hpp
    crates/app/src/dashboard/projection.hpp
    crates/app/src/dashboard/records.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/dashboard)
if(TARGET zephrin_dashboard_cards)
  install(TARGETS zephrin_dashboard_cards RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET zephrin_dashboard_cards_help_documents)
  # Where man, bash-completion, zsh and fish look under a prefix.
  foreach(document MAN_PAGE BASH_COMPLETION ZSH_COMPLETION FISH_COMPLETION)
    get_target_property(${document} zephrin_dashboard_cards_help_documents ${document})
  endforeach()
  get_target_property(program zephrin_dashboard_cards OUTPUT_NAME)
  install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${BASH_COMPLETION}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME ${program})
  install(FILES ${ZSH_COMPLETION}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  install(FILES ${FISH_COMPLETION}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endif()

install(EXPORT zephrin_dashboard_targets
  NAMESPACE app::
  FILE zephrin_dashboard_targets.cmake
  DESTINATION ${package_dir})
configure_package_config_file(cmake/zephrin_dashboard-config.cmake.in
  ${PROJECT_BINARY_DIR}/zephrin_dashboard-config.cmake
  INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zephrin_dashboard-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/zephrin_dashboard-config.cmake
    ${PROJECT_BINARY_DIR}/zephrin_dashboard-config-version.cmake
  DESTINATION ${package_dir})
