# Fake device libraries for tests of the panel's binding: each exports the 84 entry points as
# stubs returning 0 and is always written as <OUTPUT_DIR>/libNB800.so.
#
# nb800_add_fake_device_library(<target> OUTPUT_DIR <dir>
#     [VERSION <major> <minor> <third> <fourth>]  version note, 1.2.2.0 if not given
#     [NO_NOTE]                                   no version note at all
#     [NOTE_SIZE <n>]                             a version note whose descriptor has n bytes
#     [OMIT <entry point>...]                     entry points left unexported
#     [BORROW <entry point>...]                   left unexported, but exported by a library
#                                                 it depends on (found at run time)
#     [MISSING_DEPENDENCY])                       needs a library absent at run time
include_guard(GLOBAL)

function(nb800_add_fake_device_library target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "NO_NOTE;MISSING_DEPENDENCY" "OUTPUT_DIR;NOTE_SIZE"
                          "VERSION;OMIT;BORROW")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "nb800_add_fake_device_library: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_OUTPUT_DIR)
        message(FATAL_ERROR "nb800_add_fake_device_library(${target}): OUTPUT_DIR is required")
    endif()
    if(NOT ARG_VERSION)
        set(ARG_VERSION 1 2 2 0)
    endif()
    list(LENGTH ARG_VERSION version_parts)
    if(NOT version_parts EQUAL 4)
        message(FATAL_ERROR "nb800_add_fake_device_library(${target}): VERSION takes four numbers")
    endif()
    if(ARG_NO_NOTE AND DEFINED ARG_NOTE_SIZE)
        message(FATAL_ERROR "nb800_add_fake_device_library(${target}): NO_NOTE with NOTE_SIZE")
    endif()

    set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
    set(fixtures ${root}/tests/fixtures)

    add_library(${target} SHARED ${fixtures}/FakeEntryPoints.cpp)
    target_link_libraries(${target} PRIVATE nb800_contract)
    nb800_set_warnings(${target})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME NB800
        PREFIX lib
        SUFFIX .so
        LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
        SKIP_BUILD_RPATH TRUE)

    if(NOT ARG_NO_NOTE)
        target_sources(${target} PRIVATE ${fixtures}/FakeVersionNote.cpp)
        list(GET ARG_VERSION 0 major)
        list(GET ARG_VERSION 1 minor)
        list(GET ARG_VERSION 2 third)
        list(GET ARG_VERSION 3 fourth)
        target_compile_definitions(${target} PRIVATE
            NB800_FAKE_MAJOR=${major} NB800_FAKE_MINOR=${minor}
            NB800_FAKE_THIRD=${third} NB800_FAKE_FOURTH=${fourth})
        if(DEFINED ARG_NOTE_SIZE)
            target_compile_definitions(${target} PRIVATE NB800_FAKE_NOTE_SIZE=${ARG_NOTE_SIZE})
        endif()
    endif()

    file(READ ${root}/device/NB800Api.h api)
    foreach(name ${ARG_OMIT} ${ARG_BORROW})
        if(NOT api MATCHES "X\\(${name},")
            message(FATAL_ERROR "nb800_add_fake_device_library(${target}): ${name} is no entry point")
        endif()
    endforeach()

    if(ARG_BORROW)
        # The lender exports only the borrowed names, from a folder the library's run path
        # names; the library keeps it as a dependency although it uses nothing from it.
        set(lender ${target}_lender)
        add_library(${lender} SHARED ${fixtures}/FakeEntryPoints.cpp)
        target_link_libraries(${lender} PRIVATE nb800_contract)
        nb800_set_warnings(${lender})
        list(JOIN ARG_BORROW "; " lent)
        set(lender_script ${CMAKE_CURRENT_BINARY_DIR}/${lender}.map)
        file(CONFIGURE OUTPUT ${lender_script} CONTENT "{ global: ${lent}; local: *; };\n")
        target_link_options(${lender} PRIVATE "LINKER:--version-script=${lender_script}")
        set_property(TARGET ${lender} APPEND PROPERTY LINK_DEPENDS ${lender_script})
        set(lender_dir ${CMAKE_CURRENT_BINARY_DIR}/${lender})
        set_target_properties(${lender} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${lender_dir})
        target_link_options(${target} PRIVATE "LINKER:--no-as-needed" "LINKER:-rpath,${lender_dir}")
        target_link_libraries(${target} PRIVATE ${lender})
        list(APPEND ARG_OMIT ${ARG_BORROW})
    endif()

    if(ARG_OMIT)
        # An exact name in `local` wins over the `global` wildcard.
        list(JOIN ARG_OMIT "; " omitted)
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
        file(CONFIGURE OUTPUT ${script} CONTENT "{ global: *; local: ${omitted}; };\n")
        target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    endif()

    if(ARG_MISSING_DEPENDENCY)
        # The dependency exists only at build time, in a folder no search path names.
        set(dependency ${target}_dependency)
        add_library(${dependency} SHARED ${fixtures}/FakeDependency.cpp)
        nb800_set_warnings(${dependency})
        set_target_properties(${dependency} PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${dependency})
        target_link_libraries(${target} PRIVATE ${dependency})
        target_compile_definitions(${target} PRIVATE NB800_FAKE_NEEDS_DEPENDENCY)
    endif()
endfunction()

# Lets <target> use the standard set that tests/fixtures builds, each library as
# NB800_FAKE_LIBS_DIR "/<name>/libNB800.so" (names in tests/fixtures/CMakeLists.txt).
function(nb800_use_fake_device_libraries target)
    add_dependencies(${target} nb800_fake_device_libraries)
    target_compile_definitions(${target} PRIVATE
        NB800_FAKE_LIBS_DIR="${CMAKE_BINARY_DIR}/fake-libs")
endfunction()
