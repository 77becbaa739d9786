# Shared steps of run.sh and test.sh (sourced, not run).
case "${BASH_SOURCE[0]}" in
  */*) VELMOR_ROOT="$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)" ;;
  *) VELMOR_ROOT="$(cd .. && pwd)" ;;
esac

als_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# paket_da STATUS: whether a dpkg-query status ("Wunsch Fehler Zustand") means the package is there.
# Only the state counts: a held package ("hold ok installed") or one marked for removal but not yet
# removed ("deinstall ok installed") is as present as any: taken for absent, the set-up would ask
# apt-get for the other office, which conflicts with it. Only its settings left is absent.
paket_da() {
  local zustand
  read -r _ _ zustand <<<"$1"
  [ "$zustand" = installed ]
}

# office_pakete_waehlen ZWECK: the LibreOffice packages to install (one a line), from the lines
# "Paket Status" that dpkg-query gives on standard input. An office already there is used as it is
# and never replaced: one with windows (libreoffice-core) gets its Writer and Calc, one without
# (libreoffice-core-nogui) its "-nogui" ones. Where there is none, the program (ZWECK programm)
# gets the office that shows its windows, with its German menus and texts (libreoffice-l10n-de);
# the tests (ZWECK test) may make do with the one without.
OFFICE_PAKETE=(libreoffice-core libreoffice-core-nogui libreoffice-writer libreoffice-calc
  libreoffice-writer-nogui libreoffice-calc-nogui)
office_pakete_waehlen() {
  local zweck="$1" p status endung="" sprache=""
  local -A da=()
  while IFS=' ' read -r p status; do
    paket_da "$status" && da["${p%%:*}"]=1
  done
  if [ -n "${da[libreoffice-core]:-}" ]; then
    endung=""
  elif [ -n "${da[libreoffice-core-nogui]:-}" ]; then
    endung="-nogui"
    [ "$zweck" = test ] || echo "Hinweis: LibreOffice ist hier ohne Fenster installiert (libreoffice-core-nogui): Velmor kann" \
      "Briefe und Tabellen nicht zum Bearbeiten zeigen und nennt stattdessen ihren Ort. LibreOffice mit Fenstern:" \
      "apt-get install libreoffice-writer libreoffice-calc (ersetzt die Pakete ohne Fenster)." >&2
  elif [ "$zweck" = test ]; then
    endung="-nogui"
  else
    sprache=libreoffice-l10n-de
  fi
  for p in libreoffice-writer libreoffice-calc; do
    [ -n "${da[$p$endung]:-}" ] || echo "$p$endung"
  done
  [ -z "$sprache" ] || echo "$sprache"
}

# pakete_installieren ZWECK: installs the Debian packages of scripts/packages.txt that are missing
# and the office of office_pakete_waehlen (one query for all of them: a start with nothing missing
# costs a fraction of a second). apt-get never removes a package for them (--no-remove): a package
# in conflict with one installed stops the set-up instead.
pakete_installieren() {
  local zweck="${1:-programm}"
  # Found complete last time with the same list: no query at all.
  local stempel="$VELMOR_ROOT/build/pakete-geprueft.txt" liste
  liste="$(<"$VELMOR_ROOT/scripts/packages.txt")"$'\n'"office: $zweck"
  [ -f "$stempel" ] && [ "$(<"$stempel")" = "$liste" ] && return 0
  local pakete=() fehlend=() p status stand
  while read -r p; do
    [ -z "$p" ] && continue
    case "$p" in \#*) continue ;; esac
    pakete+=("$p")
  done < "$VELMOR_ROOT/scripts/packages.txt"
  stand="$(dpkg-query -W -f='${Package} ${Status}\n' "${pakete[@]}" "${OFFICE_PAKETE[@]}" 2>/dev/null || true)"
  local -A installiert=()
  while IFS=' ' read -r p status; do
    paket_da "$status" && installiert["${p%%:*}"]=1
  done <<<"$stand"
  for p in "${pakete[@]}"; do
    [ -n "${installiert[$p]:-}" ] || fehlend+=("$p")
  done
  while read -r p; do
    [ -n "$p" ] && fehlend+=("$p")
  done < <(office_pakete_waehlen "$zweck" <<<"$stand")
  if [ ${#fehlend[@]} -gt 0 ]; then
    echo "Installiere: ${fehlend[*]}"
    als_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # The server package must not start a system service of its own.
    if ! als_root env DEBIAN_FRONTEND=noninteractive RUNLEVEL=1 apt-get install -y -qq --no-install-recommends --no-remove \
      "${fehlend[@]}"; then
      echo "Die Pakete ließen sich nicht installieren (die Meldung von apt-get steht oben); installierte Pakete werden dafür" \
        "nicht entfernt."
      return 1
    fi
  fi
  mkdir -p "$VELMOR_ROOT/build"
  printf '%s' "$liste" > "$stempel"
}

# konfigurieren ORDNER ARGUMENTE...: runs cmake's configure step when the folder has
# no build yet or was configured with other arguments; otherwise the build itself
# notices changed CMake files.
konfigurieren() {
  local build="$1"; shift
  local stand="$build/velmor-konfiguration.txt" soll
  soll="$(printf '%s\n' "$@")"
  if [ ! -f "$build/build.ninja" ] || [ ! -f "$stand" ] || [ "$(<"$stand")" != "$soll" ]; then
    cmake -S "$VELMOR_ROOT" -B "$build" -G Ninja "$@"
    printf '%s\n' "$soll" > "$stand"
  fi
}

# The program and its set-up tool, optimised, without debug information, the
# libraries linked in: what scripts/run.sh installs.
VELMOR_PROGRAMMBAU="$VELMOR_ROOT/build/programm"
# Parallel compile and test jobs: every processor unless VELMOR_JOBS says otherwise.
velmor_jobs() { echo "${VELMOR_JOBS:-$(nproc)}"; }
bauen_programm() {
  konfigurieren "$VELMOR_PROGRAMMBAU" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DVELMOR_TESTS=OFF
  # No file of the sources newer than the last good build (a new or removed file changes its
  # folder's time too): nothing to build, and no second spent asking the build tool.
  local stempel="$VELMOR_PROGRAMMBAU/velmor-gebaut.stempel"
  if [ -f "$stempel" ] && [ -z "$(find "$VELMOR_ROOT/CMakeLists.txt" "$VELMOR_ROOT/src" "$VELMOR_ROOT/tools" "$VELMOR_ROOT/db" \
      -newer "$stempel" -print -quit)" ]; then
    return 0
  fi
  : > "$stempel.neu"
  cmake --build "$VELMOR_PROGRAMMBAU" --parallel "$(velmor_jobs)" --target velmor velmor-einrichtung
  mv "$stempel.neu" "$stempel"
}

# Everything with the tests: shared libraries (a test program links in a second),
# light optimisation and line tables only (readable backtraces, a fraction of the
# compile and link time of full debug information).
# VELMOR_SANITIZER=1 builds them with AddressSanitizer and UBSan in build/asan instead: any
# report of either ends the test that caused it.
VELMOR_TESTBAU="$VELMOR_ROOT/build/test"
velmor_sanitizer=()
if [ -n "${VELMOR_SANITIZER:-}" ]; then
  VELMOR_TESTBAU="$VELMOR_ROOT/build/asan"
  velmor_sanitizer=("-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined")
  # Leaks are not what this build looks for: Qt and the database client keep memory until exit.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
bauen_tests() {
  konfigurieren "$VELMOR_TESTBAU" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DBUILD_SHARED_LIBS=ON -DVELMOR_TESTS=ON "${velmor_sanitizer[@]}"
  cmake --build "$VELMOR_TESTBAU" --parallel "$(velmor_jobs)"
}

# The private MariaDB servers (run and test) are reachable by this OS user
# alone: data and socket in folders only the user can enter, root and the
# user's own account by socket authentication (the OS identity, no password),
# no file export outside an empty private folder, temporary tables inside the
# data folder (a cleaner of the system's temporary folder cannot delete them).

# The OS user name goes into SQL text (between quotes): letters, digits, "_", "." and "-" only.
name_geeignet() { [[ "$1" =~ ^[A-Za-z0-9_][A-Za-z0-9_.-]*$ ]]; }

# The client as the administrator of the private server: the OS user through
# the socket (mariadb-install-db gives that account every right).
admin_sql() {
  local sock="$1"; shift
  mariadb --no-defaults -S "$sock" -u"$(id -un)" "$@"
}

# Folders inside the data folder that are no database.
server_ordner_tmp() { echo "$1/.tmp"; }
server_ordner_dateien() { echo "$1/.dateien"; }

# True when the folder belongs to this user and nobody else may enter it.
ordner_privat() {
  [ -d "$1" ] && [ -O "$1" ] && [ "$(stat -c %a "$1")" = 700 ]
}

# Starts a private MariaDB server: server_starten DATENORDNER SOCKET [FLUSH]
# FLUSH is innodb_flush_log_at_trx_commit: 1 (the default) writes every commit
# to disk; the test server may pass 2.
server_starten() {
  local daten="$1" sock="$2" flush="${3:-1}"
  local sockordner
  sockordner="$(dirname "$sock")"
  name_geeignet "$(id -un)" || { echo "Der Benutzername $(id -un) eignet sich nicht als Datenbankkonto."; return 1; }
  [ -d "$sockordner" ] || mkdir -p -m 700 "$sockordner"
  if ! ordner_privat "$sockordner"; then
    echo "Der Ordner $sockordner des Sockets ist für andere Benutzer erreichbar (nötig: Ihnen gehörend, Rechte 700)."
    return 1
  fi
  if [ ! -d "$daten/mysql" ]; then
    mkdir -p -m 700 "$daten"
    mariadb-install-db --no-defaults --datadir="$daten" --auth-root-authentication-method=socket \
      --user="$(id -un)" --skip-test-db >"$daten.install.log" 2>&1 || { cat "$daten.install.log"; return 1; }
  fi
  chmod 700 "$daten"
  local tmp dateien
  tmp="$(server_ordner_tmp "$daten")"
  dateien="$(server_ordner_dateien "$daten")"
  mkdir -p -m 700 "$tmp" "$dateien"
  chmod 700 "$tmp" "$dateien"
  mariadbd --no-defaults --datadir="$daten" --socket="$sock" --skip-networking --user="$(id -un)" \
    --pid-file="$daten/mariadbd.pid" --log-error="$daten/mariadbd.err" \
    --tmpdir="$tmp" --secure-file-priv="$dateien" \
    --ignore-db-dirs="$(basename "$tmp")" --ignore-db-dirs="$(basename "$dateien")" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit="$flush" >/dev/null 2>&1 &
  local i
  for i in $(seq 1 60); do
    if server_laeuft "$sock"; then return 0; fi
    sleep 0.5
  done
  echo "MariaDB-Server startet nicht:"; tail -n 20 "$daten/mariadbd.err" || true
  return 1
}

# True while a server answers on the socket (ping succeeds also when the
# server refuses the account).
server_laeuft() {
  mariadb-admin --no-defaults -S "$1" -u"$(id -un)" ping >/dev/null 2>&1
}

server_stoppen() {
  local daten="$1" sock="$2"
  admin_sql "$sock" -e 'SHUTDOWN' >/dev/null 2>&1 ||
    mariadb --no-defaults -S "$sock" -uroot -e 'SHUTDOWN' >/dev/null 2>&1 || {
    [ -f "$daten/mariadbd.pid" ] && kill "$(cat "$daten/mariadbd.pid")" 2>/dev/null || true
  }
  local i
  for i in $(seq 1 120); do
    [ -f "$daten/mariadbd.pid" ] || return 0
    kill -0 "$(cat "$daten/mariadbd.pid" 2>/dev/null)" 2>/dev/null || return 0
    sleep 0.5
  done
  echo "Der MariaDB-Server ($daten) hält nicht an."
  return 1
}

# Brings the accounts of a running private server to the state above; a
# server set up by an older version has root without a password and no
# account for the OS user. Safe to run at every start.
server_konten_absichern() {
  local sock="$1" ich
  ich="$(id -un)"
  if ! admin_sql "$sock" -e 'SELECT 1' >/dev/null 2>&1; then
    local vorhanden
    if ! vorhanden="$(mariadb --no-defaults -S "$sock" -uroot -N -e \
      "SELECT COUNT(*) FROM mysql.global_priv WHERE User = '$ich' AND Host = 'localhost'" 2>&1)"; then
      echo "Keine Verwaltungsanmeldung am privaten Datenbankserver möglich: $vorhanden"
      return 1
    fi
    if [ "$vorhanden" != 0 ]; then
      # The account of that name is the program's (an OS user named like it): keep it as it is.
      echo "Hinweis: Das Datenbankkonto '$ich' besteht schon und ist nicht das Ihrer Anmeldung; root bleibt unverändert."
      return 0
    fi
    mariadb --no-defaults -S "$sock" -uroot <<SQL || return 1
CREATE USER '$ich'@'localhost' IDENTIFIED VIA unix_socket;
GRANT ALL PRIVILEGES ON *.* TO '$ich'@'localhost' WITH GRANT OPTION;
SQL
  fi
  # root only for the OS root, as a fresh installation has it.
  local aendern
  aendern="$(admin_sql "$sock" -N -e "SELECT CONCAT('ALTER USER ', QUOTE(User), '@', QUOTE(Host),
      ' IDENTIFIED VIA mysql_native_password USING ''invalid'' OR unix_socket;')
    FROM mysql.global_priv
    WHERE User = 'root' AND IFNULL(JSON_VALUE(Priv, '\$.authentication_string'), '') <> 'invalid'")" || return 1
  [ -z "$aendern" ] || admin_sql "$sock" -e "$aendern"
}

# True when the running server has the settings server_starten gives it.
server_einstellungen_stimmen() {
  local daten="$1" sock="$2" flush="${3:-1}" ist dateien tmp stufe
  ist="$(admin_sql "$sock" -N -e 'SELECT @@secure_file_priv, @@tmpdir, @@innodb_flush_log_at_trx_commit' 2>/dev/null)" || return 1
  IFS=$'\t' read -r dateien tmp stufe <<<"$ist"
  [ "$dateien" != NULL ] && [ -n "$dateien" ] &&
    [ "$(realpath -m "$dateien")" = "$(realpath -m "$(server_ordner_dateien "$daten")")" ] &&
    [ "$(realpath -m "$tmp")" = "$(realpath -m "$(server_ordner_tmp "$daten")")" ] &&
    [ "$stufe" = "$flush" ]
}

# privaten_server_bereitstellen DATENORDNER SOCKET: starts the server of
# scripts/run.sh when it is not running and brings one set up or started by an
# older version to the current accounts and settings (restarting it for them).
privaten_server_bereitstellen() {
  local daten="$1" sock="$2"
  if ! server_laeuft "$sock"; then
    echo "Starte den privaten Datenbankserver ($daten) ..."
    server_starten "$daten" "$sock"
  fi
  server_konten_absichern "$sock"
  if ! server_einstellungen_stimmen "$daten" "$sock"; then
    echo "Starte den privaten Datenbankserver mit den neuen Einstellungen neu ..."
    server_stoppen "$daten" "$sock"
    server_starten "$daten" "$sock"
  fi
}

# The program's account may run what the program runs: SELECT, INSERT, UPDATE,
# DELETE on its database (GET_LOCK needs no right). An account of an older
# set-up also had CREATE, DROP, ALTER, INDEX, LOCK TABLES: they are taken back.
programmkonto_beschraenken() {
  local sock="$1" konto="$2" db="$3"
  [ -n "$konto" ] || return 0
  [ "$konto" = root ] || [ "$konto" = "$(id -un)" ] && return 0
  if ! [[ "$konto" =~ ^[A-Za-z0-9_]+$ && "$db" =~ ^[A-Za-z0-9_]+$ ]]; then
    echo "Hinweis: Die Rechte des Kontos '$konto' für die Datenbank '$db' werden nicht geprüft (ungewöhnlicher Name)."
    return 0
  fi
  local da
  da="$(admin_sql "$sock" -N -e "SELECT COUNT(*) FROM mysql.global_priv WHERE User = '$konto' AND Host = 'localhost'")" || return 1
  [ "$da" = 0 ] && return 0
  local soll ist
  soll="GRANT SELECT, INSERT, UPDATE, DELETE ON \`$db\`.* TO \`$konto\`@\`localhost\`"
  ist="$(admin_sql "$sock" -N -e "SHOW GRANTS FOR '$konto'@'localhost'" | grep -v '^GRANT USAGE ON \*\.\* TO ')" || true
  [ "$ist" = "$soll" ] && return 0
  echo "Beschränke die Rechte des Datenbankkontos $konto auf SELECT, INSERT, UPDATE, DELETE ..."
  admin_sql "$sock" <<SQL
REVOKE ALL PRIVILEGES, GRANT OPTION FROM '$konto'@'localhost';
GRANT SELECT, INSERT, UPDATE, DELETE ON \`$db\`.* TO '$konto'@'localhost';
SQL
}

# Schema changes of existing private databases: ORDNER/NNNN-*.sql, applied in
# the order of their names, each once. DATEN/aenderungen-DB.txt lists the ones
# applied. A database fresh from db/schema.sql has them all already.
aenderungen_liste() { echo "$1/aenderungen-$2.txt"; }

aenderungen_dateien() {
  local ordner="$1" f LC_ALL=C  # byte order of the names, as sort would give
  [ -d "$ordner" ] || return 0
  for f in "$ordner"/[0-9][0-9][0-9][0-9]-*.sql; do
    [ -f "$f" ] && printf '%s\n' "${f##*/}"
  done
  return 0
}

# aenderungen_vermerken DATEN DB ORDNER: marks every change as applied.
aenderungen_vermerken() {
  local liste
  liste="$(aenderungen_liste "$1" "$2")"
  ( umask 077; aenderungen_dateien "$3" > "$liste" )
}

# What the checks of a running private server depend on: these scripts, the changes
# of the database, the program's account and database. Written to DATEN/geprueft.txt
# after the checks passed; the same text at the next start means nothing to check.
server_pruefstand() {
  local ordner="$1" konto="$2" db="$3"
  local summe
  summe="$(cksum < "$VELMOR_ROOT/scripts/lib.sh")"
  printf '%s\n' "${summe%% *}"
  printf '%s\n' "$konto" "$db"
  aenderungen_dateien "$ordner"
}

# privaten_server_pruefen DATEN SOCKET KONTO DB ORDNER: what scripts/run.sh does at each start
# with its own server (start it, accounts, settings, the program's rights, changes of the
# database). Skipped, but for one ping, when the server runs and nothing of server_pruefstand
# changed since the checks last passed.
privaten_server_pruefen() {
  local daten="$1" sock="$2" konto="$3" db="$4" ordner="$5" stand geprueft
  geprueft="$daten/geprueft.txt"
  stand="$(server_pruefstand "$ordner" "$konto" "$db")"
  if [ -f "$geprueft" ] && [ "$(<"$geprueft")" = "$stand" ] && server_laeuft "$sock"; then
    return 0
  fi
  rm -f "$geprueft"
  privaten_server_bereitstellen "$daten" "$sock" || return 1
  programmkonto_beschraenken "$sock" "$konto" "$db" || return 1
  aenderungen_anwenden "$sock" "$daten" "$db" "$ordner" || return 1
  server_geprueft_vermerken "$daten" "$ordner" "$konto" "$db"
}

# server_geprueft_vermerken DATEN ORDNER KONTO DB: the checks of privaten_server_pruefen passed.
server_geprueft_vermerken() {
  local stand
  stand="$(server_pruefstand "$2" "$3" "$4")"
  ( umask 077; printf '%s' "$stand" > "$1/geprueft.txt" )
}

# Server, Datenbankname and User of section SQL of a config.ini, one per line, in one pass
# (sections and keys without regard to letter case; a missing key or file gives an empty line).
ini_sql_werte() {
  local ini="$1"
  [ -f "$ini" ] || { printf '\n\n\n'; return 0; }
  awk '
    /^[ \t]*\[/ { sek = tolower($0); gsub(/^[ \t]*\[|\][ \t\r]*$/, "", sek); next }
    sek == "sql" { i = index($0, "="); if (i > 0) { key = tolower(substr($0, 1, i - 1)); gsub(/^[ \t]+|[ \t]+$/, "", key);
      v = substr($0, i + 1); sub(/\r$/, "", v); if (!(key in w)) w[key] = v } }
    END { print w["server"]; print w["datenbankname"]; print w["user"] }' "$ini"
}

# private_datenbank_einrichten DATEN SOCKET PROGRAMMORDNER KENNWORTDATEI ORDNER EINRICHTUNG: the
# first start of scripts/run.sh. Starts the private server, creates the database velmor from
# db/schema.sql and db/seed.sql with the program's account, has the set-up tool EINRICHTUNG write
# config.ini and the first superuser (the OS user) and puts that user's password into
# KENNWORTDATEI. The checks of a later start are done with it: their mark is left.
private_datenbank_einrichten() {
  local daten="$1" sock="$2" programm="$3" kennwortdatei="$4" ordner="$5" einrichtung="$6"
  privaten_server_bereitstellen "$daten" "$sock" || return 1
  if admin_sql "$sock" -e 'USE velmor' >/dev/null 2>&1; then
    echo "Die Datenbank velmor besteht schon, config.ini aber nennt keinen Server: das Verbindungsfenster fragt danach."
    return 0
  fi
  echo "Lege die Datenbank velmor an ..."
  # The program's account must not be the one of your login (that one administers the server).
  local konto=velmor dbkennwort sukennwort benutzer
  [ "$(id -un)" = "$konto" ] && konto=velmor_programm
  dbkennwort="$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
  admin_sql "$sock" <<SQL || return 1
CREATE DATABASE velmor CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS '$konto'@'localhost' IDENTIFIED BY '$dbkennwort';
ALTER USER '$konto'@'localhost' IDENTIFIED BY '$dbkennwort';
GRANT SELECT, INSERT, UPDATE, DELETE ON velmor.* TO '$konto'@'localhost';
SQL
  programmkonto_beschraenken "$sock" "$konto" velmor || return 1
  admin_sql "$sock" --default-character-set=utf8mb4 velmor < "$VELMOR_ROOT/db/schema.sql" || return 1
  admin_sql "$sock" --default-character-set=utf8mb4 velmor < "$VELMOR_ROOT/db/seed.sql" || return 1
  aenderungen_vermerken "$daten" velmor "$ordner"
  benutzer="$(id -un)"
  sukennwort="$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12)"
  VELMOR_DB_KENNWORT="$dbkennwort" VELMOR_SU_KENNWORT="$sukennwort" \
    "$einrichtung" --programmordner "$programm" --server "$sock" \
    --datenbank velmor --benutzer "$konto" --superuser "$benutzer" || return 1
  ( umask 077; printf 'Velmor\nBenutzer: %s\nKennwort: %s\n' "$benutzer" "$sukennwort" > "$kennwortdatei" )
  echo "Erster Benutzer: $benutzer. Das Kennwort steht in $kennwortdatei (nur für Sie lesbar)."
  server_geprueft_vermerken "$daten" "$ordner" "$konto" velmor
}

# aenderungen_anwenden SOCKET DATEN DB ORDNER: applies the changes not yet listed.
aenderungen_anwenden() {
  local sock="$1" daten="$2" db="$3" ordner="$4" liste name fehler
  liste="$(aenderungen_liste "$daten" "$db")"
  [ -f "$liste" ] || ( umask 077; : > "$liste" )
  while read -r name; do
    [ -n "$name" ] || continue
    grep -qxF "$name" "$liste" && continue
    echo "Ändere die Datenbank $db: $name"
    if ! fehler="$(admin_sql "$sock" --default-character-set=utf8mb4 "$db" < "$ordner/$name" 2>&1)"; then
      echo "Die Änderung $name der Datenbank $db ist fehlgeschlagen:"
      echo "$fehler"
      return 1
    fi
    echo "$name" >> "$liste"
  done < <(aenderungen_dateien "$ordner")
}
