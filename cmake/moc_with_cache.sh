#!/usr/bin/env bash
# Qt's meta-object compiler through a cache of its outputs:
#   moc_with_cache.sh <moc> <source dir> <build dir> <moc arguments>...
#
# CMake runs moc on every Q_OBJECT header of a new build folder, about half a
# second each (moc reads several hundred Qt and system headers for each), and
# keeps nothing between folders, so every fresh clone paid for all of them
# again. Here a run is looked up first, as the compiler cache does it in its
# direct mode: the key is moc itself and its arguments, with the source and
# build folders written as placeholders; under the key stand the outputs of
# earlier runs, each with the list of files that run read (moc's own
# dependency list) and a signature of them: the contents of the files below
# the source or build folder, size and modification time of the others (Qt's
# and the system's headers). A run is taken from the cache only when every file
# it read is still what it was; otherwise moc runs and its result is added.
# Anything unexpected (no output option, a path with a space, an output that
# names the folder, a damaged entry, no cache folder) simply runs moc.
#
# The cache lives in $WAVO_MOC_CACHE_DIR, by default
# ${XDG_CACHE_HOME:-$HOME/.cache}/wavo-moc; keys unused for 30 days go.
set -uo pipefail
moc=$1
src=${2%/}
bin=${3%/}
shift 3

run_moc() { exec "$moc" "$@"; }

cache=${WAVO_MOC_CACHE_DIR:-}
if [ -z "$cache" ]; then
    base=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
    [ -n "$base" ] || run_moc "$@"
    cache=$base/wavo-moc
fi
mkdir -p "$cache" 2>/dev/null || run_moc "$@"

SrcMark=@WAVO_SOURCE_DIR@
BinMark=@WAVO_BINARY_DIR@
# A path or argument with the folders replaced by their placeholders (the build
# folder first: it usually lies inside the source folder), and back.
normal() {
    local s=${1//"$bin"/$BinMark}
    printf '%s' "${s//"$src"/$SrcMark}"
}
actual() {
    local s=${1//$BinMark/"$bin"}
    printf '%s' "${s//$SrcMark/"$src"}"
}

out=
depfile=
wantdeps=0
prev=
for a in "$@"; do
    case "$prev" in
    -o) out=$a ;;
    --dep-file-path) depfile=$a ;;
    esac
    [ "$a" = --output-dep-file ] && wantdeps=1
    prev=$a
done
[ -n "$out" ] || run_moc "$@"
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
if [ $wantdeps = 1 ] && [ -z "$depfile" ]; then depfile=$out.d; fi
case "$depfile" in "" | /*) ;; *) depfile=$PWD/$depfile ;; esac

# The key: this scheme's version, moc (path, size, time), where the source
# folder lies from the build folder (moc's output includes the header by a
# relative path), the working folder and the arguments.
mocsig=$(stat -L -c '%s %.9Y' -- "$moc") || run_moc "$@"
key=$({
    printf 'wavo-moc 1\n%s %s\n' "$moc" "$mocsig"
    realpath -m --relative-to="$bin" "$src"
    normal "$PWD"
    printf '\n'
    for a in "$@"; do
        normal "$a"
        printf '\0'
    done
} | sha256sum) || run_moc "$@"
key=${key%% *}
dir=$cache/$key

# The signature of the files named on standard input (one actual path a line):
# a content checksum of each below the source or build folder, size and time of
# the others, in the list's order; fails when one cannot be read.
signature() {
    local p
    local -a own=() other=()
    while IFS= read -r p; do
        case "$p" in
        "$src"/* | "$bin"/*) own+=("$p") ;;
        *) other+=("$p") ;;
        esac
    done
    if [ ${#own[@]} -gt 0 ]; then
        sha256sum -- "${own[@]}" | cut -d' ' -f1 || return 1
        [ "${PIPESTATUS[0]}" = 0 ] || return 1
    fi
    if [ ${#other[@]} -gt 0 ]; then
        stat -L -c '%s %.9Y' -- "${other[@]}" || return 1
    fi
}

actual_lines() {
    local line
    while IFS= read -r line; do
        actual "$line"
        printf '\n'
    done <"$1"
}

# Writes a file through a temporary one beside it.
put() { # put <from> <to> [restore placeholders]
    local tmp=$2.wavo-moc.$$
    if [ "${3:-}" = restore ]; then
        local text
        text=$(<"$1") || return 1
        actual "$text" >"$tmp" && printf '\n' >>"$tmp" || { rm -f "$tmp"; return 1; }
    else
        cp -- "$1" "$tmp" || { rm -f "$tmp"; return 1; }
    fi
    mv -f -- "$tmp" "$2"
}

# ---- look up ----------------------------------------------------------------
if [ -d "$dir" ]; then
    for entry in "$dir"/*/; do
        entry=${entry%/}
        [ -f "$entry/deps" ] && [ -f "$entry/sig" ] && [ -f "$entry/out" ] && [ -f "$entry/err" ] || continue
        if [ -n "$depfile" ]; then [ -f "$entry/dep" ] || continue; fi
        now=$(actual_lines "$entry/deps" | signature 2>/dev/null) || continue
        [ "$now" = "$(<"$entry/sig")" ] || continue
        put "$entry/out" "$out" || run_moc "$@"
        if [ -n "$depfile" ]; then put "$entry/dep" "$depfile" restore || run_moc "$@"; fi
        [ -s "$entry/err" ] && actual "$(<"$entry/err")" >&2 && printf '\n' >&2
        touch -- "$dir" "$entry" 2>/dev/null
        exit 0
    done
fi

# ---- run moc and keep what it made ------------------------------------------
work=$(mktemp -d "$cache/.run.XXXXXX") || run_moc "$@"
trap 'rm -rf "$work"' EXIT
args=("$@")
ourdeps=$depfile
if [ -z "$ourdeps" ]; then
    ourdeps=$work/moc.d
    args+=(--output-dep-file --dep-file-path "$ourdeps")
fi
"$moc" "${args[@]}" 2>"$work/err"
status=$?
cat -- "$work/err" >&2
[ $status = 0 ] || exit $status
[ -f "$out" ] && [ -f "$ourdeps" ] || exit 0

# moc's dependency list: "<rule>: <file> \" and one file a line after it. A
# path with a space (written with a backslash) is not cached.
deplist=$(sed -e '1s/^[^:]*:[[:space:]]*//' -e 's/[[:space:]]*\\$//' -e 's/^[[:space:]]*//' -e '/^$/d' "$ourdeps") ||
    exit 0
case "$deplist" in *'\'* | *' '*) exit 0 ;; esac
[ -n "$deplist" ] || exit 0
: >"$work/deps"
while IFS= read -r p; do
    case "$p" in /*) ;; *) p=$PWD/$p ;; esac
    normal "$p" >>"$work/deps"
    printf '\n' >>"$work/deps"
done <<<"$deplist"
actual_lines "$work/deps" | signature >"$work/sig" 2>/dev/null || exit 0
# An output that names either folder would not fit another clone.
if grep -qF -e "$src" -e "$bin" -- "$out" || grep -qF -e "$SrcMark" -e "$BinMark" -- "$out" "$ourdeps"; then
    exit 0
fi
cp -- "$out" "$work/out" || exit 0
normal "$(<"$work/err")" >"$work/err.kept" && mv -f -- "$work/err.kept" "$work/err" || exit 0
if [ -n "$depfile" ]; then
    normal "$(<"$depfile")" >"$work/dep" || exit 0
fi
rm -f -- "$work/moc.d"
mkdir -p "$dir" || exit 0
id=$(sha256sum <"$work/sig")
id=${id%% *}
# The entry appears whole or not at all; one of the same files that is there
# already (damaged, since it was not taken) is replaced.
if mv -T -- "$work" "$dir/$id" 2>/dev/null || { rm -rf -- "${dir:?}/$id" && mv -T -- "$work" "$dir/$id"; }; then
    trap - EXIT
fi
touch -- "$dir"
# At most eight versions of one run (a header edited often), the newest kept.
ls -1t -- "$dir" 2>/dev/null | tail -n +9 | while IFS= read -r old; do rm -rf -- "${dir:?}/$old"; done
# Once a day, keys unused for 30 days go.
stamp=$cache/.pruned
if [ -z "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
    touch -- "$stamp"
    find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name '.*' -mtime +30 -exec rm -rf -- {} + 2>/dev/null
fi
exit 0
