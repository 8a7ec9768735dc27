# Regenerates the upper-case table and fails when it differs from the
# committed one. Run with cmake -P; the variables come from add_test.
execute_process(
  COMMAND ${PYTHON} ${GENERATOR} --ucd ${UCD} --output ${OUTPUT}
  RESULT_VARIABLE generator_status)
if(NOT generator_status EQUAL 0)
  message(FATAL_ERROR "the table generator failed (${generator_status})")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${OUTPUT}
  RESULT_VARIABLE compare_status)
if(NOT compare_status EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from a fresh run of ${GENERATOR}; "
                      "regenerate it and commit the result")
endif()
message(STATUS "the committed upper-case table matches the Unicode data")
