#!/bin/sh
# Loads a 100,000-entry PLC and M3U playlist with every field and reports time
# and peak memory (aim: under 0.3 s and 60 MB each); hyperfine repeats the
# load when it is installed.
set -eu
bin=${1:-build/release/bench}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin/bench_playlist_load" --make "$dir"
for f in "$dir/list.plc" "$dir/list.m3u"; do
  "$bin/bench_playlist_load" "$f"
done
if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 1 "$bin/bench_playlist_load $dir/list.plc" "$bin/bench_playlist_load $dir/list.m3u"
fi
