# Runs the tests of the skipping program (skipping_program.cpp) in their CTest folder and passes only when CTest
# counts the one that ends cleanly as skipped and the one that fails at exit as failed, and the run fails.
#
#   cmake -DCTEST=<ctest> -DFOLDER=<folder of their CTestTestfile.cmake> -P expect_exit_status.cmake
foreach(required CTEST FOLDER)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "expect_exit_status: ${required} is not given")
    endif()
endforeach()
# Without the programs' own output: its skipped case would read, to scripts/check-skips, as one of the suite's.
execute_process(COMMAND ${CTEST} --test-dir ${FOLDER}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(status EQUAL 0)
    message(FATAL_ERROR "expect_exit_status: the run exited 0 although a program failed at exit")
endif()
if(NOT output MATCHES "skips_and_ends_cleanly [.]+[*]+Skipped")
    message(FATAL_ERROR "expect_exit_status: a program that skipped a case and ended cleanly was not skipped")
endif()
if(NOT output MATCHES "skips_and_fails_at_exit [.]+[*]+Failed")
    message(FATAL_ERROR "expect_exit_status: a program that skipped a case and failed at exit was not failed")
endif()
