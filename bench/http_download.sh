#!/usr/bin/env bash
# Downloads a 50 MB body over HTTPS from 127.0.0.1 with our client (under
# Wine) and with Debian's curl, RUNS each, alternately (medians, and the
# best runs of the earlier rows). Our client runs twice a turn: cold (the
# first fetch loads the TLS libraries and makes the context inside the clock)
# and warm (the program warmed TLS at its start, as KQ.exe does, and the clock
# starts after that: a user's first fetch comes after the start, and curl's
# libraries are mapped before its clock starts too). The server is
# `openssl s_server -HTTP` sending a prepared response file, so the clients
# are what is measured; each client's CPU time is reported too.
# Needs the Wine session of ./kq bench and the Windows build.
#   bench/http_download.sh BUILD_WIN_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$1/bin
runs=${2:-5}
size=$((50 * 1024 * 1024))
dir=$(mktemp -d /tmp/kq-bench-server.XXXXXX)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  python3 "$here/../tests/support/testserver.py" stop --dir "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
# The test server only makes the test CA and a certificate for 127.0.0.1.
python3 "$here/../tests/support/testserver.py" start --dir "$dir" --watch-pid $$ >/dev/null
python3 "$here/../tests/support/testserver.py" stop --dir "$dir" >/dev/null
mkdir "$dir/www"
{
  printf 'HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %d\r\nConnection: close\r\n\r\n' "$size"
  head -c "$size" /dev/urandom
} >"$dir/www/body"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd "$dir/www" && exec openssl s_server -quiet -HTTP -accept "127.0.0.1:$port" \
  -cert "$dir/server.pem" -key "$dir/server.key" </dev/null >/dev/null 2>&1) &
server=$!
for _ in $(seq 100); do
  curl -s -o /dev/null --cacert "$dir/ca.pem" "https://127.0.0.1:$port/body" && break
  sleep 0.1
done
url="https://127.0.0.1:$port/body"

ca_win="Z:$(echo "$dir/ca.pem" | tr / '\\')"
best_curl= best_ours= cpu_curl= cpu_ours=
all_curl= all_ours= allcpu_curl= allcpu_ours=
less() { awk "BEGIN{exit !($1 < $2)}"; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END{print v[int(NR/2)+1]}'; }
all_warm= allcpu_warm= all_warmup=
# ours [warm]: one fetch by our client in a fresh process; sets t, c and w.
ours() {
  local out bytes
  out=$("${WINE_BIN:-/usr/lib/wine/wine64}" "$bin/HttpDownloadBench.exe" "$url" "$ca_win" 1 "$@" </dev/null)
  bytes=$(echo "$out" | sed -n 's/.*bytes=\([0-9]*\).*/\1/p')
  [ "$bytes" = "$size" ] || { echo "HttpDownloadBench: got '$out', expected $size bytes" >&2; exit 1; }
  t=$(echo "$out" | sed -n 's/^seconds=\([0-9.]*\).*/\1/p')
  c=$(echo "$out" | sed -n 's/.*cpu=\([0-9.]*\).*/\1/p')
  w=$(echo "$out" | sed -n 's/.*warmup=\([0-9.]*\).*/\1/p')
}
for _ in $(seq "$runs"); do
  timed=$( { TIMEFORMAT='%3U %3S'; time curl -s -o /dev/null --cacert "$dir/ca.pem" -w '%{time_total}\n' "$url"; } 2>&1)
  read -r t cu cs <<<"$(echo $timed)"
  if [ -z "$best_curl" ] || less "$t" "$best_curl"; then best_curl=$t; cpu_curl=$(awk "BEGIN{print $cu+$cs}"); fi
  all_curl+=" $t"; allcpu_curl+=" $(awk "BEGIN{print $cu+$cs}")"
  ours
  if [ -z "$best_ours" ] || less "$t" "$best_ours"; then best_ours=$t; cpu_ours=$c; fi
  all_ours+=" $t"; allcpu_ours+=" $c"
  ours warm
  all_warm+=" $t"; allcpu_warm+=" $c"; all_warmup+=" $w"
done

echo "HTTPS 50 MB, $runs runs each: ours cold$all_ours s (CPU$allcpu_ours), ours warm$all_warm s (CPU$allcpu_warm, warm-up$all_warmup s), curl$all_curl s (CPU$allcpu_curl)"
printf '@row\tHTTPS 50 MB download vs curl, best (s)\t%s\t%s\ts\t-\n' "$best_ours" "$best_curl"
printf '@row\tHTTPS client CPU vs curl, best run (s)\t%s\t%s\ts\t-\n' "$cpu_ours" "$cpu_curl"
printf '@row\tHTTPS 50 MB download vs curl, median (s)\t%s\t%s\ts\tratio<=1.5\n' \
  "$(echo "$all_ours" | median)" "$(echo "$all_curl" | median)"
printf '@row\tHTTPS client CPU vs curl, median (s)\t%s\t%s\ts\tratio<=1.5\n' \
  "$(echo "$allcpu_ours" | median)" "$(echo "$allcpu_curl" | median)"
printf '@row\tHTTPS 50 MB warm vs curl, median (s)\t%s\t%s\ts\tratio<=1.5\n' \
  "$(echo "$all_warm" | median)" "$(echo "$all_curl" | median)"
printf '@row\tHTTPS client CPU warm vs curl, median (s)\t%s\t%s\ts\tratio<=1.5\n' \
  "$(echo "$allcpu_warm" | median)" "$(echo "$allcpu_curl" | median)"
printf '@row\tHTTPS TLS warm-up off the UI thread, median (s)\t%s\t-\ts\t-\n' "$(echo "$all_warmup" | median)"
