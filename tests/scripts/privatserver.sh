#!/usr/bin/env bash
# The private database server of scripts/lib.sh: only its OS user gets in,
# the settings for real data, an installation of an older run.sh brought up
# to date (twice, to see that nothing changes the second time), the schema
# changes of existing databases and the set-up of a new installation.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

source "$(dirname "$0")/pruefen.sh"
nicht() { ! "$@"; }
gleich() { [ "$1" = "$2" ] || { echo "  erwartet: $2" >&2; echo "  erhalten: $1" >&2; return 1; }; }
sql() { admin_sql "$sock" -N -e "$1"; }

ich="$(id -un)"
basis="$(mktemp -d /tmp/velmor-privat.XXXXXX)"
daten="$basis/mariadb"
sock="$basis/mysql.sock"
# Stops this script's own server only: $sock names the shared test server further down.
privatsock="$sock"
aufraeumen() { server_stoppen "$daten" "$privatsock" >/dev/null 2>&1; rm -rf "$basis"; }
trap aufraeumen EXIT

# Another OS user (or root without the OS identity) does not get in.
fremde_abgewiesen() {
  local s="$1" ordner
  ordner="$(dirname "$s")"
  if [ "$(id -u)" -eq 0 ]; then
    if ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1; then
      echo "übersprungen: kein zweiter Benutzer (runuser, nobody) für $s"
      return 0
    fi
    pruefen "nobody erreicht den Socket nicht ($s)" \
      nicht runuser -u nobody -- mariadb --no-defaults -S "$s" -uroot -e 'SELECT 1'
    pruefen "nobody erreicht den Socket nicht als nobody ($s)" \
      nicht runuser -u nobody -- mariadb --no-defaults -S "$s" -unobody -e 'SELECT 1'
    if [ "$ordner" = "$basis" ]; then
      # The socket's folder opened for a moment: the server itself refuses root without the OS identity.
      chmod 711 "$ordner"
      local antwort
      antwort="$(runuser -u nobody -- mariadb --no-defaults -S "$s" -uroot -e 'SELECT 1' 2>&1)"
      chmod 700 "$ordner"
      pruefen "root ohne die Identität des Betriebssystems abgewiesen" grep -q "Access denied" <<<"$antwort"
    fi
  else
    pruefen "root ohne die Identität des Betriebssystems abgewiesen ($s)" \
      nicht mariadb --no-defaults -S "$s" -uroot -e 'SELECT 1'
  fi
  pruefen "Ordner des Sockets nur für $ich ($ordner)" ordner_privat "$ordner"
}

# --- An installation of an older run.sh: folders of umask 022, root without a
# password, no account for the OS user, loose settings, broad rights.
chmod 755 "$basis"
mkdir -p -m 755 "$daten"
mariadb-install-db --no-defaults --datadir="$daten" --auth-root-authentication-method=normal \
  --user="$ich" --skip-test-db >"$basis/install.log" 2>&1 || { cat "$basis/install.log"; exit 1; }
chmod 755 "$daten"
mariadbd --no-defaults --datadir="$daten" --socket="$sock" --skip-networking --user="$ich" \
  --pid-file="$daten/mariadbd.pid" --log-error="$daten/mariadbd.err" \
  --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=2 >/dev/null 2>&1 &
for i in $(seq 1 60); do mariadb-admin --no-defaults -S "$sock" -uroot ping >/dev/null 2>&1 && break; sleep 0.5; done
mariadb --no-defaults -S "$sock" -uroot <<SQL || { echo "Alte Installation nicht angelegt"; exit 1; }
CREATE DATABASE velmor CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER 'velmor'@'localhost' IDENTIFIED BY 'prg-kennwort';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, LOCK TABLES ON velmor.* TO 'velmor'@'localhost';
CREATE TABLE velmor.fuehrungen (zaehler INT PRIMARY KEY);
SQL

# --- What run.sh does at its next start.
chmod 700 "$basis"
erster="$(privaten_server_bereitstellen "$daten" "$sock" 2>&1 && programmkonto_beschraenken "$sock" velmor velmor 2>&1)"
pruefen "alte Installation übernommen" test $? -eq 0
echo "$erster"

pruefen "$ich verwaltet den Server über den Socket" admin_sql "$sock" -e 'SELECT 1'
pruefen "root nur über die Identität des Betriebssystems" \
  gleich "$(sql "SELECT COUNT(*) FROM mysql.global_priv WHERE User = 'root'
    AND IFNULL(JSON_VALUE(Priv, '\$.authentication_string'), '') <> 'invalid'")" 0
pruefen "Datenordner nur für $ich" ordner_privat "$daten"
pruefen "Einstellungen für echte Daten" \
  gleich "$(sql 'SELECT @@secure_file_priv, @@tmpdir, @@innodb_flush_log_at_trx_commit')" \
  "$(printf '%s/\t%s\t1' "$daten/.dateien" "$daten/.tmp")"
pruefen "keine Datei außerhalb des leeren Ordners" \
  nicht sql "SELECT 1 INTO OUTFILE '$basis/hinaus.txt'"
pruefen "die Hilfsordner sind keine Datenbanken" \
  gleich "$(sql "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE '%.%'")" 0
pruefen "Programmkonto darf nur lesen und schreiben" \
  gleich "$(sql "SHOW GRANTS FOR 'velmor'@'localhost'" | grep -v '^GRANT USAGE')" \
  'GRANT SELECT, INSERT, UPDATE, DELETE ON `velmor`.* TO `velmor`@`localhost`'
prg() { mariadb --no-defaults -S "$sock" -uvelmor -pprg-kennwort velmor -e "$1"; }
pruefen "Programmkonto schreibt Zeilen" prg 'INSERT INTO fuehrungen VALUES (1); DELETE FROM fuehrungen'
pruefen "Programmkonto ändert keine Tabellen" nicht prg 'DROP TABLE fuehrungen'
pruefen "Programmkonto sperrt keine Tabellen" nicht prg 'LOCK TABLES fuehrungen WRITE'
fremde_abgewiesen "$sock"

zweiter="$(privaten_server_bereitstellen "$daten" "$sock" 2>&1 && programmkonto_beschraenken "$sock" velmor velmor 2>&1)"
pruefen "zweiter Start ohne Fehler" test $? -eq 0
pruefen "zweiter Start ändert nichts" gleich "$zweiter" ""

# --- Schema changes of an existing database.
ordner="$basis/aenderungen"
mkdir "$ordner"
pruefen "fehlender Ordner der Änderungen" aenderungen_anwenden "$sock" "$daten" velmor "$basis/gibtsnicht"
pruefen "leerer Ordner der Änderungen" aenderungen_anwenden "$sock" "$daten" velmor "$ordner"
echo 'CREATE TABLE aenderung (nr INT);' > "$ordner/0001-tabelle.sql"
echo 'INSERT INTO aenderung VALUES (2);' > "$ordner/0002-zeile.sql"
echo 'INSERT INTO aenderung VALUES (10);' > "$ordner/0010-zeile.sql"
echo 'kein SQL' > "$ordner/liesmich.txt"
pruefen "Änderungen angewandt" aenderungen_anwenden "$sock" "$daten" velmor "$ordner"
pruefen "Änderungen angewandt, in der Reihenfolge ihrer Nummern" \
  gleich "$(sql 'SELECT GROUP_CONCAT(nr ORDER BY nr) FROM velmor.aenderung')" "2,10"
pruefen "jede Änderung nur einmal" aenderungen_anwenden "$sock" "$daten" velmor "$ordner"
pruefen "jede Änderung nur einmal: keine Zeile doppelt" gleich "$(sql 'SELECT COUNT(*) FROM velmor.aenderung')" 2
echo 'INSERT INTO gibtsnicht VALUES (1);' > "$ordner/0011-kaputt.sql"
echo 'INSERT INTO aenderung VALUES (12);' > "$ordner/0012-danach.sql"
pruefen "eine fehlgeschlagene Änderung hält an" nicht aenderungen_anwenden "$sock" "$daten" velmor "$ordner"
pruefen "nach dem Fehler nichts weiter" gleich "$(sql 'SELECT COUNT(*) FROM velmor.aenderung')" 2
pruefen "die fehlgeschlagene Änderung bleibt offen" nicht grep -q kaputt "$(aenderungen_liste "$daten" velmor)"
pruefen "eine neue Datenbank hat alle Änderungen" aenderungen_vermerken "$daten" neu "$ordner"
pruefen "eine neue Datenbank hat alle Änderungen: vermerkt" \
  gleich "$(tr '\n' ' ' < "$(aenderungen_liste "$daten" neu)")" "0001-tabelle.sql 0002-zeile.sql 0010-zeile.sql 0011-kaputt.sql 0012-danach.sql "

# --- Each start of run.sh: checked once, then nothing but a ping while nothing changed.
start="$basis/start-aenderungen"
mkdir "$start"
echo 'CREATE TABLE beimstart (nr INT);' > "$start/0001-beimstart.sql"
aufrufe="$basis/aufrufe"
mkdir "$aufrufe"
for werkzeug in mariadb mariadb-admin; do
  printf '#!/bin/sh\necho %s >> "%s/liste"\nexec %s "$@"\n' "$werkzeug" "$aufrufe" "$(command -v "$werkzeug")" > "$aufrufe/$werkzeug"
  chmod 755 "$aufrufe/$werkzeug"
done
gezaehlt() { : > "$aufrufe/liste"; PATH="$aufrufe:$PATH" "$@"; }
aufrufzahl() { wc -l < "$aufrufe/liste"; }
pruefen "erster Start: geprüft" gezaehlt privaten_server_pruefen "$daten" "$sock" velmor velmor "$start"
pruefen "erster Start: die Änderung angewandt" sql 'SELECT COUNT(*) FROM velmor.beimstart'
pruefen "zweiter Start: nur ein Ping" gezaehlt privaten_server_pruefen "$daten" "$sock" velmor velmor "$start"
pruefen "zweiter Start: nur ein Ping (Aufrufe)" gleich "$(aufrufzahl)" 1
echo 'INSERT INTO beimstart VALUES (7);' > "$start/0002-neu.sql"
pruefen "eine neue Änderung wird geprüft und angewandt" privaten_server_pruefen "$daten" "$sock" velmor velmor "$start"
pruefen "eine neue Änderung wird geprüft und angewandt: Zeile" gleich "$(sql 'SELECT nr FROM velmor.beimstart')" 7
server_stoppen "$daten" "$sock" >/dev/null
pruefen "ein angehaltener Server wird gestartet" privaten_server_pruefen "$daten" "$sock" velmor velmor "$start"
pruefen "ein angehaltener Server wird gestartet: er antwortet" server_laeuft "$sock"

# --- The first start of run.sh sets up the database and leaves the mark of its checks: the
# start after it is one ping too. Needs the set-up tool (its path as the first argument).
einrichtung="${1:-}"
if [ -x "$einrichtung" ]; then
  admin_sql "$sock" -e 'DROP DATABASE velmor'
  programm="$basis/programm"
  mkdir -m 700 "$programm"
  pruefen "Einrichtung" private_datenbank_einrichten "$daten" "$sock" "$programm" "$basis/kennwort.txt" \
    "$VELMOR_ROOT/db/aenderungen" "$einrichtung"
  { IFS= read -r server; IFS= read -r db; IFS= read -r konto; } < <(ini_sql_werte "$programm/config.ini")
  pruefen "Einrichtung: config.ini nennt den privaten Server" gleich "$server/$db" "$sock/velmor"
  pruefen "Einrichtung: das Kennwort nur für $ich" gleich "$(stat -c %a "$basis/kennwort.txt")" 600
  pruefen "Start nach der Einrichtung: nur ein Ping" \
    gezaehlt privaten_server_pruefen "$daten" "$sock" "$konto" "$db" "$VELMOR_ROOT/db/aenderungen"
  pruefen "Start nach der Einrichtung: nur ein Ping (Aufrufe)" gleich "$(aufrufzahl)" 1
else
  echo "übersprungen: die Einrichtung (Aufruf: privatserver.sh PFAD/velmor-einrichtung)"
fi

# --- The test server of scripts/test.sh, when the tests run under it.
if [ -n "${VELMOR_TEST_SOCKET:-}" ]; then
  sock="$VELMOR_TEST_SOCKET"
  pruefen "Testserver: keine Datei außerhalb des leeren Ordners" \
    gleich "$(sql 'SELECT @@secure_file_priv IS NOT NULL AND @@secure_file_priv <> ""')" 1
  pruefen "Testserver: temporäre Tabellen im eigenen Datenordner" \
    gleich "$(sql 'SELECT LOCATE(@@datadir, CONCAT(@@tmpdir, "/"))')" 1
  fremde_abgewiesen "$VELMOR_TEST_SOCKET"
fi

exit "$fehler"
