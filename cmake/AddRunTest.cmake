# A program run whose exit code and output are both checked (RunAndMatch.cmake):
#   add_run_test(NAME name COMMAND program args... PASS regex [FAIL regex] [EXIT code])
function(add_run_test)
  cmake_parse_arguments(RUN "" "NAME;PASS;FAIL;EXIT" "COMMAND" ${ARGN})
  if(NOT DEFINED RUN_EXIT)
    set(RUN_EXIT 0)
  endif()
  list(GET RUN_COMMAND 0 program)
  if(TARGET ${program})
    list(REMOVE_AT RUN_COMMAND 0)
    list(PREPEND RUN_COMMAND $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${RUN_NAME}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${RUN_COMMAND}" "-DPASS=${RUN_PASS}" "-DFAIL=${RUN_FAIL}"
            "-DEXPECT_EXIT=${RUN_EXIT}" -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/RunAndMatch.cmake)
endfunction()
