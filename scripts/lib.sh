# Shared steps of run.sh and test.sh (sourced, not run).
VELMOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

als_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages of scripts/packages.txt that are missing.
pakete_installieren() {
  local fehlend=()
  local p
  while read -r p; do
    [ -z "$p" ] && continue
    case "$p" in \#*) continue ;; esac
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
  done < "$VELMOR_ROOT/scripts/packages.txt"
  if [ ${#fehlend[@]} -gt 0 ]; then
    echo "Installiere: ${fehlend[*]}"
    als_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # The server package must not start a system service of its own.
    als_root env DEBIAN_FRONTEND=noninteractive RUNLEVEL=1 apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
  fi
}

bauen() {
  local build="$VELMOR_ROOT/build"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$VELMOR_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" --parallel "$(nproc)"
}

# Starts a private MariaDB server: server_starten DATENORDNER SOCKET
server_starten() {
  local daten="$1" sock="$2"
  if [ ! -d "$daten/mysql" ]; then
    mkdir -p "$daten"
    mariadb-install-db --no-defaults --datadir="$daten" --auth-root-authentication-method=normal \
      --user="$(id -un)" --skip-test-db >"$daten.install.log" 2>&1 || { cat "$daten.install.log"; return 1; }
  fi
  mariadbd --no-defaults --datadir="$daten" --socket="$sock" --skip-networking --user="$(id -un)" \
    --pid-file="$daten/mariadbd.pid" --log-error="$daten/mariadbd.err" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=2 >/dev/null 2>&1 &
  local i
  for i in $(seq 1 60); do
    if mariadb-admin --no-defaults -S "$sock" -uroot ping >/dev/null 2>&1; then return 0; fi
    sleep 0.5
  done
  echo "MariaDB-Server startet nicht:"; tail -n 20 "$daten/mariadbd.err" || true
  return 1
}

server_stoppen() {
  local daten="$1" sock="$2"
  mariadb-admin --no-defaults -S "$sock" -uroot shutdown >/dev/null 2>&1 || {
    [ -f "$daten/mariadbd.pid" ] && kill "$(cat "$daten/mariadbd.pid")" 2>/dev/null || true
  }
}
