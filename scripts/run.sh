#!/usr/bin/env bash
# Installs what is missing, builds and starts WAVO++ (the program and its
# data only: the tests and benchmarks are built by scripts/test.sh). A file
# named on the command line with a relative path is taken from the folder
# the command was started in.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
args=()
for a in "$@"; do
    case "$a" in
    /* | -*) args+=("$a") ;;
    *) args+=("$here/$a") ;;
    esac
done
WAVO_BUILD_TARGETS=wavopp bash scripts/build.sh
exec "${WAVO_BUILD_DIR:-build}/bin/wavopp" ${args[@]+"${args[@]}"}
