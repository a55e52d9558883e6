# Shared by the scripts: installs what is missing and builds. Sourced, not run.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Each kind of build keeps a folder of its own, so that going from running to testing and
# back rebuilds nothing: release/ for ./scripts/run and ./scripts/bench, test/ (sanitized,
# with assertions) for ./scripts/test.
BUILD_ROOT=${ORDIVANE_BUILD_DIR:-$ROOT/build}
RELEASE_DIR=$BUILD_ROOT/release
TEST_DIR=$BUILD_ROOT/test

# Debian packages the application needs to build and run.
RUNTIME_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n
    libmariadb-dev libsodium-dev
    libzint-dev           # barcodes and QR codes in reports
    librsvg2-bin          # draws the application icon from the logo
    mariadb-server mariadb-client
    fonts-open-sans fonts-dejavu-core
    fonts-liberation2     # Liberation Sans: Arial's widths, which the report templates are laid out in
)
# The tests check the installed desktop entry, build the Debian package (dpkg-shlibdeps) and
# read exported reports back (pdftotext, pdfinfo).
TEST_PACKAGES=(desktop-file-utils dpkg-dev poppler-utils)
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

# Configures and builds the tree in the folder given first, with the CMake options that follow.
build_tree() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}
