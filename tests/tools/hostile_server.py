#!/usr/bin/env python3
"""A server that passes every request on to a real application server but
answers the fetches of one provider as a hostile server would:

  frame    a rows frame announcing 255 MiB, then its bytes
  columns  a header frame of 20 million columns
  head     a 1.5 GB header line
  drip     a streamed answer of one byte a second

Prints the port it listens on, then serves until killed.
"""

import argparse
import http.client
import http.server
import json
import socketserver
import struct
import time

MiB = 1 << 20


def varint(value):
    out = bytearray()
    while value >= 0x80:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def chunk(data):
    return b"%x\r\n" % len(data) + data + b"\r\n"


STREAM_HEAD = (b"HTTP/1.1 200 OK\r\nContent-Type: application/x-lurien-packets\r\n"
               b"Transfer-Encoding: chunked\r\n\r\n")


def send_frame(out, kind, announced, payload_start):
    """A frame head announcing `announced` bytes, then bytes up to them."""
    out.write(STREAM_HEAD)
    out.write(chunk(kind + struct.pack("<I", announced) + payload_start))
    sent = len(payload_start)
    filler = b"\x01" * (64 << 10)
    while sent < announced:
        out.write(chunk(filler))
        sent += len(filler)


def frame(out):
    send_frame(out, b"R", 255 * MiB, b"")


def columns(out):
    send_frame(out, b"H", MiB, b"\x01" + varint(20_000_000))


def head(out):
    out.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/x-lurien-packets\r\nX-Big: ")
    line = b"a" * MiB
    for _ in range(1500):
        out.write(line)


def drip(out):
    """A frame of 4 KiB whose bytes come one a second."""
    out.write(STREAM_HEAD)
    out.write(b"1005\r\nH" + struct.pack("<I", 4096))
    out.flush()
    for _ in range(4096):
        out.write(b"\x00")
        out.flush()
        time.sleep(1)


CASES = {"frame": frame, "columns": columns, "head": head, "drip": drip}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def relay(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        if self.hostile(body):
            try:
                CASES[self.server.case](self.wfile)
                self.wfile.flush()
            except OSError:
                pass  # the client gave up, as it should
            self.close_connection = True
            return
        upstream = http.client.HTTPConnection(*self.server.upstream, timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() != "host"}
        upstream.request(method, self.path, body, headers)
        answer = upstream.getresponse()
        data = answer.read()
        self.send_response(answer.status)
        for name, value in answer.getheaders():
            if name.lower() not in ("transfer-encoding", "content-length", "connection"):
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        upstream.close()

    def hostile(self, body):
        if self.path != "/v1/provider/fetch" or not body:
            return False
        request = json.loads(body)
        return request.get("provider", "").lower() == self.server.provider.lower()

    def do_GET(self):
        self.relay("GET")

    def do_POST(self):
        self.relay("POST")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--upstream", required=True, help="host:port of the real server")
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--provider", default="DtsOrvalt")
    arguments = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    host, port = arguments.upstream.rsplit(":", 1)
    server.upstream = (host, int(port))
    server.case = arguments.case
    server.provider = arguments.provider
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
