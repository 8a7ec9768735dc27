# zephrin_dashboard_require(<found> <what> <debian-package>)
#
# Stops configuration when a dependency that an enabled part of the build
# needs is missing, naming the Debian package that provides it, so nothing
# is skipped silently. scripts/install_packages.sh installs them all.
function(zephrin_dashboard_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR
      "${what} not found. Install the Debian package ${package} "
      "(scripts/install_packages.sh does it), or turn off the part of the build "
      "that needs it (ZEPHRIN_DASHBOARD_BUILD_TESTS, ZEPHRIN_DASHBOARD_BUILD_TOOLS, "
      "ZEPHRIN_DASHBOARD_BUILD_BENCHMARKS).")
  endif()
endfunction()
