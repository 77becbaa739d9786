#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), installs it into a folder that
# survives a rebuild and starts it. Without a server in config.ini it first
# sets up a private MariaDB server for this user.
set -euo pipefail
case "$0" in */*) source "${0%/*}/lib.sh" ;; *) source ./lib.sh ;; esac
cd "$VELMOR_ROOT"

pakete_installieren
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

# Server, Datenbankname and User of section SQL, one per line, in one pass (sections and keys
# without regard to letter case; a missing key gives an empty line).
ini_werte() {
  [ -f "$ini" ] || { printf '\n\n\n'; return 0; }
  awk '
    /^[ \t]*\[/ { sek = tolower($0); gsub(/^[ \t]*\[|\][ \t\r]*$/, "", sek); next }
    sek == "sql" { i = index($0, "="); if (i > 0) { key = tolower(substr($0, 1, i - 1)); gsub(/^[ \t]+|[ \t]+$/, "", key);
      v = substr($0, i + 1); sub(/\r$/, "", v); if (!(key in w)) w[key] = v } }
    END { print w["server"]; print w["datenbankname"]; print w["user"] }' "$ini"
}

daten="$basis/mariadb"
sock="$basis/mysql.sock"
aenderungen="$VELMOR_ROOT/db/aenderungen"
{ IFS= read -r server; IFS= read -r datenbank; IFS= read -r ini_konto; } < <(ini_werte)
datenbank="${datenbank:-velmor}"

if [ -z "$server" ]; then
  privaten_server_bereitstellen "$daten" "$sock"
  if ! admin_sql "$sock" -e 'USE velmor' >/dev/null 2>&1; then
    echo "Lege die Datenbank velmor an ..."
    # The program's account must not be the one of your login (that one administers the server).
    konto=velmor
    [ "$(id -un)" = "$konto" ] && konto=velmor_programm
    dbkennwort="$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
    admin_sql "$sock" <<SQL
CREATE DATABASE velmor CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS '$konto'@'localhost' IDENTIFIED BY '$dbkennwort';
ALTER USER '$konto'@'localhost' IDENTIFIED BY '$dbkennwort';
GRANT SELECT, INSERT, UPDATE, DELETE ON velmor.* TO '$konto'@'localhost';
SQL
    programmkonto_beschraenken "$sock" "$konto" velmor
    admin_sql "$sock" --default-character-set=utf8mb4 velmor < "$VELMOR_ROOT/db/schema.sql"
    admin_sql "$sock" --default-character-set=utf8mb4 velmor < "$VELMOR_ROOT/db/seed.sql"
    aenderungen_vermerken "$daten" velmor "$aenderungen"
    benutzer="$(id -un)"
    kennwortdatei="$basis/erstes-kennwort.txt"
    sukennwort="$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12)"
    VELMOR_DB_KENNWORT="$dbkennwort" VELMOR_SU_KENNWORT="$sukennwort" \
      "$VELMOR_PROGRAMMBAU/tools/velmor-einrichtung" --programmordner "$programm" --server "$sock" \
      --datenbank velmor --benutzer "$konto" --superuser "$benutzer"
    ( umask 077; printf 'Velmor\nBenutzer: %s\nKennwort: %s\n' "$benutzer" "$sukennwort" > "$kennwortdatei" )
    echo "Erster Benutzer: $benutzer. Das Kennwort steht in $kennwortdatei (nur für Sie lesbar)."
  else
    echo "Die Datenbank velmor besteht schon, config.ini aber nennt keinen Server: das Verbindungsfenster fragt danach."
  fi
elif [ "$server" = "$sock" ]; then
  privaten_server_pruefen "$daten" "$sock" "$ini_konto" "$datenbank" "$aenderungen"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Keine Anzeige gefunden: Velmor läuft unter xvfb-run."
  exec xvfb-run -a "$programm/velmor" "$@"
fi
exec "$programm/velmor" "$@"
