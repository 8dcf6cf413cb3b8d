# Each library offers the headers of its own folder and nothing else. Its include folder is a
# stage of its own in the build tree holding a link named after the folder (model -> the
# source tree's model/), so `#include "model/PanelState.h"` is found only by targets that link
# nb800_model, directly or through a library whose headers need it. A header of a library a
# target does not link is not found, whatever it names; tests/layering checks the spelling.
set(NB800_HEADER_STAGE ${CMAKE_BINARY_DIR}/header-stage)

# nb800_offer_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <path>...)
#   path: a folder or a single header, relative to the source root ("model", "app/crash",
#   "device/NB800Api.h").
function(nb800_offer_headers target scope)
    set(stage ${NB800_HEADER_STAGE}/${target})
    foreach(path ${ARGN})
        if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
            message(FATAL_ERROR "nb800_offer_headers(${target}): no ${path} in the source tree")
        endif()
        get_filename_component(parent ${stage}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${stage}/${path} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${stage})
endfunction()

# nb800_offer_generated_header(<target> <PUBLIC|PRIVATE|INTERFACE> <path> <out-var>)
#   A header the build writes, offered as <path> (relative to an include folder, in the
#   target's own folder: "ui/SkinPicture.h"); <out-var> receives where to write it. Generated
#   headers stand in a stage of their own, since the source stage links to the source tree.
function(nb800_offer_generated_header target scope path out_var)
    set(stage ${CMAKE_BINARY_DIR}/generated-header-stage/${target})
    get_filename_component(parent ${stage}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    target_include_directories(${target} ${scope} ${stage})
    set(${out_var} ${stage}/${path} PARENT_SCOPE)
endfunction()
