# Shared by the tool scripts: where things live, and how to report.
KQ_ROOT=${KQ_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
KQ_CACHE=${KQ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kq}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
log() { printf '[kq] %s\n' "$*" >&2; }
die() { printf '[kq] error: %s\n' "$*" >&2; exit 1; }
