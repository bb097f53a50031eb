#!/usr/bin/env bash
# Regenerates the compiled tables of the energy-loss library from the copies
# in data/sources/stopping/ and from the exact Lindhard-Sorensen routine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
CXX="${CXX:-c++}"
"$CXX" -std=c++17 -O2 "$root/scripts/atima14/generate_atima_tables.cpp" -o "$tmp/gen_tables"
"$tmp/gen_tables" "$root"
"$CXX" -std=c++17 -O2 -pthread -I"$root" "$root/scripts/atima14/generate_ls_tables.cpp" \
    "$root/L_Atima/atima14/lindhard_sorensen_exact.cpp" "$root/L_Atima/atima14/ls_energy_grid.cpp" \
    "$root/L_Atima/atima14/atima_records.cpp" "$root/L_Atima/atima14/atima_constant_tables.cpp" \
    -o "$tmp/gen_ls"
"$tmp/gen_ls" "$root"
echo "tables written to L_Atima/atima14/"
