"""Serves the corpus's pages and takes back what each page shows.

    serve.py ROOT OUT PORT READYFILE

GET serves files below ROOT; POST /shown/PATH stores the body (the words the
page at PATH found in its viewport, from shown.js) as OUT/PATH.json, its
slashes made dashes. READYFILE is written once the server listens.
"""
import http.server
import os
import re
import sys

root, out, port, ready = sys.argv[1:5]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def do_POST(self):
        match = re.fullmatch(r"/shown/([A-Za-z0-9_./-]+)", self.path)
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if not match:
            self.send_error(404)
            return
        name = match.group(1).strip("/").replace("/", "-")
        tmp = os.path.join(out, name + ".tmp")
        with open(tmp, "wb") as f:
            f.write(body)
        os.replace(tmp, os.path.join(out, name + ".json"))
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), Handler)
open(ready, "w").close()
server.serve_forever()
