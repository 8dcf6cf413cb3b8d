# Debian's hardening of what the packages ship, as dpkg-buildflags gives it with
# hardening=+all on amd64: stack protector, fortified C library calls, format checks, full
# RELRO and immediate binding (position-independent executables are the compiler's default).
# Not in the sanitizer and fuzzing trees, whose runtimes replace the same library calls; test
# code, compiled without optimisation, turns the fortification off (tests/CMakeLists.txt).
include_guard(GLOBAL)

set(NB800_HARDENED OFF)
if(NOT NB800_SANITIZE AND NOT NB800_FUZZ)
    set(NB800_HARDENED ON)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
