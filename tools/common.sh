# Shared by the tool scripts: where things live, and how to report.
KQ_ROOT=${KQ_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
KQ_CACHE=${KQ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kq}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
log() { printf '[kq] %s\n' "$*" >&2; }
die() { printf '[kq] error: %s\n' "$*" >&2; exit 1; }
# Runs a command with its output kept aside; shows the output's end when it fails.
quietly() {
  local out rc=0
  out=$(mktemp /tmp/kq-out.XXXXXX)
  "$@" >"$out" 2>&1 </dev/null || rc=$?
  if [ $rc -ne 0 ]; then
    log "failed (exit $rc): $*"
    tail -n 40 "$out" >&2
  fi
  rm -f "$out"
  return $rc
}
