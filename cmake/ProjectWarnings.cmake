# Warnings are errors in the project's own code; third-party headers come in as system includes.
function(nb800_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wconversion -Wformat=2
        # Tables are written with designated initialisers that leave the other members at their
        # defaults on purpose; GCC (12) counts each member left out as missing.
        $<$<CXX_COMPILER_ID:GNU>:-Wno-missing-field-initializers>
        -Werror)
endfunction()
