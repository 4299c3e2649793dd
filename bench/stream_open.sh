#!/usr/bin/env bash
# Opens an endless SHOUTcast stream of an MP3 from the local test server and
# the same MP3 as a local file with the renderer library (StreamBench.exe,
# under the Wine session of ./kq bench), and compares the time to the first
# sound. The server starts with a burst of KQ_BENCH_BURST bytes (default
# 65536, as radio servers commonly send), then paces the stream: the source
# pushes the MP3 frames into the decoder as they come. A second stream is
# paced from its first byte, as a server without a burst sends: the stream's
# bit rate (8000 bytes/s) in 50 ms pieces, 50 ms before the answer.
#   bench/stream_open.sh BUILD_WIN_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$1/bin
runs=${2:-7}
dir=$(mktemp -d /tmp/kq-bench-stream.XXXXXX)
cleanup() {
  python3 "$here/../tests/support/testserver.py" stop --dir "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
# Bare MP3 frames, as the stream tests use: the server loops them.
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=f=550:d=10 -c:a libmp3lame -b:a 64k -ar 44100 \
  -write_xing 0 -id3v2_version 0 -f mp3 "$dir/radio.mp3"
python3 "$here/../tests/support/testserver.py" start --dir "$dir" --watch-pid $$ >/dev/null
port=$(sed -n 's/^http=//p' "$dir/info.txt")
"${WINE_BIN:-/usr/lib/wine/wine64}" "$bin/StreamBench.exe" "http://127.0.0.1:$port/icy?file=$dir/radio.mp3&burst=${KQ_BENCH_BURST:-65536}" \
  "Z:$(echo "$dir/radio.mp3" | tr / '\\')" "$runs" \
  "http://127.0.0.1:$port/icy?file=$dir/radio.mp3&burst=0&rate=8000&chunk=400&wait=50" </dev/null
