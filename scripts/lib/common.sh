# Shared by scripts/run, scripts/test, scripts/package, scripts/fuzz and scripts/soak: install
# what is missing, configure, build.
set -euo pipefail

NB800_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
NB800_BUILD="${NB800_BUILD_DIR:-$NB800_ROOT/build}"
# Everything again with AddressSanitizer and UndefinedBehaviorSanitizer.
NB800_ASAN_BUILD="${NB800_ASAN_BUILD_DIR:-$NB800_ROOT/build-asan}"
# The libFuzzer targets, built with clang.
NB800_FUZZ_BUILD="${NB800_FUZZ_BUILD_DIR:-$NB800_ROOT/build-fuzz}"
# More arguments for every cmake configure, e.g. a compiler launcher:
#   NB800_CMAKE_ARGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
read -r -a NB800_EXTRA_CMAKE_ARGS <<< "${NB800_CMAKE_ARGS:-}"

# Debian 12 packages, by what needs them. Building and running the panel and the simulated unit:
NB800_RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-wayland libgl-dev
    nlohmann-json3-dev fonts-dejavu-core
)
# The normal test suite besides: GoogleTest, virtual desktops for the real-window tests (X11
# and a headless Wayland compositor), a session bus with the accessibility bus and a screen
# reader's client library for the screen reader test, the package tools for the package tests,
# Debian's Python for the Python clients' tests.
NB800_TEST_PACKAGES=(
    libgtest-dev libgmock-dev
    xvfb xauth xdotool openbox x11-apps weston
    dbus-daemon at-spi2-core python3-pyatspi
    dpkg-dev lintian desktop-file-utils man-db file appstream
    python3
)
# scripts/test --all and the benchmarks besides: clang and its runtime libraries for the
# libFuzzer targets (clang++ -fsanitize=fuzzer), lldb for the crash dump checks, Google
# Benchmark.
NB800_ALL_PACKAGES=(
    lldb clang libclang-rt-14-dev libbenchmark-dev
)
# What nb800_install_packages installs; each script widens it before its first build, and
# nothing narrows it again.
NB800_PACKAGES=("${NB800_RUN_PACKAGES[@]}")
nb800_need_test_packages() {
    [ "${#NB800_PACKAGES[@]}" -gt "${#NB800_RUN_PACKAGES[@]}" ] ||
        NB800_PACKAGES=("${NB800_RUN_PACKAGES[@]}" "${NB800_TEST_PACKAGES[@]}")
}
nb800_need_all_packages() {
    NB800_PACKAGES=("${NB800_RUN_PACKAGES[@]}" "${NB800_TEST_PACKAGES[@]}" "${NB800_ALL_PACKAGES[@]}")
}

nb800_missing_packages() {
    local missing=() p
    for p in "${NB800_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]:-}"
}

nb800_install_packages() {
    local missing
    missing="$(nb800_missing_packages)"
    # npm fetches the embedded typeface; any npm will do (some machines carry their own).
    command -v npm >/dev/null 2>&1 || missing="${missing:+$missing }npm"
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them as root, then run this again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends $missing" >&2
        exit 1
    fi
    echo "Installing: $missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# Assets fetched from a package registry (the embedded typeface). Optional: the build
# goes on without them.
nb800_fetch_assets() {
    if [ -x "$NB800_ROOT/scripts/fetch-font" ]; then
        "$NB800_ROOT/scripts/fetch-font" || echo "Embedded typeface not available; the panel will draw in the default font."
    fi
}

# The normal tree. nb800_configure [--tests] [--again]: a new tree is configured with the tests
# only when --tests asks for them; --tests configures a tree without them again, with them;
# --again configures it again whatever it has (e.g. to find a package installed since).
nb800_configure() {
    local tests=0 again=0 arg
    for arg in "$@"; do
        case "$arg" in
            --tests) tests=1 ;;
            --again) again=1 ;;
        esac
    done
    nb800_install_packages
    nb800_fetch_assets
    local options=()
    if [ ! -f "$NB800_BUILD/build.ninja" ]; then
        options=(-DNB800_TESTS=$([ "$tests" = 1 ] && echo ON || echo OFF))
    elif [ "$tests" = 1 ] && ! grep -qx 'NB800_TESTS:BOOL=ON' "$NB800_BUILD/CMakeCache.txt"; then
        options=(-DNB800_TESTS=ON)
    elif [ "$again" = 0 ]; then
        return 0
    fi
    cmake -S "$NB800_ROOT" -B "$NB800_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        ${NB800_EXTRA_CMAKE_ARGS[@]+"${NB800_EXTRA_CMAKE_ARGS[@]}"} ${options[@]+"${options[@]}"}
}

# Everything of the normal tree: the panel, the simulated unit, their tools and the tests.
nb800_build() {
    nb800_need_test_packages
    nb800_configure --tests "$@"
    cmake --build "$NB800_BUILD" --parallel "$(nproc)"
}

# The panel, the simulated unit library and the tools a user runs, nothing else.
nb800_build_panel() {
    nb800_configure
    cmake --build "$NB800_BUILD" --parallel "$(nproc)" --target \
        NB800ControlPanel NB800 nb800-sim nb800-version
}

# The sanitizer tree: every target with -DNB800_SANITIZE=ON. Targets may be named.
nb800_build_sanitized() {
    nb800_need_all_packages
    nb800_install_packages
    nb800_fetch_assets
    if [ ! -f "$NB800_ASAN_BUILD/build.ninja" ]; then
        cmake -S "$NB800_ROOT" -B "$NB800_ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DNB800_SANITIZE=ON ${NB800_EXTRA_CMAKE_ARGS[@]+"${NB800_EXTRA_CMAKE_ARGS[@]}"}
    fi
    local targets=()
    [ "$#" -gt 0 ] && targets=(--target "$@")
    cmake --build "$NB800_ASAN_BUILD" --parallel "$(nproc)" ${targets[@]+"${targets[@]}"}
}

# The fuzzing tree: clang, -DNB800_FUZZ=ON, only the fuzz targets.
nb800_build_fuzzers() {
    nb800_need_all_packages
    nb800_install_packages
    if [ ! -f "$NB800_FUZZ_BUILD/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S "$NB800_ROOT" -B "$NB800_FUZZ_BUILD" -G Ninja \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNB800_FUZZ=ON \
            ${NB800_EXTRA_CMAKE_ARGS[@]+"${NB800_EXTRA_CMAKE_ARGS[@]}"}
    fi
    cmake --build "$NB800_FUZZ_BUILD" --parallel "$(nproc)" --target nb800_fuzzers
}

# How the sanitizers report: the first finding ends the program (and fails its test), leaks
# included; leaks inside system libraries are suppressed by name (tests/sanitizers/lsan.supp).
nb800_sanitizer_environment() {
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$NB800_ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"
}
