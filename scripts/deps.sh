#!/usr/bin/env bash
# Installs the Debian packages that WAVO++ needs and that are not installed yet;
# arguments name further packages to install.
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build ccache qtbase5-dev qtbase5-dev-tools qtbase5-private-dev fonts-dejavu-core
          fonts-liberation poppler-utils
          libgtest-dev libgmock-dev libbenchmark-dev
          python3 python3-dbfread locales lld)
PACKAGES+=("$@") # what a calling script needs besides (e.g. clang for the fuzz targets)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A locale with a decimal comma, so that the tests show number input and output do not follow the locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Generating the locale de_DE.UTF-8"
    $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
