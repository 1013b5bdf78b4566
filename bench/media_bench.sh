#!/usr/bin/env bash
# Media figures on a private 1920x1080 Xvfb, each against standalone mpv in the same run:
# the scheduler's tick to the first frame of a 1080p clip, CPU while that clip plays full
# screen, whether a picture-only show ever maps libmpv, and peak resident memory of a show
# alternating clips and 24-megapixel pictures for two minutes.
# Usage: bench/media_bench.sh BUILD_DIR (a Release build with screensaver and ssptool).
set -euo pipefail
build=$(realpath "${1:-build/release}")
screensaver=$build/src/app/screensaver
ssptool=$build/tools/ssptool/ssptool
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 "$here/first_frame.c" -lX11 -o "$work/first_frame"
first_frame=$work/first_frame

display=""
for n in 1 2 3 4 5 6 7 8 9; do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display XDG_RUNTIME_DIR=$work/runtime SCREENSAVER_MPV_VO=x11 SCREENSAVER_MPV_AO=null
mkdir -m 700 "$XDG_RUNTIME_DIR"
mpv_cmd=(/usr/bin/mpv --no-config --vo=x11 --ao=null --geometry=+0+0 --really-quiet)

ffmpeg -loglevel error -y -f lavfi -i "color=c=red:s=1920x1080:r=30:d=20" -f lavfi -i "sine=duration=20" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$work/red.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" -f lavfi -i "sine=duration=20" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$work/moving.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=8" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/short.mpg.mp4"
ffmpeg -loglevel error -y -f lavfi -i "mandelbrot=size=6000x4000" -frames:v 1 -q:v 3 "$work/big1.jpg"
ffmpeg -loglevel error -y -f lavfi -i "smptehdbars=size=6000x4000" -frames:v 1 -q:v 3 "$work/big2.jpg"
ffmpeg -loglevel error -y -f lavfi -i "color=c=green:s=1920x1080" -frames:v 1 "$work/green.jpg"

show() {  # name json
  mkdir -p "$work/$1"
  echo "$2" > "$work/$1/show.json"
  "$ssptool" pack "$work/$1/show.json" -o "$work/$1/Show"
  ln -s "$screensaver" "$work/$1/Show"
}
item() { echo '{"Kind": '"$1"', "Path": "'"$2"'", "StoreOffset": -1}'; }
# Blue background: its first paint is the moment the form is shown, 1 ms before the first tick.
show clip '{"BackgroundMode": 0, "BackgroundColor": 16711680, "MovieDisplaySize": 6,
  "PicturePlaylist": ['"$(item 3 "$work/red.mp4")"']}'
show moving '{"MovieDisplaySize": 6, "PicturePlaylist": ['"$(item 3 "$work/moving.mp4")"']}'
show pictures '{"ImageInterval": 30, "PicturePlaylist": ['"$(item 1 "$work/green.jpg")"']}'
show mixed '{"ImageInterval": 2, "ImageEnlargeFit": 1, "MovieDisplaySize": 6, "TransitionCount": 1,
  "TransitionStyles": [1], "PicturePlaylist": ['"$(item 3 "$work/short.mpg.mp4"), $(item 1 "$work/big1.jpg"),
  $(item 3 "$work/short.mpg.mp4"), $(item 1 "$work/big2.jpg")"']}'

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "== tick to the first frame of a 1080p H.264 clip, 5 runs each (median ms)"
shown=(); video=(); standalone=()
for _ in 1 2 3 4 5; do
  shown+=("$("$first_frame" 0000FF 10000 "$work/clip/Show" /s)"); sleep 0.3
  video+=("$("$first_frame" FF0000 10000 "$work/clip/Show" /s)"); sleep 0.3
  standalone+=("$("$first_frame" FF0000 10000 "${mpv_cmd[@]}" "$work/red.mp4")"); sleep 0.3
done
s=$(printf '%s\n' "${shown[@]}" | median); v=$(printf '%s\n' "${video[@]}" | median)
m=$(printf '%s\n' "${standalone[@]}" | median)
awk -v s="$s" -v v="$v" -v m="$m" 'BEGIN {
  printf "player shown %.1f, first video frame %.1f: tick to frame %.1f ms\n", s, v, v - s
  printf "standalone mpv, start to frame %.1f ms; ratio %.2f (goal <= 1.0)\n", m, (v - s) / m }'

cpu() {  # pid: percent of one core over 10 s, from 3 s in
  sleep 3
  local t0 t1; t0=$(awk '{print $14 + $15}' "/proc/$1/stat"); sleep 10; t1=$(awk '{print $14 + $15}' "/proc/$1/stat")
  awk -v d=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", 100 * d / hz / 10}'
}
echo "== CPU while a 1080p H.264 clip plays full screen (vo=x11)"
"$work/moving/Show" /s & player=$!
ours=$(cpu $player); kill $player; wait $player 2>/dev/null || true
"${mpv_cmd[@]}" "$work/moving.mp4" & player=$!
theirs=$(cpu $player); kill $player; wait $player 2>/dev/null || true
awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "player %.1f%%, standalone mpv %.1f%% of one core: ratio %.2f (goal <= 1.1)\n", a, b, a / b}'

echo "== picture-only show: libmpv mapped?"
"$work/pictures/Show" /s & player=$!
sleep 3
if grep -q libmpv "/proc/$player/maps"; then echo "libmpv mapped: yes"; else echo "libmpv mapped: no"; fi
kill $player; wait $player 2>/dev/null || true
frames=()
for _ in 1 2 3 4 5; do frames+=("$("$first_frame" 00FF00 10000 "$work/pictures/Show" /s)"); sleep 0.3; done
echo "start-up to the first picture frame: median $(printf '%s\n' "${frames[@]}" | median) ms"

echo "== resident memory: clips and 24-megapixel pictures alternating for 120 s (MB every 20 s)"
"$work/mixed/Show" /s & player=$!
line=""
for _ in 1 2 3 4 5 6; do
  sleep 20
  line="$line $(awk '/VmRSS/ {printf "%d", $2 / 1024}' "/proc/$player/status")"
done
peak=$(awk '/VmHWM/ {printf "%d", $2 / 1024}' "/proc/$player/status")
kill $player; wait $player 2>/dev/null || true
echo "RSS:$line; peak $peak MB (goal <= 250)"
