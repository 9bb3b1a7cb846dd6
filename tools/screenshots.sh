#!/usr/bin/env bash
# The pictures of the README: the program on a fresh demo office, on a
# virtual display (Xvfb, with the small window manager openbox so that the
# main window is maximized and the forms have their frames), driven by the
# program's own script driver with its clock fixed.
#   tools/screenshots.sh [OUT_DIR]        # default: docs/images
# Writes principale.png (the main window), corse.png (the runs board),
# scheda-corsa.png (a run card), clienti.png (the clients screen) and
# fattura.png (the first page of a printed invoice).
#
# The packages it needs beyond those of tools/setup.sh are installed here,
# so that the set-up of every machine stays lean. DRAV_BUILD names a build
# folder to take drav and drav-admin from (default: the Release build of
# tools/start.sh, built when needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/images}")
clock="2026-03-05 10:40"
size=1280x800

packages=(xvfb openbox python3)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q </dev/null
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

build=${DRAV_BUILD:-}
if [ -z "$build" ]; then
  bash "$root/tools/setup.sh"
  build=$root/build/release
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDRAV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target drav drav-admin
fi
drav=$build/shell/drav
admin=$build/tools/drav-admin

work=$(mktemp -d "${TMPDIR:-/tmp}/drav-shots-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$admin" demo "$work/data" --clock "$clock"
cp -a "$work/data" "$work/pristine"

# A free display number, the virtual screen written to a file as it is
# drawn (-fbdir), and the window manager on it.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
  display=$((display + 1))
done
mkdir -p "$work/fb"
Xvfb ":$display" -screen 0 "${size}x24" -fbdir "$work/fb" -nolisten tcp -nocursor >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
DISPLAY=":$display" openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The screen file (XWD) as a PNG, with nothing but the standard library.
cat >"$work/xwd2png.py" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
for order in ('>', '<'):
    h = struct.unpack(order + '25I', data[:100])
    if h[1] == 7:
        break
else:
    sys.exit('not an XWD file')
hsize, fmt, w, hgt, byte_order, bpp, bpl = h[0], h[2], h[4], h[5], h[7], h[11], h[12]
masks, ncolors = h[14:17], h[19]
if fmt != 2 or bpp != 32:
    sys.exit('only 32-bit screens are read')
pix = data[hsize + 12 * ncolors:]
# where red, green and blue lie within a pixel's four bytes
pos = [((m & -m).bit_length() - 1) // 8 for m in masks]
if byte_order != 0:
    pos = [3 - p for p in pos]
raw = bytearray()
for y in range(hgt):
    row = pix[y * bpl: y * bpl + 4 * w]
    line = bytearray(3 * w)
    for k in range(3):
        line[k::3] = row[pos[k]::4]
    raw += b'\0' + line
def chunk(tag, body):
    return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, hgt, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
PY

# Every start on the demo office shows the overdue invoice and then the
# suspended runs; the pictures begin once both are closed.
invoices=$(( $("$admin" dump "$work/pristine" FATTURE | wc -l) - 1 ))
suspended=$(( $("$admin" dump "$work/pristine" CORSE --tag SOSPESI --from S --to S | wc -l) - 1 ))
start_lists="expect-title Fatture scadute - 1 di $invoices
press 201
expect-title Sospesi - $suspended di $suspended
press 201
expect-title DRAV - Marvesto"

# shot NAME STEPS [PREFIX]: runs the steps (after PREFIX, by default the
# closing of the start lists) on a copy of the office, then holds the
# screen with a step that never holds; the driver gives up on it after 30
# seconds, naming its line. A frame of that wait is the picture.
shot() {
  local name=$1 steps=$2 prefix=${3-$start_lists}
  rm -rf "$work/data" && cp -a "$work/pristine" "$work/data"
  printf '%s\n%s\nexpect-title (attesa della fotografia)\n' "$prefix" "$steps" >"$work/$name.txt"
  local last
  last=$(wc -l <"$work/$name.txt")
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    "$drav" --data "$work/data" --clock "$clock" --script "$work/$name.txt" \
    >"$work/$name.out" 2>"$work/$name.err" &
  local pid=$! i=0
  pids+=("$pid")
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    i=$((i + 1))
    cp "$work/fb/Xvfb_screen0" "$work/frame-$i.xwd"
    rm -f "$work/frame-$((i - 8)).xwd"
  done
  wait "$pid" || true
  if ! grep -q "script line $last:" "$work/$name.err"; then
    echo "screenshots: $name: the script stopped early:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  # Five seconds before the end the screen had been still for 25 seconds.
  python3 "$work/xwd2png.py" "$work/frame-$((i - 5)).xwd" "$out/$name.png"
  rm -f "$work"/frame-*.xwd
  echo "$out/$name.png"
}

mkdir -p "$out"
# The main window as the office opens it, with the overdue invoice listed.
shot principale "expect-title Fatture scadute - 1 di $invoices" ''

shot corse 'menu Modifica/Corse...'
# The run still waiting for a courier: the tenth of the day.
shot scheda-corsa 'menu Modifica/Corse...
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
press 203'
shot clienti 'menu Modifica/Clienti...'

# The invoice is printed to PDF without a display; its first page becomes
# the picture.
rm -rf "$work/data" && cp -a "$work/pristine" "$work/data"
printf '%s\n%s\n' "$start_lists" 'menu Modifica/Fatture...
press 203
press 203
expect-title Copie
press 201
save-pdf fattura.pdf
close-preview
key Escape
key Escape
expect-title DRAV - Marvesto
quit' >"$work/fattura.txt"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$drav" --data "$work/data" --clock "$clock" --script "$work/fattura.txt" >"$work/fattura.out" 2>&1 || {
  cat "$work/fattura.out" >&2
  exit 1
}
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$work/data/fattura.pdf" "$out/fattura"
echo "$out/fattura.png"
