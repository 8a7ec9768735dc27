# Run by CPack after it has made the Debian packages and before it copies
# them into the build tree (CPACK_POST_BUILD_SCRIPTS). CPack gives every
# package with a library under /usr/lib a postinst and a postrm that call
# ldconfig; Debian's library packages leave that to dpkg's ldconfig trigger
# (the triggers file the shared library's package carries) and have no
# such scripts. This takes them out of each package that has the trigger,
# after checking that they are CPack's ldconfig calls and nothing more.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(unpacked ${package}.unpacked)
  file(REMOVE_RECURSE ${unpacked})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  set(control ${unpacked}/DEBIAN)
  set(triggered FALSE)
  if(EXISTS ${control}/triggers)
    file(READ ${control}/triggers triggers)
    if(triggers MATCHES "(^|\n)activate-noawait ldconfig\n")
      set(triggered TRUE)
    endif()
  endif()
  if(triggered)
    foreach(script postinst postrm)
      if(NOT EXISTS ${control}/${script})
        continue()
      endif()
      file(READ ${control}/${script} text)
      # CPack's: the shell line, `set -e`, and ldconfig when configuring or
      # removing.
      string(REGEX REPLACE "[^\n]*ldconfig[^\n]*\n" "" rest "${text}")
      string(REGEX REPLACE "#![^\n]*\n|set -e\n|if \\[[^\n]*\\]; then\n|fi\n|[ \t]*\n" "" rest "${rest}")
      if(NOT text MATCHES "ldconfig" OR NOT rest STREQUAL "")
        message(FATAL_ERROR "${package}: its ${script} does more than call ldconfig:\n${text}")
      endif()
      file(REMOVE ${control}/${script})
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${unpacked} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE ${unpacked})
endforeach()
