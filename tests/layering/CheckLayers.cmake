# Fails when a source file includes a header of a folder its own folder may not use.
#   cmake -DSOURCE_DIR=<root> -P CheckLayers.cmake
# The panel's folders are layered model <- device <- ui <- screens <- scripting <- app: each may
# include its own headers and those of the folders before it. The simulated unit shares only the
# device library's contract with the panel. A test folder named after a library may include
# that library, the ones before it, their test folders, and the shared test helpers; the other
# test folders, the benchmarks and the fuzz targets may include any library.
# Every form counts: #include "model/X.h", #include <model/X.h> and paths relative to the
# including file ("../screens/X.h", "X.h" beside it).
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: SOURCE_DIR is required")
endif()

set(layers model device ui screens scripting app)
set(everything ${layers} sim)
set(contract device/NB800Api.h device/VersionNoteEmbed.h model/ChannelRecord.h)
set(test_helpers tests/support tests/fixtures)

# allowed_<folder>: the folders a file of <folder> may include; contract_<folder>: single
# headers of other folders it may include besides.
set(below "")
foreach(layer ${layers})
    list(APPEND below ${layer})
    set(allowed_${layer} ${below})
    set(allowed_tests/${layer} ${below} ${test_helpers})
    foreach(lower ${below})
        list(APPEND allowed_tests/${layer} tests/${lower})
    endforeach()
endforeach()
set(allowed_sim sim)
set(contract_sim ${contract})
set(allowed_tests/fixtures tests/fixtures)
set(contract_tests/fixtures ${contract})
foreach(folder tests/support tests/crash tests/sim tests/soak tests/tour tests/package bench fuzz)
    set(allowed_${folder} ${everything} ${folder} ${test_helpers})
endforeach()

# The folder whose rules a file follows, and the folder a path of the tree belongs to:
# "model", "app" (app/crash too), "tests/ui", ...
function(owning_folder relative out)
    string(REGEX MATCH "^tests/[^/]+" test_folder "${relative}")
    if(test_folder)
        set(${out} ${test_folder} PARENT_SCOPE)
    else()
        string(REGEX REPLACE "/.*$" "" top "${relative}")
        set(${out} ${top} PARENT_SCOPE)
    endif()
endfunction()

set(checked_folders ${everything} bench fuzz)
file(GLOB test_folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tests/*)
foreach(folder ${test_folders})
    # The layering check's own examples of what it must refuse are not part of the tree.
    if(IS_DIRECTORY ${SOURCE_DIR}/${folder} AND NOT folder STREQUAL "tests/layering")
        list(APPEND checked_folders ${folder})
    endif()
endforeach()

set(violations "")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
foreach(folder ${checked_folders})
    file(GLOB_RECURSE sources LIST_DIRECTORIES false
         ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        owning_folder(${shown} from)
        get_filename_component(source_dir ${source} DIRECTORY)
        file(STRINGS ${source} includes REGEX "${include_line}")
        foreach(line ${includes})
            string(REGEX REPLACE "${include_line}.*$" "\\1" header "${line}")
            # A path relative to the file when it starts so or names a file there; else one
            # from the root of the tree (which a system header never resolves into).
            if(header MATCHES "^\\.\\.?/" OR EXISTS ${source_dir}/${header})
                get_filename_component(resolved ${source_dir}/${header} ABSOLUTE)
            else()
                get_filename_component(resolved ${SOURCE_DIR}/${header} ABSOLUTE)
            endif()
            file(RELATIVE_PATH target ${SOURCE_DIR} ${resolved})
            if(target MATCHES "^\\.\\./")
                continue()  # outside the tree
            endif()
            owning_folder(${target} to)
            if(NOT to IN_LIST checked_folders AND NOT to STREQUAL "tests/layering")
                continue()  # generated, a resource, or a system header
            endif()
            if(to STREQUAL from OR to IN_LIST allowed_${from} OR target IN_LIST contract_${from})
                continue()
            endif()
            string(APPEND violations "  ${shown}: ${from}/ may not include \"${header}\"\n")
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes against the direction model <- device <- ui <- screens <- scripting <- app:\n${violations}")
endif()
message(STATUS "Every include follows model <- device <- ui <- screens <- scripting <- app")
