# Runs the skin picture header generator on a folder of the given (empty) files and checks
# what it says:
#   cmake -DGENERATOR=<SkinPictureEnum.cmake> -DWORK_DIR=<scratch folder> -DNAMES=<a;b;...>
#         -DOUTCOME=<took|refused> -DEXPECT=<regex> -P SkinNamesCheck.cmake
# Names the generator must refuse: it fails and its message matches EXPECT. Names it must
# take: it succeeds and the header it writes matches EXPECT.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/skin)
foreach(name IN LISTS NAMES)
    file(WRITE ${WORK_DIR}/skin/${name} "")
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -DSKIN_DIR=${WORK_DIR}/skin -DOUTPUT=${WORK_DIR}/SkinPicture.h
            -P ${GENERATOR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(result EQUAL 0)
    file(READ ${WORK_DIR}/SkinPicture.h output)
    set(outcome took)
else()
    set(outcome refused)
endif()
# The message wraps long lines; matching is on one line.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
if(NOT outcome STREQUAL OUTCOME OR NOT flat MATCHES "${EXPECT}")
    message(FATAL_ERROR "The generator ${outcome} the names (${NAMES}), expected: ${OUTCOME}; "
                        "it gave:\n${output}\nexpected to match: ${EXPECT}")
endif()
message(STATUS "The generator ${outcome} the names as expected")
