#!/usr/bin/env python3
"""A board's FTP server for the mail run tests: one account on 127.0.0.1,
an unused port (written to --port-file once listening), optionally with
explicit TLS (--cert PEM holding key and certificate) and a bandwidth limit
(--rate bytes per second) to make transfers slow enough to interrupt, or
--stall: a download is announced and its data connection opened, and then
not one byte comes."""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

ap = argparse.ArgumentParser()
ap.add_argument("--root", required=True)
ap.add_argument("--user", required=True)
ap.add_argument("--password", required=True)
ap.add_argument("--port-file", required=True)
ap.add_argument("--cert")
ap.add_argument("--rate", type=int, default=0)
ap.add_argument("--stall", action="store_true")
a = ap.parse_args()

auth = DummyAuthorizer()
auth.add_user(a.user, a.password, a.root, perm="elradfmwMT")
if a.cert:
    handler = TLS_FTPHandler
    handler.certfile = a.cert
    handler.tls_control_required = True
    handler.tls_data_required = True
    # libcurl starts the data channel's TLS handshake before it sends the
    # transfer command; pyftpdlib's data channel, not receiving yet, takes
    # the handshake's bytes for a hang-up and closes. Let it shake hands.
    class DTP(TLS_DTPHandler):
        def readable(self):
            if getattr(self, "_ssl_accepting", False):
                return True
            return TLS_DTPHandler.readable(self)
    handler.dtp_handler = DTP
else:
    handler = FTPHandler
if a.stall:
    class Stalling(handler):
        def ftp_RETR(self, file):
            self.respond("150 File status okay. About to open data connection.")
    handler = Stalling
handler.authorizer = auth
handler.banner = "test board ready"
if a.rate:
    dtp = ThrottledDTPHandler
    dtp.read_limit = a.rate
    dtp.write_limit = a.rate
    handler.dtp_handler = dtp
import logging
logging.basicConfig(level=logging.WARNING)
server = FTPServer(("127.0.0.1", 0), handler)
port = server.socket.getsockname()[1]
tmp = a.port_file + ".tmp"
with open(tmp, "w") as f:
    f.write(str(port))
os.rename(tmp, a.port_file)
sys.stdout.flush()
server.serve_forever()
