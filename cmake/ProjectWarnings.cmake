# Warnings are errors in the project's own code; third-party headers come in as system includes.
function(nb800_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wconversion -Wformat=2
        -Werror)
endfunction()
