#!/usr/bin/env bash
# Checks that every include points down: a source file of a layered folder
# includes only its own layer and the layers below (scripts/layers.txt).
# Prints each upward include as
#   file:line: folder A includes folder B (layer X > layer Y)
# and exits 1 when there is one. Reads C++ sources and headers, and the
# custom-widget headers that Qt Designer forms name. Commented-out includes
# (after // or inside /* */) do not count.
#
# Usage: check-layers.sh [ROOT]   (ROOT defaults to the repository; the table
# is ROOT/scripts/layers.txt, else the one beside this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$(dirname "$here")}
table="$root/scripts/layers.txt"
[ -f "$table" ] || table="$here/layers.txt"
cd "$root"
folders=$(awk '!/^[[:space:]]*(#|$)/ { for (i = 2; i <= NF; ++i) print $i }' "$table")
existing=()
for f in $folders; do [ -d "$f" ] && existing+=("$f"); done
[ ${#existing[@]} -gt 0 ] || exit 0
report=$(find "${existing[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.ui' \) -print0 |
    sort -z | xargs -0 awk -v table="$table" '
    BEGIN {
        while ((getline line < table) > 0) {
            if (line ~ /^[[:space:]]*(#|$)/) continue
            n = split(line, w, /[[:space:]]+/)
            for (i = 2; i <= n; ++i) layer[w[i]] = w[1] + 0
        }
    }
    FNR == 1 {
        inComment = 0
        split(FILENAME, parts, "/")
        own = parts[1]
    }
    {
        text = $0
        # Drop block comments, also those that span lines.
        out = ""
        while (text != "") {
            if (inComment) {
                p = index(text, "*/")
                if (p == 0) { text = ""; break }
                text = substr(text, p + 2); inComment = 0
            } else {
                p = index(text, "/*")
                if (p == 0) { out = out text; text = ""; break }
                out = out substr(text, 1, p - 1); text = substr(text, p + 2); inComment = 1
            }
        }
        target = ""
        if (match(out, /^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"\/]+\//)) {
            s = substr(out, RSTART, RLENGTH)
            sub(/^[^"]*"/, "", s); sub(/\/$/, "", s)
            target = s
        } else if (FILENAME ~ /\.ui$/ && match(out, /<header>[^<\/]+\//)) {
            s = substr(out, RSTART, RLENGTH)
            sub(/^<header>/, "", s); sub(/\/$/, "", s)
            target = s
        }
        if (target != "" && (target in layer) && layer[target] > layer[own]) {
            printf "%s:%d: folder %s includes folder %s (layer %d > layer %d)\n", FILENAME, FNR, own, target, layer[target], layer[own]
        }
    }
    END { exit 0 }')
[ -z "$report" ] && exit 0
printf '%s\n' "$report"
exit 1
