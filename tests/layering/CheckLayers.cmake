# Fails when a source file includes a header of a folder its own folder may not use.
#   cmake -DSOURCE_DIR=<root> -P CheckLayers.cmake
# The panel's folders are layered model <- device <- ui <- screens <- app: each may include
# its own headers and those of the folders before it. The simulated unit shares only the
# device library's contract with the panel.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: SOURCE_DIR is required")
endif()

set(layers model device ui screens app)
set(allowed_model model)
set(allowed_device model device)
set(allowed_ui model device ui)
set(allowed_screens model device ui screens)
set(allowed_app model device ui screens app)
set(allowed_sim sim)
# Files of another folder that a folder may include by name (the shared contract).
set(contract_sim device/NB800Api.h device/VersionNoteEmbed.h model/ChannelRecord.h)

set(violations "")
foreach(folder ${layers} sim)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false
         ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
            if(NOT header MATCHES "/")
                continue()  # a header beside the file
            endif()
            string(REGEX REPLACE "/.*$" "" target_folder "${header}")
            if(NOT target_folder IN_LIST layers AND NOT target_folder STREQUAL "sim")
                continue()  # generated or third-party
            endif()
            if(target_folder IN_LIST allowed_${folder} OR header IN_LIST contract_${folder})
                continue()
            endif()
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
            string(APPEND violations "  ${shown}: ${folder}/ may not include \"${header}\"\n")
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes against the direction model <- device <- ui <- screens <- app:\n${violations}")
endif()
message(STATUS "Every include follows model <- device <- ui <- screens <- app")
