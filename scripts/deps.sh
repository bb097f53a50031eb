#!/usr/bin/env bash
# Installs the Debian packages that WAVO++ needs and that are not installed yet;
# arguments name further packages to install.
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build ccache qtbase5-dev qtbase5-dev-tools qtbase5-private-dev fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev
          python3 python3-dbfread)
PACKAGES+=("$@") # what a calling script needs besides (e.g. clang for the fuzz targets)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
