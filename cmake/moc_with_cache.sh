#!/usr/bin/env bash
# Qt's meta-object compiler through a cache of its outputs:
#   moc_with_cache.sh <moc> <source dir> <build dir> <moc arguments>...
#
# CMake runs moc on every Q_OBJECT header of a new build folder, about half a
# second each (moc reads several hundred Qt and system headers for each), and
# keeps nothing between folders, so every fresh clone paid for all of them
# again. Here a run is looked up first, as the compiler cache does it in its
# direct mode: the key is moc's arguments, with the source and build folders
# written as placeholders, and where the build folder lies in the source
# folder (moc's output reaches the header by a relative path); under the key
# stand the outputs of earlier runs, each with the list of files that run read
# (moc itself and moc's own dependency list) and a signature of them: the
# contents of the files below the source or build folder, size and
# modification time of the others (moc, Qt's and the system's headers). A run
# is taken from the cache only when every file it read is still what it was;
# otherwise moc runs and its result is added. Anything unexpected (no output
# option, a path with a space, an output that names the folder, a damaged
# entry, no cache folder) simply runs moc. A hit starts four small programs
# instead of moc.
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
[ -d "$cache" ] || mkdir -p "$cache" 2>/dev/null || run_moc "$@"

SrcMark=@WAVO_SOURCE_DIR@
BinMark=@WAVO_BINARY_DIR@
# The arguments with the folders replaced by their placeholders (the build
# folder first: it usually lies inside the source folder), into "normalised";
# the lines of a file into "lines" with the placeholders replaced by the
# folders; and a file's lines normalised into another (element by element:
# bash's replacement in one long string takes time growing with its square).
normal_all() {
    normalised=("${@//"$bin"/$BinMark}")
    normalised=("${normalised[@]//"$src"/$SrcMark}")
}
read_actual() {
    mapfile -t lines <"$1" || return 1
    lines=("${lines[@]//$BinMark/"$bin"}")
    lines=("${lines[@]//$SrcMark/"$src"}")
}
write_normal() { # <from> <to>
    local -a l
    mapfile -t l <"$1" || return 1
    if [ ${#l[@]} -eq 0 ]; then : >"$2" && return; fi
    normal_all "${l[@]}"
    printf '%s\n' "${normalised[@]}" >"$2"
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

# Where the build folder lies: a path inside the source folder, or both folders
# whole (then only this pair of folders shares its runs).
case "$bin/" in
"$src"/*) place=${bin#"$src"/} ;;
*) place="$bin $src" ;;
esac
key=$({
    printf 'wavo-moc 2\n%s\n' "$place"
    normal_all "$PWD"
    printf '%s\n' "${normalised[0]}"
    normal_all "$@"
    printf '%s\0' "${normalised[@]}"
} | sha256sum) || run_moc "$@"
key=${key%% *}

# The signature of the files named in the array "lines" (actual paths), into
# "sig": a content checksum of each below the source or build folder, size and
# time of the others, in the list's order; fails when one cannot be read.
signature() {
    local p text part
    local -a own=() other=() sums=()
    sig=
    for p in "${lines[@]}"; do
        case "$p" in
        "$src"/* | "$bin"/*) own+=("$p") ;;
        *) other+=("$p") ;;
        esac
    done
    if [ ${#own[@]} -gt 0 ]; then
        # "<checksum>  <path>": the checksums alone, so that another clone's
        # signature reads the same.
        text=$(sha256sum -- "${own[@]}") || return 1
        mapfile -t sums <<<"$text"
        printf -v part '%s\n' "${sums[@]%% *}"
        sig+=$part
    fi
    if [ ${#other[@]} -gt 0 ]; then
        text=$(stat -L -c '%s %.9Y' -- "${other[@]}") || return 1
        sig+=$text$'\n'
    fi
}

# ---- look up: the entries "<key>.<n>" ----------------------------------------
for entry in "$cache/$key".*/; do
    entry=${entry%/}
    [ -f "$entry/deps" ] && [ -f "$entry/sig" ] && [ -f "$entry/out" ] && [ -f "$entry/err" ] || continue
    if [ -n "$depfile" ]; then [ -f "$entry/dep" ] || continue; fi
    read_actual "$entry/deps" || continue
    signature 2>/dev/null || continue
    kept=
    IFS= read -r -d '' kept <"$entry/sig"
    [ "$sig" = "$kept" ] || continue
    cp -f -- "$entry/out" "$out" || run_moc "$@"
    if [ -n "$depfile" ]; then
        read_actual "$entry/dep" && printf '%s\n' "${lines[@]}" >"$depfile" || run_moc "$@"
    fi
    if [ -s "$entry/err" ]; then read_actual "$entry/err" && printf '%s\n' "${lines[@]}" >&2; fi
    # The time of its last use, for the pruning below.
    printf '%(%s)T\n' -1 >"$entry/used" 2>/dev/null
    exit 0
done

# ---- run moc and keep what it made ------------------------------------------
work=$cache/.run.$$.$RANDOM$RANDOM
mkdir -- "$work" 2>/dev/null || run_moc "$@"
trap 'rm -rf "$work"' EXIT
args=("$@")
ourdeps=$depfile
if [ -z "$ourdeps" ]; then
    ourdeps=$work/moc.d
    args+=(--output-dep-file --dep-file-path "$ourdeps")
fi
"$moc" "${args[@]}" 2>"$work/moc.err"
status=$?
if [ -s "$work/moc.err" ]; then
    IFS= read -r -d '' message <"$work/moc.err"
    printf '%s' "$message" >&2
fi
[ $status = 0 ] || exit $status
[ -f "$out" ] && [ -f "$ourdeps" ] || exit 0

# moc's dependency list: "<rule>: <file> \" and one file a line after it. A
# path with a space (written with a backslash) or a placeholder is not cached.
# moc itself is the first file of the entry's list.
lines=("$moc")
first=1
while IFS= read -r line || [ -n "$line" ]; do
    if [ $first = 1 ]; then
        line=${line#*: }
        first=0
    fi
    line=${line%\\}
    line=${line%"${line##*[![:space:]]}"}
    line=${line#"${line%%[![:space:]]*}"}
    [ -n "$line" ] || continue
    case "$line" in *'\'* | *' '* | *"$SrcMark"* | *"$BinMark"*) exit 0 ;; esac
    case "$line" in /*) ;; *) line=$PWD/$line ;; esac
    lines+=("$line")
done <"$ourdeps"
[ ${#lines[@]} -gt 1 ] || exit 0
normal_all "${lines[@]}"
printf '%s\n' "${normalised[@]}" >"$work/deps"
signature 2>/dev/null || exit 0
printf '%s' "$sig" >"$work/sig"
# An output that names either folder would not fit another clone.
grep -qF -e "$src" -e "$bin" -e "$SrcMark" -e "$BinMark" -- "$out" && exit 0
cp -- "$out" "$work/out" || exit 0
write_normal "$work/moc.err" "$work/err" || exit 0
if [ -n "$depfile" ]; then
    write_normal "$depfile" "$work/dep" || exit 0
fi
printf '%(%s)T\n' -1 >"$work/used"
# The entry appears whole under its final name.
mv -T -- "$work" "$cache/$key.$$.$RANDOM$RANDOM" 2>/dev/null && trap - EXIT

# At most eight entries of one key (a header edited often): the least recently
# used go. Once a day, entries unused for 30 days go.
entries=("$cache/$key".*/)
if [ ${#entries[@]} -gt 8 ]; then
    ls -1t -- "${entries[@]/%/used}" 2>/dev/null | tail -n +9 | while IFS= read -r old; do rm -rf -- "${old%/used}"; done
fi
stamp=$cache/.pruned
last=0
[ -f "$stamp" ] && IFS= read -r last <"$stamp"
printf -v today '%(%s)T' -1
case "$last" in *[!0-9]* | '') last=0 ;; esac
if [ $((today - last)) -gt 86400 ]; then
    printf '%s\n' "$today" >"$stamp"
    find "$cache" -mindepth 2 -maxdepth 2 -name used -mtime +30 -printf '%h\0' 2>/dev/null | xargs -0 -r rm -rf --
    # and what a stopped run left
    find "$cache" -mindepth 1 -maxdepth 1 -name '.run.*' -mmin +1440 -exec rm -rf -- {} + 2>/dev/null
fi
exit 0
