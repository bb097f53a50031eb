#!/usr/bin/env bash
# The layer check on small fixture trees: an upward include fails and is
# named with its file and line; includes of the same layer or a lower one
# pass; commented-out includes and folders outside the table are ignored.
# Usage: check_layers_test.sh PATH/TO/check-layers.sh
set -u
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0 passes=0
expect() { # description, expected exit, tree, [text the output must hold]
    local out rc
    out=$(bash "$check" "$3" 2>&1)
    rc=$?
    if [ "$rc" -ne "$2" ] || { [ -n "${4:-}" ] && ! grep -qF -- "$4" <<<"$out"; }; then
        echo "FAILED: $1 (exit $rc, expected $2)"; echo "$out"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

make_tree() { # a small tree whose includes all point down or sideways
    local t=$tmp/$1
    mkdir -p "$t/core/nuclei" "$t/optics" "$t/plot" "$t/plots" "$t/app" "$t/tests/core"
    printf '#pragma once\n#include <cmath>\n' >"$t/core/nuclei/element.h"
    printf '#include "core/nuclei/element.h"\n#include "optics/block.h"\n' >"$t/optics/block.cpp"
    printf '#pragma once\n#include "core/nuclei/element.h"\n' >"$t/optics/block.h"
    printf '#include "plots/chart_plot.h"\n#include "optics/block.h"\n' >"$t/plot/plot_window.cpp"
    printf '#pragma once\n#include "plot/plot_window.h"\n' >"$t/plots/chart_plot.h"
    printf '#include "plot/plot_window.h"\n#include "core/nuclei/element.h"\n' >"$t/app/main.cpp"
    # tests may include any layer
    printf '#include "app/main_window.h"\n' >"$t/tests/core/test_element.cpp"
    echo "$t"
}

clean=$(make_tree clean)
expect "a tree whose includes point down or sideways passes" 0 "$clean"

up=$(make_tree upward)
printf '#pragma once\n\n#include <vector>\n#include "optics/block.h"\n' >"$up/core/nuclei/element.h"
expect "an include of a higher layer fails" 1 "$up" \
    "core/nuclei/element.h:4: folder core includes folder optics (layer 4 > layer 1)"

commented=$(make_tree commented)
cat >>"$commented/core/nuclei/element.h" <<'SRC'
// #include "optics/block.h"
/* #include "app/main.h" */
/*
#include "plot/plot_window.h"
*/
SRC
expect "commented-out includes are ignored" 0 "$commented"

form=$(make_tree form)
mkdir -p "$form/dialogs"
printf '<ui version="4.0">\n <customwidgets>\n  <customwidget>\n   <header>app/main_window.h</header>\n  </customwidget>\n </customwidgets>\n</ui>\n' \
    >"$form/dialogs/beam_dlg.ui"
expect "a form naming a header of a higher layer fails" 1 "$form" \
    "dialogs/beam_dlg.ui:4: folder dialogs includes folder app (layer 11 > layer 10)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
