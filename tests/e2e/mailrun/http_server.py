#!/usr/bin/env python3
"""A board that serves its packets over HTTP(S) for the mail run tests:
files below --root, GET and PUT, Basic authentication for one user, on
127.0.0.1 and an unused port (written to --port-file). Range requests are
not supported: a client that asks to continue gets the whole file."""
import argparse
import base64
import http.server
import os
import ssl

ap = argparse.ArgumentParser()
ap.add_argument("--root", required=True)
ap.add_argument("--user", required=True)
ap.add_argument("--password", required=True)
ap.add_argument("--port-file", required=True)
ap.add_argument("--cert")
a = ap.parse_args()
expected = "Basic " + base64.b64encode(f"{a.user}:{a.password}".encode()).decode()


class Handler(http.server.BaseHTTPRequestHandler):
    def authorised(self):
        if self.headers.get("Authorization") == expected:
            return True
        self.send_response(401)
        self.send_header("WWW-Authenticate", 'Basic realm="board"')
        self.send_header("Content-Length", "0")
        self.end_headers()
        return False

    def path_on_disk(self):
        name = os.path.basename(self.path.split("?")[0])
        return os.path.join(a.root, name)

    def do_GET(self):
        if not self.authorised():
            return
        path = self.path_on_disk()
        if not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_PUT(self):
        if not self.authorised():
            return
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        with open(self.path_on_disk(), "wb") as f:
            f.write(data)
        self.send_response(201)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if a.cert:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(a.cert)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
port = server.socket.getsockname()[1]
tmp = a.port_file + ".tmp"
with open(tmp, "w") as f:
    f.write(str(port))
os.rename(tmp, a.port_file)
server.serve_forever()
