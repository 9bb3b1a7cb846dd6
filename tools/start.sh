#!/usr/bin/env bash
# Sets everything up and starts the program on a data folder:
#   tools/start.sh [DATA_DIR] [more drav options]
# Without DATA_DIR the program starts on demo/ in the checkout (git-ignored),
# an invented office that drav-admin demo makes the first time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
data=${1:-}
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDRAV_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target drav drav-admin
if [ -z "$data" ]; then
  data=$root/demo
  if ! compgen -G "$data/*.[Dd][Bb][Ff]" >/dev/null; then
    echo "Prima partenza: creo l'ufficio di prova in $data (drav-admin demo)."
    echo "Le corse di oggi sono disposte attorno all'ora attuale; per un ufficio nuovo"
    echo "in un altro giorno basta cancellare la cartella demo/."
    "$root/build/release/tools/drav-admin" demo "$data"
  fi
fi
mkdir -p "$data"
exec "$root/build/release/shell/drav" --data "$data" "$@"
