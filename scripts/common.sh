# Shared by run.sh and test.sh: installs the Debian packages the build needs.
# shellcheck shell=bash

GEWINNRECHNER_PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n
    libsqlite3-dev libsqlitecpp-dev sqlite3
    nlohmann-json3-dev libboost-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core desktop-file-utils xdotool openbox wmctrl
    librsvg2-bin appstream man-db groff-base gzip dpkg-dev file lintian
)

ensure_packages() {
    local missing=()
    local package
    for package in "${GEWINNRECHNER_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs_count() {
    nproc 2>/dev/null || echo 2
}
