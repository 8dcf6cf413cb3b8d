# Builds for finding memory and undefined-behaviour faults.
#
# NB800_SANITIZE: every target of the tree (the panel, the simulated unit library, the fake
# device libraries, the tests) with AddressSanitizer and UndefinedBehaviorSanitizer. The first
# report ends the program, so a test with a finding fails.
#
# NB800_FUZZ: the fuzz targets (fuzz/) with libFuzzer, which needs clang. The code under test
# is instrumented for coverage and both sanitizers; nothing but the fuzz targets is meant to be
# built in such a tree.
include_guard(GLOBAL)

option(NB800_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(NB800_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(NB800_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)

if(NB800_SANITIZE AND NB800_FUZZ)
    message(FATAL_ERROR "NB800_SANITIZE and NB800_FUZZ are separate build trees")
endif()

if(NB800_SANITIZE)
    add_compile_options(${NB800_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
endif()

if(NB800_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "NB800_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # Coverage for libFuzzer in every object; the fuzz targets link its main (fuzz/).
    add_compile_options(-fsanitize=fuzzer-no-link ${NB800_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
endif()
