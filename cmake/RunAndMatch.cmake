# Runs a program (COMMAND, a list) and checks what it says: it must end with the exit code EXPECT_EXIT
# (0 unless given), and its output (standard output and error together) must match PASS and must not
# match FAIL. Unlike ctest's own PASS_REGULAR_EXPRESSION, a run that prints the right lines and then
# fails is a failure.
execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE code)
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
string(LENGTH "${output}" length)
if(length GREATER 4000)
  string(SUBSTRING "${output}" 0 4000 shown)
  set(shown "${shown}\n...")
else()
  set(shown "${output}")
endif()
if(NOT code STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit code ${code}, not ${EXPECT_EXIT}:\n${shown}")
endif()
if(DEFINED PASS AND NOT output MATCHES "${PASS}")
  message(FATAL_ERROR "the output does not show \"${PASS}\":\n${shown}")
endif()
if(DEFINED FAIL AND NOT FAIL STREQUAL "" AND output MATCHES "${FAIL}")
  message(FATAL_ERROR "the output shows \"${FAIL}\" (${CMAKE_MATCH_0}):\n${shown}")
endif()
