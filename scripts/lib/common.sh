# Shared by scripts/run, scripts/test and scripts/package: install what is missing, configure, build.
set -euo pipefail

NB800_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
NB800_BUILD="${NB800_BUILD_DIR:-$NB800_ROOT/build}"

# Debian 12 packages the build and the tests need.
NB800_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
    nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core
    xdotool openbox x11-apps
    lldb
    dpkg-dev lintian desktop-file-utils man-db file
)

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

nb800_configure() {
    nb800_install_packages
    nb800_fetch_assets
    if [ ! -f "$NB800_BUILD/build.ninja" ]; then
        cmake -S "$NB800_ROOT" -B "$NB800_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
}

nb800_build() {
    nb800_configure
    cmake --build "$NB800_BUILD" --parallel "$(nproc)"
}
