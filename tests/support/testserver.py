#!/usr/bin/env python3
"""Local HTTP and HTTPS server for the network tests, on 127.0.0.1 only.

  testserver.py start --dir DIR   start in the background, wait until ready
  testserver.py stop --dir DIR    stop the server started for DIR
  testserver.py serve --dir DIR   run in the foreground

DIR receives the test CA (ca.pem) and info.txt with the ports:
  http, https (certificate for 127.0.0.1 and localhost from the test CA),
  wronghost (certificate for another name), unknownca (certificate from a CA
  the tests do not trust). The server ends by itself when the process that
  started it (ctest) is gone, or after an hour, so none is left running.

Paths:
  /bytes/N          N bytes with Content-Length (byte i is i % 251)
  /chunked/N        N bytes in chunked transfer coding, chunks of varied size
  /noclen/N         N bytes, no length, ended by closing the connection
  /slow/N?ms=M      N bytes with Content-Length, 16 KB every M ms (default 20)
  /stream           an endless body, as a radio stream
  /status/CODE      that status with a short body
  /delay/MS/REST    waits MS ms, then answers as REST (or "delayed")
  /reset            reads the request, then resets the connection
  /redirect/K?code=C&to=URL   K redirects (status C, default 302), then URL
                    (default /bytes/16)
  /echo             the request itself as the body
  /icy?file=F       a SHOUTcast radio stream: "ICY 200 OK", "icy-*" headers and
                    the bytes of the local file F over and over, paced at
                    rate bytes/s (default 8000) after a first burst bytes
                    (default 32768), with a metadata block every metaint bytes
                    (default 8192; 0: none) whose StreamTitle becomes
                    "Artist K - Song K" every `every` seconds (default 3);
                    drop=N closes the connection after N audio bytes;
                    wait=MS waits before the answer; chunk=N writes the audio
                    in pieces of at most N bytes (paced finely);
                    hold=NAME sends the headers, then holds the audio until
                    gate NAME is released (or for at most 120 s);
                    plan=LETTERS says what each request of this same
                    address gets, one letter each, the last one for all
                    later ones: d the stream up to the drop, p the stream
                    without one, x a refusal (503) (default: d with drop)
  /file?path=F      the local file F with Content-Length
  /_script?path=P   (POST) the body is sent verbatim as the answer for path P
  /_log?prefix=P    the logged requests whose path starts with P
  /_release?gate=NAME  releases gate NAME, for the requests held now and later
"""
import argparse
import http.server
import os
import signal
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

PATTERN = bytes(i % 251 for i in range(251 * 4096))  # ~1 MB, repeats every 251 bytes

_log_lock = threading.Lock()
_log = []
_scripts = {}
_gates = {}
_icy_requests = {}


def gate(name):
    with _log_lock:
        return _gates.setdefault(name, threading.Event())


def pattern_bytes(offset, n):
    out = bytearray()
    while n > 0:
        start = offset % 251
        take = min(n, len(PATTERN) - start)
        out += PATTERN[start:start + take]
        offset += take
        n -= take
    return bytes(out)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KQTestServer"
    timeout = 60

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.handle_any()

    do_HEAD = do_POST = do_PUT = do_DELETE = do_GET

    def read_body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def record(self, body):
        lines = ["== %s %s" % (self.command, self.path)]
        sni = getattr(self.connection, "kq_sni", None)
        if sni is not None:
            lines.append("X-KQ-SNI: %s" % sni)
        for name, value in self.headers.items():
            lines.append("%s: %s" % (name, value))
        lines.append("-- body %d" % len(body))
        text = "\n".join(lines) + "\n" + body[:4096].decode("utf-8", "replace") + "\n"
        with _log_lock:
            _log.append((urllib.parse.urlsplit(self.path).path, text))

    def send_plain(self, code, body, headers=()):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        body = self.read_body()
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        parts = url.path.strip("/").split("/")
        if parts[0] == "_script":
            with _log_lock:
                _scripts[query["path"][0]] = body
            return self.send_plain(200, b"ok")
        if parts[0] == "_release":
            gate(query["gate"][0]).set()
            return self.send_plain(200, b"ok")
        if parts[0] == "_log":
            prefix = query.get("prefix", ["/"])[0]
            with _log_lock:
                text = "".join(t for p, t in _log if p.startswith(prefix))
            return self.send_plain(200, text.encode("utf-8"))
        self.record(body)
        self.route(url.path, parts, query, body)

    def route(self, path, parts, query, body):
        with _log_lock:
            scripted = _scripts.get(path)
        if scripted is not None:
            self.wfile.write(scripted)
            self.close_connection = True
            return
        kind = parts[0]
        arg = parts[1] if len(parts) > 1 else ""
        if kind == "delay":
            time.sleep(int(arg) / 1000.0)
            rest = "/" + "/".join(parts[2:])
            if len(parts) > 2:
                return self.route(rest, parts[2:], query, body)
            return self.send_plain(200, b"delayed")
        if kind == "bytes":
            return self.send_plain(200, pattern_bytes(0, int(arg)), [("Content-Type", "application/octet-stream")])
        if kind == "chunked":
            n = int(arg)
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            sizes = [1, 7, 100, 4096, 5000, 65536, 3]
            offset, i = 0, 0
            while offset < n:
                take = min(sizes[i % len(sizes)], n - offset)
                self.wfile.write(b"%x\r\n" % take + pattern_bytes(offset, take) + b"\r\n")
                offset += take
                i += 1
            self.wfile.write(b"0\r\n\r\n")
            return
        if kind == "noclen":
            self.send_response(200)
            self.end_headers()
            self.wfile.write(pattern_bytes(0, int(arg)))
            self.close_connection = True
            return
        if kind == "slow":
            n, ms = int(arg), int(query.get("ms", ["20"])[0])
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            offset = 0
            while offset < n:
                take = min(16384, n - offset)
                self.wfile.write(pattern_bytes(offset, take))
                self.wfile.flush()
                offset += take
                time.sleep(ms / 1000.0)
            return
        if kind == "stream":
            self.send_response(200)
            self.send_header("Content-Type", "audio/mpeg")
            self.end_headers()
            offset = 0
            try:
                while True:
                    self.wfile.write(pattern_bytes(offset, 4096))
                    self.wfile.flush()
                    offset += 4096
                    time.sleep(0.05)
            except OSError:
                return
        if kind == "status":
            code = int(arg)
            return self.send_plain(code, b"status %d" % code)
        if kind == "reset":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            self.connection.close()
            return
        if kind == "redirect":
            k = int(arg)
            code = int(query.get("code", ["302"])[0])
            qs = urllib.parse.urlsplit(self.path).query
            if k > 0:
                target = "/redirect/%d" % (k - 1) + ("?" + qs if qs else "")
            else:
                target = query.get("to", ["/bytes/16"])[0]
            return self.send_plain(code, b"moved", [("Location", target)])
        if kind == "icy":
            return self.icy(query)
        if kind == "file":
            with open(query["path"][0], "rb") as f:
                data = f.read()
            types = {".mp4": "video/mp4", ".mkv": "video/x-matroska", ".mp3": "audio/mpeg"}
            ctype = types.get(os.path.splitext(query["path"][0])[1], "application/octet-stream")
            return self.send_plain(200, data, [("Content-Type", ctype)])
        if kind == "echo":
            lines = ["%s %s" % (self.command, self.path)]
            lines += ["%s: %s" % (n, v) for n, v in self.headers.items()]
            out = ("\n".join(lines) + "\n\n").encode("utf-8") + body
            return self.send_plain(200, out)
        return self.send_plain(404, b"not found")


    def icy(self, query):
        arg = lambda name, default: int(query.get(name, [str(default)])[0])
        with open(query["file"][0], "rb") as f:
            audio = f.read()
        if not audio:
            return self.send_plain(500, b"no audio in the file")
        metaint, every, rate = arg("metaint", 8192), arg("every", 3), arg("rate", 8000)
        burst, drop = arg("burst", 32768), arg("drop", 0)
        plan = query.get("plan", ["d"])[0] or "d"
        with _log_lock:
            n = _icy_requests[self.path] = _icy_requests.get(self.path, 0) + 1
        step = plan[min(n, len(plan)) - 1]
        if step == "x":
            return self.send_plain(503, b"refused")
        if step == "p":
            drop = 0
        if "wait" in query:
            time.sleep(arg("wait", 0) / 1000.0)
        chunk = arg("chunk", 0)
        head = ["ICY 200 OK", "icy-name: KQ Test Radio", "icy-genre: Tones", "icy-br: 64",
                "icy-url: http://127.0.0.1/", "icy-description: Generated tones",
                "Content-Type: audio/mpeg"]
        if metaint:
            head.append("icy-metaint: %d" % metaint)
        self.wfile.write(("\r\n".join(head) + "\r\n\r\n").encode("ascii"))
        self.close_connection = True
        if "hold" in query:
            self.wfile.flush()
            gate(query["hold"][0]).wait(120)
        start = time.time()
        sent, last_title = 0, None
        try:
            while not drop or sent < drop:
                take = metaint - sent % metaint if metaint else 4096
                if chunk:
                    take = min(take, chunk)
                if drop:
                    take = min(take, drop - sent)
                piece, at = b"", sent % len(audio)
                while len(piece) < take:
                    piece += audio[at:at + take - len(piece)]
                    at = 0
                self.wfile.write(piece)
                sent += take
                if metaint and sent % metaint == 0:
                    title = "Artist %d - Song %d" % ((int((time.time() - start) / every),) * 2)
                    block = b""
                    if title != last_title:
                        block = ("StreamTitle='%s';StreamUrl='';" % title).encode("utf-8")
                        block += b"\0" * (-len(block) % 16)
                        last_title = title
                    self.wfile.write(bytes([len(block) // 16]) + block)
                self.wfile.flush()
                ahead = (sent - burst) / float(rate) - (time.time() - start)
                if ahead > 0:
                    time.sleep(ahead)
        except OSError:
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, tls_context=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.tls_context = tls_context

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, never in accept.
        if self.tls_context is not None:
            request.settimeout(30)
            try:
                request = self.tls_context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                request.close()
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_ca(d, name, cn):
    key, pem = os.path.join(d, name + ".key"), os.path.join(d, name + ".pem")
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key, "-out", pem, "-days", "3", "-subj", "/CN=" + cn,
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return key, pem


def make_leaf(d, name, ca, san):
    key, csr, pem, ext = (os.path.join(d, name + s) for s in (".key", ".csr", ".pem", ".ext"))
    with open(ext, "w") as f:
        f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % san)
    openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key, "-out", csr, "-subj", "/CN=" + name)
    openssl("x509", "-req", "-in", csr, "-CA", ca[1], "-CAkey", ca[0], "-CAcreateserial",
            "-out", pem, "-days", "3", "-extfile", ext)
    return pem, key


def tls_context(cert):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(*cert)

    def remember_sni(sock, server_name, _ctx):
        sock.kq_sni = server_name or ""
    ctx.sni_callback = remember_sni
    return ctx


def serve(args):
    d = os.path.abspath(args.dir)
    os.makedirs(d, exist_ok=True)
    ca = make_ca(d, "ca", "KQ Test CA")
    other = make_ca(d, "otherca", "KQ Untrusted CA")
    good = make_leaf(d, "server", ca, "DNS:localhost,IP:127.0.0.1")
    wrong = make_leaf(d, "wronghost", ca, "DNS:wrong.example")
    stranger = make_leaf(d, "unknownca", other, "DNS:localhost,IP:127.0.0.1")
    servers = {
        "http": Server(),
        "https": Server(tls_context(good)),
        "wronghost": Server(tls_context(wrong)),
        "unknownca": Server(tls_context(stranger)),
    }
    for s in servers.values():
        threading.Thread(target=s.serve_forever, daemon=True).start()
    info = "".join("%s=%d\n" % (k, s.server_address[1]) for k, s in servers.items())
    info += "ca=%s\npid=%d\n" % (ca[1], os.getpid())
    tmp = os.path.join(d, "info.txt.tmp")
    with open(tmp, "w") as f:
        f.write(info)
    os.replace(tmp, os.path.join(d, "info.txt"))

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    deadline = time.time() + args.lifetime
    while not stop.wait(0.5):
        if time.time() > deadline:
            break
        if args.watch_pid:
            try:
                os.kill(args.watch_pid, 0)
            except OSError:
                break
    try:
        os.remove(os.path.join(d, "info.txt"))
    except OSError:
        pass
    os._exit(0)


def stop_server(d):
    info = os.path.join(d, "info.txt")
    try:
        with open(info) as f:
            pid = int(dict(l.strip().split("=", 1) for l in f if "=" in l)["pid"])
    except (OSError, KeyError, ValueError):
        return
    try:
        os.kill(pid, signal.SIGTERM)
        for _ in range(50):
            time.sleep(0.1)
            os.kill(pid, 0)
        os.kill(pid, signal.SIGKILL)
    except OSError:
        pass
    try:
        os.remove(info)
    except OSError:
        pass


def start(args):
    d = os.path.abspath(args.dir)
    stop_server(d)  # a server left by an earlier run
    os.makedirs(d, exist_ok=True)
    log = open(os.path.join(d, "server.log"), "w")
    watch = args.watch_pid or os.getppid()
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", "--dir", d,
                      "--watch-pid", str(watch), "--lifetime", str(args.lifetime)],
                     stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    info = os.path.join(d, "info.txt")
    for _ in range(300):
        if os.path.exists(info):
            with open(info) as f:
                sys.stdout.write(f.read())
            return 0
        time.sleep(0.05)
    sys.stderr.write("test server did not start; see %s\n" % os.path.join(d, "server.log"))
    return 1


def main():
    p = argparse.ArgumentParser()
    p.add_argument("command", choices=["start", "stop", "serve"])
    p.add_argument("--dir", required=True)
    p.add_argument("--watch-pid", type=int, default=0)
    p.add_argument("--lifetime", type=int, default=3600)
    args = p.parse_args()
    if args.command == "serve":
        serve(args)
    elif args.command == "start":
        return start(args)
    else:
        stop_server(os.path.abspath(args.dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
