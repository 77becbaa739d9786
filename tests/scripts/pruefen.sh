# The check of the script tests: pruefen TEXT COMMAND... runs the command quietly and says ok or
# FEHLER; a failed check makes the test's exit code 1 (exit "$fehler" at the end).
fehler=0
pruefen() {
  local text="$1"; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $text"; else echo "FEHLER: $text"; fehler=1; fi
}
