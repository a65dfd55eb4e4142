#!/usr/bin/env python3
"""Loopback server for the web-service tests under Wine.

Serves fixed cases by path, answers that a test stores with PUT, and records
every POST (/_posts) and the method and path of every request (/_requests) so
that a test can read what reached the wire. With --cert it
speaks HTTPS; --tls-max limits the TLS version it offers. The chosen port is
written to --port-file once the server listens. It ends when its parent ends,
on GET /_quit, or after --lifetime seconds.
"""
import argparse
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit, parse_qs

STORED = {}
POSTS = []
REQUESTS = []  # every GET and POST of the program (not the tests' own /_ paths)
LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type="text/plain; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def do_PUT(self):
        body = self.read_body()
        with LOCK:
            STORED[self.path[len("/_answer"):]] = body
        self.send_body(200, b"stored")

    def note_request(self):
        if not self.path.startswith("/_"):
            with LOCK:
                REQUESTS.append(self.command + " " + self.path)

    def do_POST(self):
        self.note_request()
        body = self.read_body()
        record = {
            "path": self.path,
            "body": body.decode("latin-1"),
            "content_type": self.headers.get("Content-Type", ""),
            "user_agent": self.headers.get("User-Agent", ""),
            "accept_charset": self.headers.get("Accept-Charset"),
        }
        with LOCK:
            POSTS.append(record)
        if "to=upload-file" in self.path:
            return self.send_body(200, json.dumps(describe_multipart(record)).encode(), "application/json")
        if self.path.startswith("/status/500"):
            self.send_body(500, b"posted but broken")
        else:
            self.send_body(200, b"posted:" + body)

    def do_GET(self):
        self.note_request()
        parts = urlsplit(self.path)
        query = parse_qs(parts.query)
        path = parts.path
        with LOCK:
            stored = STORED.get(self.path)
        if stored is not None:
            return self.send_body(200, stored, "application/json; charset=utf-8")
        if path == "/_quit":
            self.send_body(200, b"bye")
            threading.Thread(target=self.server.shutdown).start()
            return
        if path == "/_requests":
            with LOCK:
                body = json.dumps(REQUESTS).encode()
                REQUESTS.clear()
            return self.send_body(200, body, "application/json")
        if path == "/_posts":
            with LOCK:
                body = json.dumps(POSTS).encode()
                POSTS.clear()
            return self.send_body(200, body, "application/json")
        if path == "/hello":
            return self.send_body(200, b"hello")
        if path == "/headers":
            return self.send_body(200, json.dumps({
                "accept_charset": self.headers.get("Accept-Charset"),
                "user_agent": self.headers.get("User-Agent", ""),
            }).encode())
        if path == "/bytes":
            n = int(query.get("n", ["0"])[0])
            return self.send_body(200, bytes(ord("a") + i % 26 for i in range(n)))
        if path == "/utf8":
            text = '{"title":"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u4e2d\u6587"}'
            return self.send_body(200, text.encode("utf-8"))
        if path == "/zero":
            return self.send_body(200, b"before\x00after")
        if path.startswith("/status/"):
            return self.send_body(int(path.split("/")[2]), b"error page body")
        if path == "/slow":
            time.sleep(int(query.get("ms", ["3000"])[0]) / 1000.0)
            return self.send_body(200, b"late")
        if path == "/huge":
            # A hostile answer: megabytes of it, sent as fast as the client reads.
            total = int(query.get("mb", ["200"])[0]) * 1024 * 1024
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(total))
            self.end_headers()
            chunk = b"[" * 65536
            try:
                for _ in range(total // len(chunk)):
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        if path == "/trickle":
            # One byte a second, for as long as the client stays.
            total = int(query.get("n", ["100"])[0])
            self.send_response(200)
            self.send_header("Content-Length", str(total))
            self.end_headers()
            try:
                for _ in range(total):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass
            return
        if path == "/redirect-to-http":
            self.send_response(302)
            self.send_header("Location", query.get("to", ["/hello"])[0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_body(404, b"not found")


def describe_multipart(record):
    """The parts of a multipart/form-data body: name, file name, content type, size, first bytes."""
    ctype = record["content_type"]
    marker = "boundary="
    if not ctype.startswith("multipart/form-data") or marker not in ctype:
        return {"error": "not multipart", "content_type": ctype}
    boundary = ("--" + ctype.split(marker, 1)[1].strip()).encode("latin-1")
    body = record["body"].encode("latin-1")
    parts = []
    for chunk in body.split(boundary)[1:]:
        if chunk.startswith(b"--"):
            break
        head, _, data = chunk[2:-2].partition(b"\r\n\r\n")
        info = {"size": len(data), "head": data[:16].decode("latin-1")}
        for line in head.decode("utf-8").split("\r\n"):
            key, _, value = line.partition(":")
            if key.lower() == "content-type":
                info["content_type"] = value.strip()
            if key.lower() == "content-disposition":
                for item in value.split(";")[1:]:
                    k, _, v = item.strip().partition("=")
                    info[k] = v.strip('"')
        parts.append(info)
    return {"parts": parts, "user_agent": record["user_agent"], "note": "a b&c"}


def watch_parent(server, parent):
    # Under Wine the parent is a Windows process; its Unix parent id changes when it ends.
    while True:
        time.sleep(0.5)
        if os.getppid() != parent:
            server.shutdown()
            return


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--tls-max", choices=["1.1", "1.2", "1.3"])
    ap.add_argument("--tls-min", choices=["1.0", "1.1", "1.2", "1.3"])
    ap.add_argument("--lifetime", type=float, default=600)
    args = ap.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        versions = {"1.0": ssl.TLSVersion.TLSv1, "1.1": ssl.TLSVersion.TLSv1_1,
                    "1.2": ssl.TLSVersion.TLSv1_2, "1.3": ssl.TLSVersion.TLSv1_3}
        if args.tls_min:
            ctx.minimum_version = versions[args.tls_min]
        if args.tls_max:
            ctx.maximum_version = versions[args.tls_max]
            if args.tls_max in ("1.0", "1.1"):
                # Old protocols are off at the default security level; the test wants them offered.
                ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
        ctx.load_cert_chain(args.cert, args.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, args.port_file)
    threading.Thread(target=watch_parent, args=(server, os.getppid()), daemon=True).start()
    # A test run that dies without ending the server leaves nothing behind for long.
    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
