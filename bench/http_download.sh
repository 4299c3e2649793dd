#!/usr/bin/env bash
# Downloads a 50 MB body over HTTPS from the local test server with our client
# (under Wine) and with Debian's curl, and prints the time ratio (ours / curl).
# Needs the Wine session of ./kq bench and the Windows build.
#   bench/http_download.sh BUILD_WIN_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$1/bin
runs=${2:-5}
size=$((50 * 1024 * 1024))
dir=$(mktemp -d /tmp/kq-bench-server.XXXXXX)
cleanup() { python3 "$here/../tests/support/testserver.py" stop --dir "$dir"; rm -rf "$dir"; }
trap cleanup EXIT
python3 "$here/../tests/support/testserver.py" start --dir "$dir" --watch-pid $$ >/dev/null
port=$(sed -n 's/^https=//p' "$dir/info.txt")
url="https://127.0.0.1:$port/bytes/$size"

# Alternate the two so that a busy machine weighs on both alike; best of each.
ca_win="Z:$(echo "$dir/ca.pem" | tr / '\\')"
best_curl= best_ours=
less() { awk "BEGIN{exit !($1 < $2)}"; }
for _ in $(seq "$runs"); do
  t=$(curl -s -o /dev/null --cacert "$dir/ca.pem" -w '%{time_total}' "$url")
  if [ -z "$best_curl" ] || less "$t" "$best_curl"; then best_curl=$t; fi
  out=$("${WINE_BIN:-/usr/lib/wine/wine64}" "$bin/HttpDownloadBench.exe" "$url" "$ca_win" 1 </dev/null)
  bytes=$(echo "$out" | sed -n 's/.*bytes=\([0-9]*\).*/\1/p')
  [ "$bytes" = "$size" ] || { echo "HttpDownloadBench: got '$out', expected $size bytes" >&2; exit 1; }
  t=$(echo "$out" | sed -n 's/^seconds=\([0-9.]*\).*/\1/p')
  if [ -z "$best_ours" ] || less "$t" "$best_ours"; then best_ours=$t; fi
done
ours=$best_ours

awk -v ours="$ours" -v curl="$best_curl" -v mb=50 'BEGIN {
  printf "HTTPS download of 50 MB from 127.0.0.1, best of runs:\n"
  printf "  KQ client (Wine): %.3f s (%.1f MB/s)\n", ours, mb / ours
  printf "  curl (Linux):     %.3f s (%.1f MB/s)\n", curl, mb / curl
  printf "  ratio KQ/curl:    %.2f\n", ours / curl
}'
