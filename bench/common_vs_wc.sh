#!/usr/bin/env bash
# Loads a 20 MB UTF-16 text file into the string list and the INI store
# (common_bench) and times `wc -l` on the same file beside it.
#   bench/common_vs_wc.sh [build-dir]     (default: build/release, built with RUVO_BUILD_BENCH=ON)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
BENCH="$BUILD/bench/common_bench"
if [ ! -x "$BENCH" ]; then
    cmake --preset release -B "$BUILD" -DRUVO_BUILD_BENCH=ON >/dev/null
    cmake --build "$BUILD" --target common_bench
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ruvo-bench-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
FILE="$WORK/lines.ini"
# INI-shaped lines, a section every 64 lines, UTF-16 LE with its mark.
/usr/bin/python3 - "$FILE" <<'PY'
import sys
parts, size, line = [], 0, 0
while size < 20 * 1024 * 1024:
    if line % 64 == 0:
        s = "[Section%d]\r\n" % (line // 64)
    else:
        s = "Key%d=/home/user/Музыка/Artist - Title %d.mp3\r\n" % (line, line * 7)
    parts.append(s)
    size += 2 * len(s)
    line += 1
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xfe" + "".join(parts).encode("utf-16-le"))
PY
echo "file: $(stat -c %s "$FILE") bytes, $(wc -l < "$FILE") lines"

RUVO_BENCH_FILE="$FILE" "$BENCH" --benchmark_format=console

if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 3 --runs 30 --style basic "wc -l $FILE"
else
    start=$(date +%s%N)
    for _ in $(seq 20); do wc -l "$FILE" >/dev/null; done
    echo "wc -l: $(( ($(date +%s%N) - start) / 20000 )) us per run"
fi
