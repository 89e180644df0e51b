# What the self-tests of the check scripts (tests/layers, tests/typography, tests/skips) share: a test that passes
# only when a check refuses its input, saying so in the words given (expect_refusal.cmake), and the two such
# tests every check gets over what holds nothing to read.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VORNIC_EXPECT_REFUSAL ${CMAKE_CURRENT_LIST_DIR}/expect_refusal.cmake)

# vornic_check_refuses(<test> <check script> <input> <words, a regular expression>)
function(vornic_check_refuses name check input expect)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DCHECK=${check} -DINPUT=${input}
                     "-DEXPECT=${expect}" -P ${VORNIC_EXPECT_REFUSAL})
endfunction()

# vornic_check_refuses_nothing_read(<prefix> <check script> <words for a missing folder> <words for an empty one>)
# <prefix>_refuses_a_missing_folder and <prefix>_refuses_an_empty_folder, over folders of the caller's build
# folder made at configure time: git keeps no empty folder, and the missing one must stay missing.
function(vornic_check_refuses_nothing_read prefix check missingWords emptyWords)
    set(missing ${CMAKE_CURRENT_BINARY_DIR}/nothing_here)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/empty_folder)
    file(REMOVE_RECURSE ${missing} ${empty})
    file(MAKE_DIRECTORY ${empty})
    vornic_check_refuses(${prefix}_refuses_a_missing_folder ${check} ${missing} "${missingWords}")
    vornic_check_refuses(${prefix}_refuses_an_empty_folder ${check} ${empty} "${emptyWords}")
endfunction()
