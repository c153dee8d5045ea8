#!/bin/sh
# ruvo playlist cat on the same 100,000-entry list as PLS, M3U and XSPF, side
# by side (aim: the PLS under 0.5 s). Usage: bench/playlist_cat.sh BUILD_DIR
set -eu
build=${1:-build/release}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/bench_playlist_load" --make "$dir"
hyperfine --warmup 1 \
  "$build/bin/ruvo playlist cat $dir/list.m3u > /dev/null" \
  "$build/bin/ruvo playlist cat $dir/list.pls > /dev/null" \
  "$build/bin/ruvo playlist cat $dir/list.xspf > /dev/null"
