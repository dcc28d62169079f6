#!/usr/bin/env bash
# scripts/bench --table on outputs made here in the shapes the programs print: the
# shared "ratio | ..." lines (with the console's colour codes around them), a
# program's own "WHAT = RATIO (target <= N)" lines, Google Benchmark's own table
# lines (which are not ratios), and a program that printed no ratio at all.
set -euo pipefail
bench=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
esc=$'\033'

cat >"$dir/gfx_bench.txt" <<OUT
Benchmark                           Time             CPU   Iterations bytes_per_second
${esc}[0;32mOpCopy/480x640/memcpy ${esc}[m${esc}[0;33m 7065 ns 7064 ns ${esc}[m 98735 80.9977G/s
ratio | OpCopy/480x640 / memcpy                            |      7.52 us |      7.06 us |    1.06 | <= 1.50 ok
${esc}[mratio | OpBlend/480x640 / memcpy                     |     37.00 us |      7.16 us |    5.17 | <= 4.00 OVER
(medians of 5 repetitions)
OUT
cat >"$dir/bench_lists.txt" <<OUT
ListFrameAtAFlicksFirstSpeed_median 1.2 ms 1.2 ms 3
${esc}[mListFrameDuringFlings / memcpy of the back buffer = 4.35 (target <= 6)
ListFrameAtAFlicksFirstSpeed / memcpy of the back buffer = 11.83 (target <= 6)
OUT
cat >"$dir/bench_albumflow.txt" <<OUT
AlbumFlowStepFrame/480/640 / memcpy of the back buffer = 36.7; the frame takes 0.29 ms of its 25 ms pace
OUT
cat >"$dir/measure-idle.txt" <<OUT
ratio | presents a second, now-playing view                |         0.00 |            - |       - | <= 1 (the seek text) ok
OUT
: >"$dir/bench_text.txt"

"$bench" --table "$dir" >"$dir/table.txt"
cat >"$dir/expected.txt" <<'OUT'
| program | work | ours | baseline | ratio | goal |
|---|---|---|---|---|---|
| gfx_bench | OpCopy/480x640 / memcpy | 7.52 us | 7.06 us | 1.06 | <= 1.50 ok |
| gfx_bench | OpBlend/480x640 / memcpy | 37.00 us | 7.16 us | 5.17 | <= 4.00 OVER |
| bench_lists | ListFrameDuringFlings / memcpy of the back buffer | - | - | 4.35 | <= 6.00 ok |
| bench_lists | ListFrameAtAFlicksFirstSpeed / memcpy of the back buffer | - | - | 11.83 | <= 6.00 OVER |
| bench_albumflow | AlbumFlowStepFrame/480/640 / memcpy of the back buffer | - | - | 36.70 | - |
| measure-idle | presents a second, now-playing view | 0.00 | - | - | <= 1 (the seek text) ok |
| bench_text | (no ratio printed: see its output) | | | | |
OUT
diff -u "$dir/expected.txt" "$dir/table.txt"
