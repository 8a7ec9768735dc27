# Fails when the API reference names the inline namespace of the library's
# ABI: by its version (the macro's value) anywhere, in a page, a page's file
# name or the search index, or by the macro's name outside the listings of
# the headers' source, which show them as written. Its names, titles and
# addresses must be those callers write, which stay the same from one
# version of the ABI to the next.
#   cmake -DHTML=<the reference's html folder> -DABI=<the namespace> -P check_reference_names.cmake
file(GLOB_RECURSE files "${HTML}/*")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "the API reference in ${HTML} is empty")
endif()
set(naming "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH name "${HTML}" "${file}")
  set(text "")
  if(file MATCHES "\\.(html|js)$")
    file(READ "${file}" text)
  endif()
  if(name MATCHES "_source\\.html$")
    set(names "${ABI}")
  else()
    set(names "${ABI}" ZEPHRIN_DASHBOARD_ABI)
  endif()
  foreach(namespace IN LISTS names)
    # Doxygen doubles an underscore in a file name.
    string(REPLACE "_" "__" in_file_name "${namespace}")
    string(FIND "${name}" "${in_file_name}" at_name)
    string(FIND "${text}" "${namespace}" at_text)
    if(NOT at_name EQUAL -1 OR NOT at_text EQUAL -1)
      list(APPEND naming "${name} (${namespace})")
    endif()
  endforeach()
endforeach()
if(naming)
  list(REMOVE_DUPLICATES naming)
  list(JOIN naming "\n  " naming)
  message(FATAL_ERROR "the API reference names the ABI's inline namespace in:\n  ${naming}")
endif()
