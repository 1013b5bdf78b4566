#!/usr/bin/env bash
# Start-up to the first frame of a 24-megapixel JPEG on a private 1920x1080 Xvfb, in one
# run against feh -F (same file, same screen) and against libjpeg-turbo's own decode time
# of that file at the DCT scale the player uses (tjbench); then a show with a 24-megapixel
# background picture (time to the first frame, peak memory) and the CPU a show takes that
# has nothing it can present. Usage: bench/first_frame_compare.sh BUILD_DIR (a Release
# build with -DSCREENSAVER_BENCH=ON). Needs Xvfb, ffmpeg, feh and tjbench (scripts/setup).
set -euo pipefail
build=$(realpath "${1:-build/bench}")
screensaver=$build/src/app/screensaver
ssptool=$build/tools/ssptool/ssptool
first_frame=$build/bench/first_frame
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

display=""
for n in 20 21 22 23 24 25 26 27 28 29; do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A detailed photo-sized picture (so the decode costs what a photo's does) with a red
# centre, which the probe waits for.
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=6000x4000" \
  -vf "drawbox=x=2400:y=1600:w=1200:h=800:color=red:t=fill" -frames:v 1 -q:v 2 "$work/big.jpg"
ffmpeg -loglevel error -y -f lavfi -i "color=c=red:s=640x480" -frames:v 1 -q:v 2 "$work/small.jpg"

show() {  # name json
  mkdir -p "$work/$1"
  echo "$2" > "$work/$1/show.json"
  "$ssptool" pack "$work/$1/show.json" -o "$work/$1/Show"
  ln -s "$screensaver" "$work/$1/Show"
}
show first '{"ImageInterval": 30, "ImageEnlargeFit": 1,
  "PicturePlaylist": [{"Kind": 1, "Path": "big.jpg", "File": "'"$work"'/big.jpg"}]}'
ffmpeg -loglevel error -y -f lavfi -i "color=c=red:s=64x48" -frames:v 1 -q:v 2 "$work/tiny.jpg"
show floor '{"ImageInterval": 30, "PicturePlaylist": [{"Kind": 1, "Path": "tiny.jpg", "File": "'"$work"'/tiny.jpg"}]}'
show background '{"ImageInterval": 30, "BackgroundMode": 2, "BackgroundPicture": "'"$work"'/big.jpg",
  "BackgroundPictureOffset": -1, "BackgroundPictureMode": 0,
  "PicturePlaylist": [{"Kind": 1, "Path": "small.jpg", "File": "'"$work"'/small.jpg"}]}'
show nothing '{"PicturePlaylist": [{"Kind": 3, "Path": "a.mpg"}, {"Kind": 5, "Path": "b.swf"},
  {"Kind": 1, "Path": "'"$work"'/broken.jpg"}]}'
head -c 5000 /dev/urandom > "$work/broken.jpg"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
first_frames() {  # command...
  for _ in $(seq "$runs"); do "$first_frame" FF0000 15000 "$@"; sleep 0.3; done | median
}

echo "== first frame of a 6000x4000 JPEG fitted to 1920x1080, median of $runs runs"
player=$(first_frames "$work/first/Show" /s)
floor=$(first_frames "$work/floor/Show" /s)
feh=$(first_frames "$(command -v feh)" -F -Y "$work/big.jpg")
# The player fits 6000x4000 into 1620x1080, which it decodes at 1/2 (3000x2000).
tj=$(tjbench "$work/big.jpg" -scale 1/2 -benchtime 3 -warmup 1 -quiet 2>/dev/null |
  awk '$1 == "BGR" {print $NF; exit}')
decode=$(awk -v mp="$tj" 'BEGIN {printf "%.1f", 6000 * 4000 / 1e6 / mp * 1000}')
echo "player: $player ms   feh -F: $feh ms   tjbench decode at 1/2: $decode ms ($tj Mpixels/s)"
echo "player with a 64x48 picture instead (start-up without the decode): $floor ms"
awk -v p="$player" -v f="$feh" -v d="$decode" -v z="$floor" \
  'BEGIN {printf "ratio to feh: %.2f   ratio to the decode alone: %.2f   (player less start-up) / decode: %.2f\n",
          p / f, p / d, (p - z) / d}'

echo "== a 6000x4000 background picture stretched to 1920x1080"
echo "first frame (a small picture over it): $(first_frames "$work/background/Show" /s) ms"
"$work/background/Show" /s &
pid=$!
sleep 4
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "peak resident memory: $((peak / 1024)) MB"

echo "== a show with nothing it can present (no video or Flash control, a broken picture), 10 s"
SCREENSAVER_NO_CONTROLS=flash,real,wmp "$work/nothing/Show" /s &
pid=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); sleep 10; t1=$(ticks)
kill "$pid"; wait "$pid" 2>/dev/null || true
awk -v d=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "CPU: %.2f%% of one core\n", 100 * d / hz / 10}'
