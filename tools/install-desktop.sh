#!/usr/bin/env bash
# Puts the program in the desktop's menu for this user: a .desktop entry and
# its icon in the XDG folders ($XDG_DATA_HOME, else ~/.local/share). The
# entry starts the program on one data folder.
#   tools/install-desktop.sh [DATA_DIR]   # default: demo/ in the checkout
#   tools/install-desktop.sh --remove     # takes entry and icon away again
# The program is the Release build of tools/start.sh (built when missing);
# DRAV_BIN names another one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
share=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$share/applications/drav-marvesto.desktop
icon=$share/icons/hicolor/scalable/apps/drav-marvesto.svg

refresh() {
  command -v update-desktop-database >/dev/null && update-desktop-database -q "$share/applications" || true
  command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$share/icons/hicolor" || true
}

if [ "${1:-}" = "--remove" ]; then
  rm -f "$entry" "$icon"
  refresh
  echo "Rimossi $entry e $icon"
  exit 0
fi

data=$(realpath -m "${1:-$root/demo}")
prog=${DRAV_BIN:-$root/build/release/shell/drav}
admin=$(dirname "$(dirname "$prog")")/tools/drav-admin
if [ -z "${DRAV_BIN:-}" ] && { [ ! -x "$prog" ] || [ ! -x "$admin" ]; }; then
  bash "$root/tools/setup.sh"
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDRAV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$root/build/release" --target drav drav-admin
fi
prog=$(realpath -m "$prog")
if [ -z "${1:-}" ] && ! compgen -G "$data/*.[Dd][Bb][Ff]" >/dev/null && [ -x "$admin" ]; then
  echo "Creo l'ufficio di prova in $data (drav-admin demo)."
  "$admin" demo "$data"
fi

# One argument of the Exec key: in double quotes, with \ " ` $ escaped, and
# % doubled (the entry's field codes begin with %).
quote() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//\`/\\\`}
  s=${s//\$/\\\$}
  s=${s//%/%%}
  printf '"%s"' "$s"
}

mkdir -p "$(dirname "$entry")" "$(dirname "$icon")" "$data"
install -m 644 "$root/resources/shell/ICONA.svg" "$icon"
tmp=$(mktemp "$entry.XXXXXX")
cat >"$tmp" <<EOF
[Desktop Entry]
Type=Application
Version=1.0
Name=DRAV - Marvesto
GenericName=Gestione corse pony express
Comment=Clienti, corse, pony e fatture dell'ufficio spedizioni
Exec=$(quote "$prog") --data $(quote "$data")
Icon=drav-marvesto
Terminal=false
Categories=Office;
StartupWMClass=drav
EOF
chmod 644 "$tmp"
mv "$tmp" "$entry"
refresh
echo "Installati $entry e $icon: il programma parte sulla cartella $data"
