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
pruefen "Programm, kein Office: Writer und Calc mit Fenstern, deutsch" gleich "$(wahl programm)" \
  "libreoffice-writer libreoffice-calc libreoffice-l10n-de "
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
# Any status whose state is "installed" is an office there (held, or marked for removal but not
# yet removed); one with only its settings left, or never installed, is none.
# status|what the program gets then|what the tests get then
while IFS='|' read -r status programm test; do
  pruefen "LibreOffice mit Fenstern im Status \"$status\", Programm: ${programm:-nichts}" gleich \
    "$(printf 'libreoffice-core %s\nlibreoffice-writer %s\nlibreoffice-calc %s\n' "$status" "$status" "$status" |
      office_pakete_waehlen programm | tr '\n' ' ')" "$programm"
  pruefen "LibreOffice ohne Fenster im Status \"$status\", Tests: ${test:-nichts}" gleich \
    "$(printf 'libreoffice-core-nogui %s\nlibreoffice-writer-nogui %s\nlibreoffice-calc-nogui %s\n' "$status" "$status" "$status" |
      office_pakete_waehlen test | tr '\n' ' ')" "$test"
done <<'FAELLE'
install ok installed||
hold ok installed||
deinstall ok installed||
deinstall ok config-files|libreoffice-writer libreoffice-calc libreoffice-l10n-de |libreoffice-writer-nogui libreoffice-calc-nogui 
unknown ok not-installed|libreoffice-writer libreoffice-calc libreoffice-l10n-de |libreoffice-writer-nogui libreoffice-calc-nogui 
FAELLE
pruefen "Programm, LibreOffice ohne Fenster: ein Hinweis" \
  grep -q "ohne Fenster installiert" <(zeilen libreoffice-core-nogui | office_pakete_waehlen programm 2>&1 >/dev/null)

# --- The whole set-up step: what apt-get is asked to do.
bin="$basis/bin"
mkdir -p "$bin" "$basis/wurzel/scripts"
cp "$VELMOR_ROOT/scripts/packages.txt" "$basis/wurzel/scripts/"
# dpkg-query -W -f=... NAMEN: the line "Paket Status" of each name in $basis/installiert.
cat > "$bin/dpkg-query" <<EOF
#!/bin/sh
shift 2
for p in "\$@"; do grep -m1 "^\$p " "$basis/installiert"; done
exit 0
EOF
cat > "$bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >> "$basis/apt-get.txt"
EOF
chmod +x "$bin/dpkg-query" "$bin/apt-get"

# einrichten ZWECK PAKETE...: pakete_installieren with these packages installed (and every one of
# packages.txt); a package is "Name" (installed) or "Name Status". The packages apt-get was asked
# to install, or "-" when it was not asked.
einrichten() {
  local zweck="$1" p; shift
  { grep -v '^#' "$basis/wurzel/scripts/packages.txt"; printf '%s\n' "$@"; } | while read -r p; do
    case "$p" in *' '*) echo "$p" ;; ?*) echo "$p install ok installed" ;; esac
  done > "$basis/installiert"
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
pruefen "LibreOffice mit Fenstern gehalten (hold): apt-get wird nicht gefragt" gleich \
  "$(einrichten programm 'libreoffice-core hold ok installed' 'libreoffice-writer hold ok installed' \
    'libreoffice-calc hold ok installed')" -
pruefen "LibreOffice ohne Fenster zum Entfernen vorgemerkt, aber da: apt-get wird nicht gefragt" gleich \
  "$(einrichten test 'libreoffice-core-nogui deinstall ok installed' 'libreoffice-writer-nogui deinstall ok installed' \
    'libreoffice-calc-nogui deinstall ok installed')" -
aufruf="$(einrichten programm)"
pruefen "kein Office: run.sh installiert Writer und Calc mit Fenstern und deutschen Texten" \
  grep -q ' libreoffice-writer libreoffice-calc libreoffice-l10n-de$' <<<"$aufruf"
pruefen "kein Office: nie ein Paket entfernt" grep -q -- '--no-remove' <<<"$aufruf"
aufruf="$(einrichten test)"
pruefen "kein Office: test.sh installiert die ohne Fenster" grep -q ' libreoffice-writer-nogui libreoffice-calc-nogui$' <<<"$aufruf"
pruefen "LibreOffice mit Fenstern ohne Calc: nur Calc mit Fenstern, nichts entfernt" \
  grep -q -- '--no-remove libreoffice-calc$' <<<"$(einrichten programm libreoffice-core libreoffice-writer)"

exit "$fehler"
