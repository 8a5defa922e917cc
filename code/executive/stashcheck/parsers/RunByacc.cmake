# Runs byacc on one grammar and fails the build when its conflict counts differ from the
# pinned ones: a grammar that drifts must be looked at, not silently regenerated.
# Arguments: BYACC GRAMMAR OUTPUT HEADER PREFIX EXPECT_SR EXPECT_RR
execute_process(
    COMMAND ${BYACC} -d -H ${HEADER} -p ${PREFIX} -o ${OUTPUT} ${GRAMMAR}
    RESULT_VARIABLE result
    ERROR_VARIABLE messages)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "byacc failed on ${GRAMMAR}:\n${messages}")
endif()
set(sr 0)
set(rr 0)
if(messages MATCHES "([0-9]+) shift/reduce conflict")
    set(sr ${CMAKE_MATCH_1})
endif()
if(messages MATCHES "([0-9]+) reduce/reduce conflict")
    set(rr ${CMAKE_MATCH_1})
endif()
if(NOT sr EQUAL EXPECT_SR OR NOT rr EQUAL EXPECT_RR)
    file(REMOVE ${OUTPUT} ${HEADER})
    message(FATAL_ERROR "${GRAMMAR}: ${sr} shift/reduce and ${rr} reduce/reduce conflicts, "
                        "expected ${EXPECT_SR} and ${EXPECT_RR}")
endif()
