#!/usr/bin/env bash
# The compiler launcher: compile_with_cache.sh <ccache> <compiler> <arguments>...
#
# Every file but clang's precompiled header (below) is compiled through the
# compiler cache. A precompiled header (output *.gch or *.pch) records the
# folder it was made in, so the cache's hash of it would differ between clones
# and every file that uses it would miss in a clone in another folder. Beside
# it "<header>.sum" is written: a checksum of what went into it (the
# compiler's version and the header's preprocessed text, which holds no path).
# The cache hashes that file in its place (CCACHE_PCH_EXTSUM=1). Should the
# checksum fail, the header is removed and the compile fails, so that no stale
# checksum ever stands for a new header.
#
# GCC's header (*.gch) is itself taken from the cache when it is there: made
# in one folder it serves any other (the folder appears in it only as the
# place a message would name; the objects made with it are the same byte for
# byte). Clang's (*.pch) records the paths of the files it was made from and
# checks them when it is read, so it is always made here.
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
case "$out" in
*.gch) "$ccache" "$@" || exit ;;
*) "$@" || exit ;;
esac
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
