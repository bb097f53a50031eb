#!/usr/bin/env bash
# The cache of Qt's moc (cmake/moc_with_cache.sh) against moc itself, on a
# small tree whose Q_OBJECT header takes a signal's name from a header of the
# tree and a constant from a header outside it: every output and dependency
# list the cache gives is the one moc gives; a changed header of the tree
# (by content) or outside it (by time) runs moc again; a clone in another
# folder finds the first clone's runs; a damaged entry and a failing moc are
# never served; a run keeps at most eight versions.
# Usage: moc_cache_test.sh PATH/TO/moc_with_cache.sh PATH/TO/moc
set -u
script=$1
realmoc=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export WAVO_MOC_CACHE_DIR=$tmp/cache
failures=0 passes=0
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then passes=$((passes + 1)); else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

# moc, counting its runs.
moc=$tmp/counting_moc
printf '#!/bin/sh\necho run >>"%s"\nexec "%s" "$@"\n' "$tmp/runs" "$realmoc" >"$moc"
chmod +x "$moc"
runs() { if [ -f "$tmp/runs" ]; then wc -l <"$tmp/runs"; else echo 0; fi; }

mkdir -p "$tmp/outside"
printf '#define GAUGE_STEPS 7\n' >"$tmp/outside/steps.h"
make_tree() { # <root>: the source folder with its build folder inside
    mkdir -p "$1/gui" "$1/build/gauge_autogen/ABC"
    printf '#define GAUGE_SIGNAL levelChanged\n' >"$1/gui/names.h"
    cat >"$1/gui/gauge.h" <<'EOF'
#pragma once
#include <QObject>
#include "gui/names.h"
#include "steps.h"
class Gauge : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("steps", "GAUGE_STEPS")
public:
    enum { Steps = GAUGE_STEPS };
signals:
    void GAUGE_SIGNAL(int);
};
EOF
}
# The arguments AUTOMOC gives, for the tree at <root>.
moc_args() {
    local b=$1/build/gauge_autogen
    printf '%s\n' "-I$1" "-I$tmp/outside" -DQT_CORE_LIB -o "$b/ABC/moc_gauge.cpp" --output-dep-file \
        --dep-file-path "$b/ABC/moc_gauge.cpp.d" "$1/gui/gauge.h"
}
cached() { # <root>: moc of the tree through the cache, from its build folder
    local -a a
    mapfile -t a < <(moc_args "$1")
    (cd "$1/build" && bash "$script" "$moc" "$1" "$1/build" "${a[@]}")
}
direct() { # <root> <copy to>: moc itself, its output and list kept aside
    local -a a
    mapfile -t a < <(moc_args "$1")
    (cd "$1/build" && "$realmoc" "${a[@]}") || return 1
    cp "$1/build/gauge_autogen/ABC/moc_gauge.cpp" "$2.cpp"
    cp "$1/build/gauge_autogen/ABC/moc_gauge.cpp.d" "$2.d"
}
same_as() { # <root> <kept>: the tree's output and list are moc's own
    cmp -s "$1/build/gauge_autogen/ABC/moc_gauge.cpp" "$2.cpp" &&
        diff -q <(cat "$1/build/gauge_autogen/ABC/moc_gauge.cpp.d") <(cat "$2.d") >/dev/null
}
holds() { grep -qF -- "$2" "$1/build/gauge_autogen/ABC/moc_gauge.cpp"; }
entries() { find "$WAVO_MOC_CACHE_DIR" -mindepth 1 -maxdepth 1 -type d ! -name '.*' | wc -l; }

a=$tmp/a
make_tree "$a"
direct "$a" "$tmp/ref_a"
rm -f "$a/build/gauge_autogen/ABC/"*

cached "$a"
check "the first run runs moc" [ "$(runs)" = 1 ]
check "the first run gives moc's output and list" same_as "$a" "$tmp/ref_a"
check "the signal's name comes from the tree's header" holds "$a" levelChanged
rm -f "$a/build/gauge_autogen/ABC/"*
cached "$a"
check "the same run again is taken from the cache" [ "$(runs)" = 1 ]
check "what the cache gives is moc's output and list" same_as "$a" "$tmp/ref_a"

printf '#define GAUGE_SIGNAL valueChanged\n' >"$a/gui/names.h"
cached "$a"
check "a changed header of the tree runs moc again" [ "$(runs)" = 2 ]
check "and its output follows the header" holds "$a" valueChanged
printf '#define GAUGE_SIGNAL levelChanged\n' >"$a/gui/names.h"
cached "$a"
check "the header changed back finds its first run" [ "$(runs)" = 2 ]
check "whose output is moc's" same_as "$a" "$tmp/ref_a"

# A clone in another folder, its build folder inside it as in CI.
b=$tmp/elsewhere/b
make_tree "$b"
direct "$b" "$tmp/ref_b"
rm -f "$b/build/gauge_autogen/ABC/"*
before=$(runs)
cached "$b"
check "a clone in another folder finds the first clone's run" [ "$(runs)" = "$before" ]
check "with moc's output and a list of the clone's own files" same_as "$b" "$tmp/ref_b"
check "the list names no file of the first clone" bash -c "! grep -qF '$a/' '$b/build/gauge_autogen/ABC/moc_gauge.cpp.d'"

# A header outside the tree is judged by its time and size.
touch -d '2001-02-03 04:05:06' "$tmp/outside/steps.h"
cached "$a"
check "a header outside the tree with another time runs moc again" [ "$(runs)" = $((before + 1)) ]
check "and gives moc's output" same_as "$a" "$tmp/ref_a"

# Damaged entries are passed over: each of the files of every entry in turn.
for part in out sig deps dep err; do
    for e in "$WAVO_MOC_CACHE_DIR"/*/; do rm -f "$e$part"; done
    before=$(runs)
    rm -f "$a/build/gauge_autogen/ABC/"*
    cached "$a"
    check "an entry without its '$part' runs moc" [ "$(runs)" = $((before + 1)) ]
    check "and gives moc's output after an entry without its '$part'" same_as "$a" "$tmp/ref_a"
done
for e in "$WAVO_MOC_CACHE_DIR"/*/; do printf 'damaged\n' >"${e}sig"; done
before=$(runs)
cached "$a"
check "an entry whose signature is wrong runs moc" [ "$(runs)" = $((before + 1)) ]
cached "$a"
check "the run after it finds the new entry" [ "$(runs)" = $((before + 1)) ]
check "with moc's output" same_as "$a" "$tmp/ref_a"

# A failing moc: its status and message come through and nothing is kept.
c=$tmp/c
make_tree "$c"
printf 'class Broken : public QObject\n{\nsignals:\n    void f(int);\n};\n' >"$c/gui/gauge.h"
n=$(entries)
msg=$(cached "$c" 2>&1)
rc=$?
check "a failing moc fails the run" [ "$rc" -ne 0 ]
check "with moc's message" grep -q "lacks Q_OBJECT" <<<"$msg"
check "and keeps nothing" [ "$(entries)" = "$n" ]

# A build folder outside the source folder: moc's output reaches the header
# by a relative path, so a clone whose build folder lies elsewhere from its
# source folder does not take that output.
run_outside() { # <source> <build>
    mkdir -p "$2/gauge_autogen/ABC"
    (cd "$2" && bash "$script" "$moc" "$1" "$2" "-I$1" "-I$tmp/outside" -o "$2/gauge_autogen/ABC/moc_gauge.cpp" \
        "$1/gui/gauge.h")
}
make_tree "$tmp/p/src"
make_tree "$tmp/q/r/src"
before=$(runs)
run_outside "$tmp/p/src" "$tmp/p/build"
run_outside "$tmp/q/r/src" "$tmp/q/build"
check "build folders placed differently from their sources do not share runs" [ "$(runs)" = $((before + 2)) ]
check "each output reaches its own header" grep -qF '"../../../r/src/gui/gauge.h"' "$tmp/q/build/gauge_autogen/ABC/moc_gauge.cpp"

# A header edited often keeps at most eight versions of its run, the most
# recently used ones: the first version, used again halfway, stays.
export WAVO_MOC_CACHE_DIR=$tmp/cache2
e=$tmp/e
make_tree "$e"
cached "$e"
for n in 1 2 3 4 5 6 7 8 9 10; do
    printf '#define GAUGE_SIGNAL changed%s\n' "$n" >"$e/gui/names.h"
    cached "$e"
    if [ $n = 5 ]; then
        printf '#define GAUGE_SIGNAL levelChanged\n' >"$e/gui/names.h"
        cached "$e"
    fi
done
check "a run keeps at most eight versions" [ "$(entries)" = 8 ]
printf '#define GAUGE_SIGNAL levelChanged\n' >"$e/gui/names.h"
before=$(runs)
cached "$e"
check "the version used again halfway is among them" [ "$(runs)" = "$before" ]
printf '#define GAUGE_SIGNAL changed1\n' >"$e/gui/names.h"
cached "$e"
check "the oldest unused one is not" [ "$(runs)" = $((before + 1)) ]

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
