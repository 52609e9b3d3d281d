# Lists the tests of the build folder and hands the list to the naming check.
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N OUTPUT_FILE ${BUILD}/test_list.txt
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ctest -N falló: ${listed}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECK} INPUT_FILE ${BUILD}/test_list.txt RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "hay pruebas con nombres fuera del esquema")
endif()
