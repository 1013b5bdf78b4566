#!/usr/bin/env bash
# Hosted-mode figures on a private 1920x1080 Xvfb, the show in the root window as a host
# would run it (--root): start-up to the first frame of the first picture, and CPU use
# while idle between transitions. Usage: bench/hosted_bench.sh BUILD_DIR (a Release build
# with -DSCREENSAVER_BENCH=ON). Xvfb has no DPMS extension, so CPU use with the monitor off
# is measured only where the server has one (DISPLAY of a real X server, see below).
set -euo pipefail
build=$(realpath "${1:-build/bench}")
screensaver=$build/src/app/screensaver
ssptool=$build/tools/ssptool/ssptool
first_frame=$build/bench/first_frame
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

if [ -z "${BENCH_DISPLAY:-}" ]; then
  display=""
  for n in 1 2 3 4 5 6 7 8 9; do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
else
  display=$BENCH_DISPLAY  # a server with DPMS, for the monitor-off figure
fi
export DISPLAY=$display
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

ffmpeg -loglevel error -y -f lavfi -i "color=c=red:s=1920x1080" -frames:v 1 -q:v 3 "$work/red.jpg"
ffmpeg -loglevel error -y -f lavfi -i "mandelbrot=size=6000x4000" -frames:v 1 -q:v 3 "$work/big.jpg"
show() {  # name json
  mkdir -p "$work/$1"
  echo "$2" > "$work/$1/show.json"
  "$ssptool" pack "$work/$1/show.json" -o "$work/$1/Show"
  ln -s "$screensaver" "$work/$1/Show"
}
show startup '{"ImageInterval": 30, "PicturePlaylist": [{"Kind": 1, "Path": "red.jpg", "File": "'"$work"'/red.jpg"}]}'
show idle '{"ImageInterval": 60, "ImageEnlargeFit": 1, "TransitionCount": 1, "TransitionStyles": [90],
  "PicturePlaylist": [{"Kind": 1, "Path": "1.jpg", "File": "'"$work"'/big.jpg"}]}'

echo "== hosted start-up: --root to the first transition frame (1920x1080 picture), 7 runs"
times=()
for _ in 1 2 3 4 5 6 7; do
  times+=("$("$first_frame" FF0000 10000 "$work/startup/Show" --root)")
  sleep 0.3
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "hosted start-up ms: median %.1f (min %.1f, max %.1f)\n", a[int((NR+1)/2)], a[1], a[NR]}'

cpu() {  # label seconds
  local t0 t1 hz
  t0=$(awk '{print $14 + $15}' "/proc/$player/stat"); sleep "$2"; t1=$(awk '{print $14 + $15}' "/proc/$player/stat")
  hz=$(getconf CLK_TCK)
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$2" -v l="$1" 'BEGIN {printf "%s: %.2f%% of one core\n", l, 100 * d / hz / s}'
}

echo "== hosted idle: CPU between transitions over 10 s"
"$work/idle/Show" --root &
player=$!
sleep 5
cpu "hosted idle CPU" 10
if xset q 2>/dev/null | grep -q "DPMS is Enabled"; then
  echo "== hosted, monitor off: CPU over 10 s"
  xset dpms force off
  sleep 2
  cpu "hosted CPU, monitor off" 10
  xset dpms force on
else
  echo "hosted CPU, monitor off: not measured (this X server has no DPMS)"
fi
kill "$player"; wait "$player" 2>/dev/null || true
