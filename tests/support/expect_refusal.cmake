# Runs one of the check scripts (scripts/check-*) and passes only when it refuses: a status other than 0 and
# the words it refuses with in its output. CTest alone tells one or the other (PASS_REGULAR_EXPRESSION ignores
# the status, WILL_FAIL the words), and a check that names a fault but exits 0 lets a CI run through.
#
#   cmake -DCHECK=<script> -DINPUT=<folder> -DEXPECT=<regular expression> [-DPYTHON=<interpreter>]
#         -P expect_refusal.cmake
foreach(required CHECK INPUT EXPECT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "expect_refusal: ${required} is not given")
    endif()
endforeach()
if(NOT DEFINED PYTHON)
    set(PYTHON python3)
endif()
execute_process(COMMAND ${PYTHON} ${CHECK} ${INPUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
set(said "${output}${errors}")
message("${said}")
if(status EQUAL 0)
    message(FATAL_ERROR "expect_refusal: ${CHECK} ${INPUT} exited 0: it let through what it should refuse")
endif()
if(NOT said MATCHES "${EXPECT}")
    message(FATAL_ERROR "expect_refusal: ${CHECK} ${INPUT} exited ${status} without saying \"${EXPECT}\"")
endif()
