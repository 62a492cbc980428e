#!/usr/bin/env bash
# Installs what the build needs on a Debian machine; ./run and ./test configure the build trees.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
          libgtest-dev libgmock-dev libmodbus-dev ccache lld)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    # A Debian installed with a root password has no sudo: the packages are
    # installed by root, and this script is run again.
    if ! command -v sudo >/dev/null 2>&1; then
        cat >&2 <<EOF
These packages are missing: ${missing[*]}
There is no sudo on this machine to install them. Install them as root:

    su -c 'apt-get update && apt-get install -y ${missing[*]}'

(su asks for the root password), then run ./run or ./test again as yourself.
EOF
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
