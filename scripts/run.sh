#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), installs it into a folder that
# survives a rebuild and starts it. Without a server in config.ini it first
# sets up a private MariaDB server for this user.
set -euo pipefail
case "$0" in */*) source "${0%/*}/lib.sh" ;; *) source ./lib.sh ;; esac
cd "$VELMOR_ROOT"

pakete_installieren programm
bauen_programm

basis="${XDG_DATA_HOME:-$HOME/.local/share}/velmor"
programm="$basis/programm"
# The folder holds the private server's data and socket, config.ini and the first password: yours alone.
[ -d "$basis" ] || mkdir -p -m 700 "$basis"
chmod 700 "$basis"
[ -d "$programm" ] || mkdir -p "$programm"
# Copied only when it changed (-C): a start with nothing rebuilt copies nothing.
install -C -m 755 "$VELMOR_PROGRAMMBAU/src/velmor" "$programm/velmor"
ini="$programm/config.ini"
# config.ini holds the scrambled database password.
[ -f "$ini" ] && chmod 600 "$ini"

daten="$basis/mariadb"
sock="$basis/mysql.sock"
aenderungen="$VELMOR_ROOT/db/aenderungen"
{ IFS= read -r server; IFS= read -r datenbank; IFS= read -r ini_konto; } < <(ini_sql_werte "$ini")
datenbank="${datenbank:-velmor}"

if [ -z "$server" ]; then
  private_datenbank_einrichten "$daten" "$sock" "$programm" "$basis/erstes-kennwort.txt" "$aenderungen" \
    "$VELMOR_PROGRAMMBAU/tools/velmor-einrichtung"
elif [ "$server" = "$sock" ]; then
  privaten_server_pruefen "$daten" "$sock" "$ini_konto" "$datenbank" "$aenderungen"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Keine Anzeige gefunden: Velmor läuft unter xvfb-run."
  exec xvfb-run -a "$programm/velmor" "$@"
fi
exec "$programm/velmor" "$@"
