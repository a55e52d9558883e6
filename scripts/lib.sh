# Shared by the scripts: installs what is missing and builds. Sourced, not run.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ORDIVANE_BUILD_DIR:-$ROOT/build}

# Debian packages the application needs to build and run.
RUNTIME_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n
    libmariadb-dev libsodium-dev
    librsvg2-bin          # draws the application icon from the logo
    mariadb-server mariadb-client
    fonts-open-sans fonts-dejavu-core
)
# The tests check the installed desktop entry and build the Debian package (dpkg-shlibdeps).
TEST_PACKAGES=(desktop-file-utils dpkg-dev)
# The benchmarks compare against Google Benchmark's baseline and Qt's MySQL driver.
BENCH_PACKAGES=(libbenchmark-dev libqt6sql6-mysql)

# Installs those of the given packages that are not installed yet; silent when none is missing.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures (once) and builds the tree in $BUILD_DIR with the given extra CMake options.
build_tree() {
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    else
        cmake "$BUILD_DIR" "$@" >/dev/null
    fi
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}
