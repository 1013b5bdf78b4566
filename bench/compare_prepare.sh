#!/usr/bin/env bash
# Picture preparation against peer tools, measured alternately in one run:
#  1. whole process: `ssptool render` of a 6000x4000 JPEG fitted to 1920x1080 vs
#     `vipsthumbnail -s 1920x1080` of the same file (goal: ratio <= 0.6);
#  2. in process: the prepare_ms that `render --time` reports vs libjpeg-turbo's own tjbench
#     decoding the file at the DCT scale the pipeline picks (goal: ratio <= 1.3);
#  3. peak RSS of the render.
# Usage: bench/compare_prepare.sh [PAIRS]   (default 7 pairs; uses build/pictures-release)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/pictures-release}
pairs=${1:-7}
[ "$pairs" -ge 5 ] || { echo "at least 5 pairs" >&2; exit 1; }

for tool in vipsthumbnail tjbench /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCREENSAVER_BENCH=ON >/dev/null
cmake --build "$build" --target ssptool bench_pictures >/dev/null
ssptool=$build/tools/ssptool/ssptool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/bench_pictures" --make-jpeg "$work/in.jpg" 6000 4000
cat >"$work/show.json" <<JSON
{"Title": "Prepare bench", "ImageEnlargeFit": 1, "PicturePlaylist": [{"File": "$work/in.jpg"}]}
JSON
"$ssptool" pack "$work/show.json" -o "$work/show" >/dev/null

# Wall time of one command in ms (fractional).
run_ms() {
  local start end
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  end=$EPOCHREALTIME
  python3 -c "print(f'{($end - $start) * 1000:.2f}')"
}
median() { python3 -c 'import statistics,sys; print(f"{statistics.median(float(x) for x in sys.argv[1:]):.2f}")' "$@"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }

render=(  "$ssptool" render "$work/show.ssp" --item 0 --screen 1920x1080 -o "$work/out.ppm")
thumb=(vipsthumbnail "$work/in.jpg" -s 1920x1080 -o "$work/thumb.ppm")

# One warm-up each so both read the file from the page cache.
"${render[@]}" >/dev/null
"${thumb[@]}" >/dev/null

render_ms=() thumb_ms=() prepare_ms=()
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    render_ms+=("$(run_ms "${render[@]}")"); thumb_ms+=("$(run_ms "${thumb[@]}")")
  else
    thumb_ms+=("$(run_ms "${thumb[@]}")"); render_ms+=("$(run_ms "${render[@]}")")
  fi
  prepare_ms+=("$("${render[@]}" --time | sed -n 's/^prepare_ms=//p')")
done

render_median=$(median "${render_ms[@]}")
thumb_median=$(median "${thumb_ms[@]}")
prepare_median=$(median "${prepare_ms[@]}")

# tjbench decompresses to the same 32-bit layout the pipeline decodes to; its frame rate
# gives ms per image.
tj_out=$(tjbench "$work/in.jpg" -scale 1/2 -bgrx -benchtime 1 -warmup 0.5 -nowrite 2>&1)
tj_fps=$(printf '%s\n' "$tj_out" | sed -n 's/^Decompress *--> Frame rate: *\([0-9.]*\) fps$/\1/p' | tail -1)
[ -n "$tj_fps" ] || { echo "cannot read tjbench's frame rate:" >&2; printf '%s\n' "$tj_out" >&2; exit 1; }
tj_ms=$(python3 -c "print(f'{1000 / $tj_fps:.2f}')")

rss_kb=$(/usr/bin/time -v "${render[@]}" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p')

echo "pairs: $pairs (6000x4000 JPEG, fitted to 1920x1080)"
echo "render_ms_median=$render_median vipsthumbnail_ms_median=$thumb_median ratio=$(ratio "$render_median" "$thumb_median") (goal <= 0.6)"
echo "prepare_ms_median=$prepare_median tjbench_scale_1/2_ms=$tj_ms ratio=$(ratio "$prepare_median" "$tj_ms") (goal <= 1.3)"
echo "render_peak_rss_kb=$rss_kb"
