#!/usr/bin/env python3
"""A small update server for the tests, and a signer of installers.

  update-server.py serve ROOT PORTFILE LOGFILE
      Serves the files under ROOT on 127.0.0.1 (a free port, written to
      PORTFILE once listening), answering "Range: bytes=N-" with 206. Each
      request is logged to LOGFILE as "PATH RANGE" ("-" without a range).
      A first path step chooses a misbehaviour for the rest of the path:
        drop/      the first request sends half of the body, then closes;
        grow/      as drop/, then the file NAME.v2 is served instead;
        norange/   as drop/, then every answer is 200 with the whole file;
        nolength/  no Content-Length header, the body, then close.
  update-server.py pubkey SEEDHEX
      Prints the Ed25519 public key (hex) of a 32-byte seed.
  update-server.py sign SEEDHEX FILE
      Writes FILE.sig: the 64-byte Ed25519ph signature of FILE.
"""
import hashlib
import http.server
import os
import socketserver
import sys
import threading

# Ed25519 after RFC 8032, enough to sign a test file.
P = 2**255 - 19
L = 2**252 + 27742317777372353535851937790883648493
D = -121665 * pow(121666, P - 2, P) % P
GY = 4 * pow(5, P - 2, P) % P


def recover_x(y, sign):
    x2 = (y * y - 1) * pow(D * y * y + 1, P - 2, P) % P
    x = pow(x2, (P + 3) // 8, P)
    if (x * x - x2) % P:
        x = x * pow(2, (P - 1) // 4, P) % P
    if x % 2 != sign:
        x = P - x
    return x


G = (recover_x(GY, 0), GY, 1, recover_x(GY, 0) * GY % P)


def add(a, b):
    x1, y1, z1, t1 = a
    x2, y2, z2, t2 = b
    A = (y1 - x1) * (y2 - x2) % P
    B = (y1 + x1) * (y2 + x2) % P
    C = 2 * t1 * t2 * D % P
    Dd = 2 * z1 * z2 % P
    E, F, Gg, H = B - A, Dd - C, Dd + C, B + A
    return (E * F % P, Gg * H % P, F * Gg % P, E * H % P)


def mul(s, point):
    q = (0, 1, 1, 0)
    while s:
        if s & 1:
            q = add(q, point)
        point = add(point, point)
        s >>= 1
    return q


def encode(point):
    x, y, z, _ = point
    zi = pow(z, P - 2, P)
    x, y = x * zi % P, y * zi % P
    return (y | ((x & 1) << 255)).to_bytes(32, "little")


def secret(seed):
    h = hashlib.sha512(seed).digest()
    a = int.from_bytes(h[:32], "little")
    a &= (1 << 254) - 8
    a |= 1 << 254
    return a, h[32:]


def public_key(seed):
    return encode(mul(secret(seed)[0], G))


def sign_prehashed(seed, message):
    dom = b"SigEd25519 no Ed25519 collisions" + bytes([1, 0])
    ph = hashlib.sha512(message).digest()
    a, prefix = secret(seed)
    pub = encode(mul(a, G))
    r = int.from_bytes(hashlib.sha512(dom + prefix + ph).digest(), "little") % L
    big_r = encode(mul(r, G))
    k = int.from_bytes(hashlib.sha512(dom + big_r + pub + ph).digest(), "little") % L
    return big_r + ((r + k * a) % L).to_bytes(32, "little")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    seen = set()
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0].lstrip("/")
        wanted = self.headers.get("Range", "-")
        with open(self.server.log, "a") as log:
            log.write(f"{self.path} {wanted}\n")
        mode, _, rest = path.partition("/")
        if mode not in ("drop", "grow", "norange", "nolength"):
            mode, rest = "", path
        with Handler.lock:
            first = (mode, rest) not in Handler.seen
            Handler.seen.add((mode, rest))
        name = os.path.join(self.server.root, rest)
        if mode == "grow" and not first:
            name += ".v2"
        if not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as f:
            body = f.read()
        if mode == "nolength":
            self.send_response(200)
            self.end_headers()
            self.wfile.write(body)
            return
        start = 0
        if wanted.startswith("bytes=") and wanted.endswith("-") and not (mode == "norange" and not first):
            start = int(wanted[6:-1])
        if start >= len(body) and start > 0:
            self.send_error(416)
            return
        self.send_response(206 if start else 200)
        if start:
            self.send_header("Content-Range", f"bytes {start}-{len(body) - 1}/{len(body)}")
        self.send_header("Content-Length", str(len(body) - start))
        self.end_headers()
        if first and mode in ("drop", "grow", "norange"):
            self.wfile.write(body[start:len(body) // 2])
            self.wfile.flush()
            self.connection.shutdown(2)
            return
        self.wfile.write(body[start:])


def serve(root, port_file, log):
    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

    server = Server(("127.0.0.1", 0), Handler)
    server.root, server.log = root, log
    with open(port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".part", port_file)
    server.serve_forever()


def main(args):
    if args[:1] == ["serve"] and len(args) == 4:
        serve(args[1], args[2], args[3])
    elif args[:1] == ["pubkey"] and len(args) == 2:
        print(public_key(bytes.fromhex(args[1])).hex())
    elif args[:1] == ["sign"] and len(args) == 3:
        with open(args[2], "rb") as f:
            signature = sign_prehashed(bytes.fromhex(args[1]), f.read())
        with open(args[2] + ".sig", "wb") as f:
            f.write(signature)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
