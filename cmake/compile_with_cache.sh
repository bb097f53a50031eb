#!/usr/bin/env bash
# The compiler launcher: compile_with_cache.sh <ccache> <compiler> <arguments>...
#
# Every file is compiled through the compiler cache, except a precompiled
# header (output *.gch or *.pch). A precompiled header records the folder it
# was made in, so the cache's hash of it differed between clones and every
# file that uses it missed in a clone in another folder. It is compiled here,
# in its own folder, and beside it "<header>.sum" is written: a checksum of
# what went into it (the compiler's version and the header's preprocessed
# text, which holds no path). The cache hashes that file in its place
# (CCACHE_PCH_EXTSUM=1). Should the checksum fail, the header is removed and
# the compile fails, so that no stale checksum ever stands for a new header.
set -uo pipefail
ccache=$1
shift
out=
prev=
for a in "$@"; do
    [ "$prev" = -o ] && out=$a
    prev=$a
done
case "$out" in
*.gch | *.pch) ;;
*) exec "$ccache" "$@" ;;
esac

rm -f "$out.sum"
"$@" || exit
# The same command, preprocessing only, without its output, dependency and
# PCH-making options.
args=()
skip=0
prev=
for a in "$@"; do
    if [ $skip = 1 ]; then
        skip=0
        prev=$a
        continue
    fi
    case "$a" in
    -o | -MF | -MT | -MQ) skip=1 ;;
    -MD | -MMD | -c) ;;
    -emit-pch) [ "$prev" = -Xclang ] && unset 'args[${#args[@]}-1]' ;;
    *) args+=("$a") ;;
    esac
    prev=$a
done
if { "$1" --version && "${args[@]}" -E -P; } | sha256sum >"$out.sum.tmp"; then
    mv -f "$out.sum.tmp" "$out.sum"
else
    rm -f "$out" "$out.sum.tmp"
    echo "compile_with_cache.sh: could not checksum the precompiled header $out" >&2
    exit 1
fi
