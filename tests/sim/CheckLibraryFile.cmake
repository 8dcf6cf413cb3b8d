# cmake -DLIBRARY=path -P CheckLibraryFile.cmake
# The library carries the version note 1.4.2.0 and exports exactly the 84 entry points.
execute_process(COMMAND readelf -n ${LIBRARY} OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "readelf -n ${LIBRARY} failed")
endif()
# Signature, structure version, then the file version 1.4 / 2.0 as little-endian words.
if(NOT notes MATCHES "NB800 +0x00000034"
   OR NOT notes MATCHES "bd 04 ef fe 00 00 01 00 04 00 01 00 00 00 02 00")
    message(FATAL_ERROR "No NB800 version note 1.4.2.0 in ${LIBRARY}:\n${notes}")
endif()
execute_process(COMMAND nm -D --defined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm -D ${LIBRARY} failed")
endif()
string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
list(LENGTH symbols count)
if(NOT count EQUAL 84)
    message(FATAL_ERROR "${LIBRARY} exports ${count} names instead of the 84 entry points:\n${symbols}")
endif()
