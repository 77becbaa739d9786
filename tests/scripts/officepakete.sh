#!/usr/bin/env bash
# The office that the set-up of scripts/lib.sh installs: an office already there is kept (never
# removed, never swapped for the other kind), the program gets one that shows its windows, the
# tests may make do with one without. dpkg-query and apt-get are stand-ins on the PATH.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

source "$(dirname "$0")/pruefen.sh"
gleich() { [ "$1" = "$2" ] || { echo "  erwartet: $2" >&2; echo "  erhalten: $1" >&2; return 1; }; }

basis="$(mktemp -d /tmp/velmor-office.XXXXXX)"
trap 'rm -rf "$basis"' EXIT

# --- The choice alone, from what dpkg-query reports.
zeilen() { local p; for p in "$@"; do echo "$p install ok installed"; done; }
wahl() { local zweck="$1"; shift; zeilen "$@" | office_pakete_waehlen "$zweck" 2>/dev/null | tr '\n' ' '; }
pruefen "Programm, kein Office: Writer und Calc mit Fenstern" gleich "$(wahl programm)" "libreoffice-writer libreoffice-calc "
pruefen "Tests, kein Office: die ohne Fenster" gleich "$(wahl test)" "libreoffice-writer-nogui libreoffice-calc-nogui "
for zweck in programm test; do
  pruefen "$zweck, LibreOffice mit Fenstern ganz da: nichts" \
    gleich "$(wahl $zweck libreoffice-core libreoffice-writer libreoffice-calc)" ""
  pruefen "$zweck, LibreOffice mit Fenstern ohne Calc: nur Calc mit Fenstern" \
    gleich "$(wahl $zweck libreoffice-core libreoffice-writer)" "libreoffice-calc "
  pruefen "$zweck, LibreOffice ohne Fenster ganz da: nichts" \
    gleich "$(wahl $zweck libreoffice-core-nogui libreoffice-writer-nogui libreoffice-calc-nogui)" ""
  pruefen "$zweck, LibreOffice ohne Fenster ohne Writer: nur Writer ohne Fenster" \
    gleich "$(wahl $zweck libreoffice-core-nogui libreoffice-calc-nogui)" "libreoffice-writer-nogui "
done
pruefen "ein entferntes Paket (nur noch Einstellungen) zählt nicht" gleich \
  "$(printf 'libreoffice-core deinstall ok config-files\n' | office_pakete_waehlen programm | tr '\n' ' ')" \
  "libreoffice-writer libreoffice-calc "
pruefen "Programm, LibreOffice ohne Fenster: ein Hinweis" \
  grep -q "ohne Fenster installiert" <(zeilen libreoffice-core-nogui | office_pakete_waehlen programm 2>&1 >/dev/null)

# --- The whole set-up step: what apt-get is asked to do.
bin="$basis/bin"
mkdir -p "$bin" "$basis/wurzel/scripts"
cp "$VELMOR_ROOT/scripts/packages.txt" "$basis/wurzel/scripts/"
# dpkg-query -W -f=... NAMEN: a line for each name in $basis/installiert, as dpkg-query gives them.
cat > "$bin/dpkg-query" <<EOF
#!/bin/sh
shift 2
for p in "\$@"; do grep -qxF "\$p" "$basis/installiert" && echo "\$p install ok installed"; done
exit 0
EOF
cat > "$bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >> "$basis/apt-get.txt"
EOF
chmod +x "$bin/dpkg-query" "$bin/apt-get"

# einrichten ZWECK PAKETE...: pakete_installieren with these packages installed (and every one of
# packages.txt); the packages apt-get was asked to install, or "-" when it was not asked.
einrichten() {
  local zweck="$1"; shift
  { grep -v '^#' "$basis/wurzel/scripts/packages.txt"; printf '%s\n' "$@"; } > "$basis/installiert"
  rm -f "$basis/apt-get.txt" "$basis/wurzel/build/pakete-geprueft.txt"
  (
    PATH="$bin:$PATH"
    VELMOR_ROOT="$basis/wurzel"
    als_root() { "$@"; }
    pakete_installieren "$zweck" >/dev/null 2>&1
  ) || return 1
  if [ -f "$basis/apt-get.txt" ]; then grep '^install ' "$basis/apt-get.txt"; else echo -; fi
}

pruefen "LibreOffice mit Fenstern da: apt-get wird nicht gefragt" \
  gleich "$(einrichten programm libreoffice-core libreoffice-writer libreoffice-calc)" -
pruefen "LibreOffice mit Fenstern da, Tests: apt-get wird nicht gefragt" \
  gleich "$(einrichten test libreoffice-core libreoffice-writer libreoffice-calc)" -
pruefen "LibreOffice ohne Fenster da: apt-get wird nicht gefragt" \
  gleich "$(einrichten programm libreoffice-core-nogui libreoffice-writer-nogui libreoffice-calc-nogui)" -
aufruf="$(einrichten programm)"
pruefen "kein Office: run.sh installiert Writer und Calc mit Fenstern" grep -q ' libreoffice-writer libreoffice-calc$' <<<"$aufruf"
pruefen "kein Office: nie ein Paket entfernt" grep -q -- '--no-remove' <<<"$aufruf"
aufruf="$(einrichten test)"
pruefen "kein Office: test.sh installiert die ohne Fenster" grep -q ' libreoffice-writer-nogui libreoffice-calc-nogui$' <<<"$aufruf"
pruefen "LibreOffice mit Fenstern ohne Calc: nur Calc mit Fenstern, nichts entfernt" \
  grep -q -- '--no-remove libreoffice-calc$' <<<"$(einrichten programm libreoffice-core libreoffice-writer)"

exit "$fehler"
