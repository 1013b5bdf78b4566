#!/usr/bin/env bash
# Whole-player figures on a private 1920x1080 Xvfb: start-up to the first transition
# frame, CPU use while idle between transitions, and peak resident memory while playing a
# show of 24-megapixel JPEGs. Usage: bench/player_bench.sh BUILD_DIR (a Release build with
# -DSCREENSAVER_BENCH=ON).
set -euo pipefail
build=$(realpath "${1:-build/bench}")
screensaver=$build/src/app/screensaver
ssptool=$build/tools/ssptool/ssptool
first_frame=$build/bench/first_frame
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

display=""
for n in 1 2 3 4 5 6 7 8 9; do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

picture() {  # file source-filter
  ffmpeg -loglevel error -y -f lavfi -i "$2" -frames:v 1 -q:v 3 "$1"
}
show() {  # name json
  mkdir -p "$work/$1"
  echo "$2" > "$work/$1/show.json"
  "$ssptool" pack "$work/$1/show.json" -o "$work/$1/Show"
  ln -s "$screensaver" "$work/$1/Show"
}

picture "$work/red.jpg" "color=c=red:s=1920x1080"
picture "$work/big1.jpg" "mandelbrot=size=6000x4000"
picture "$work/big2.jpg" "testsrc2=size=6000x4000"
picture "$work/big3.jpg" "smptehdbars=size=6000x4000"

show startup '{"ImageInterval": 30, "PicturePlaylist": [{"Kind": 1, "Path": "red.jpg", "File": "'"$work"'/red.jpg"}]}'
show big '{"ImageInterval": 2, "ImageEnlargeFit": 1, "TransitionCount": 3, "TransitionStyles": [1, 40, 90],
  "PicturePlaylist": [
    {"Kind": 1, "Path": "1.jpg", "File": "'"$work"'/big1.jpg"},
    {"Kind": 1, "Path": "2.jpg", "File": "'"$work"'/big2.jpg"},
    {"Kind": 1, "Path": "3.jpg", "File": "'"$work"'/big3.jpg"}]}'
show idle '{"ImageInterval": 60, "ImageEnlargeFit": 1, "TransitionCount": 1, "TransitionStyles": [90],
  "PicturePlaylist": [{"Kind": 1, "Path": "1.jpg", "File": "'"$work"'/big1.jpg"}]}'

echo "== start-up: /s to the first transition frame (1920x1080 picture), 7 runs"
times=()
for _ in 1 2 3 4 5 6 7; do
  times+=("$("$first_frame" FF0000 10000 "$work/startup/Show" /s)")
  sleep 0.3
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "start-up ms: median %.1f (min %.1f, max %.1f)\n", a[int((NR+1)/2)], a[1], a[NR]}'

echo "== peak resident memory: 24-megapixel JPEGs at 1920x1080, 20 s of playing"
"$work/big/Show" /s &
player=$!
sleep 20
peak=$(awk '/VmHWM/ {print $2}' "/proc/$player/status")
kill "$player"; wait "$player" 2>/dev/null || true
echo "peak RSS: $((peak / 1024)) MB"

echo "== idle: CPU between transitions over 10 s"
"$work/idle/Show" /s &
player=$!
sleep 5
ticks() { awk '{print $14 + $15}' "/proc/$player/stat"; }
t0=$(ticks); sleep 10; t1=$(ticks)
kill "$player"; wait "$player" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v d=$((t1 - t0)) -v hz="$hz" 'BEGIN {printf "idle CPU: %.2f%% of one core\n", 100 * d / hz / 10}'
