# cmake -DCPACK=cpack -DCONFIG=<build>/CPackConfig.cmake -DOUTPUT=<folder> -P MakePackages.cmake
# Makes the Debian packages in OUTPUT, emptied first so that no package of an earlier build
# (or an older version) is ever checked in place of a new one.
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cpack failed (${failed})")
endif()
