#!/usr/bin/env python3
"""Another client's small requests while exports run: how long each waited.

From 127.0.0.2, logs in once as the module does (host login, connect, ProgramLogin), then
until SIGTERM asks in turn for GET /v1/health and for a fetch of the
companies, one request every --interval seconds, going round the servers
given. On SIGTERM it writes to --out one JSON object: for each kind of
request the count, the longest and the 99th percentile in milliseconds, and
the requests that failed (an error status or no answer within 60 s).

Usage: probe.py --ports P[,P...] --password TEXT --out FILE [--interval 0.02]
"""
import argparse
import http.client
import json
import math
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "appserver"))
from load import call  # noqa: E402

TIMEOUT = 60.0
# Another client than the exports (which come from 127.0.0.1): the server's
# bounds per peer address are not theirs.
SOURCE = ("127.0.0.2", 0)


def text(value):
    return {"t": 8, "v": value}


def log_in(port, password):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT, source_address=SOURCE)
    _, data = call(conn, "POST", "/v1/host/login", {"user": "DEMOC", "password": password})
    host = json.loads(data)["hostSession"]
    _, data = call(conn, "POST", "/v1/connect", {"programId": "ZOrvalt.ZOrvaltDmr"})
    connection = json.loads(data)["connection"]
    request = {"t": 8192, "v": [text(host), text("DEMOC"), text(""), text("C"), {"t": 3, "v": 1},
                                text("ZOrvalt"), text("127.0.0.1"), text("DCOM")]}
    _, data = call(conn, "POST", "/v1/call",
                   {"name": "ProgramLogin", "args": [request, {"t": 0}, text("")]}, connection)
    return json.loads(data)["session"]


def ask(conn, kind, session):
    if kind == "health":
        status, _ = call(conn, "GET", "/v1/health")
    else:
        status, _ = call(conn, "POST", "/v1/provider/fetch",
                         {"provider": "DtsPTemporal",
                          "commandText": "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE"}, session)
    return status


def percentile(values, share):
    if not values:
        return 0.0
    # Nearest rank: the smallest value that `share` of the values do not pass.
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ports", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--interval", type=float, default=0.02)
    args = parser.parse_args()
    ports = [int(p) for p in args.ports.split(",")]

    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    session = log_in(ports[0], args.password)
    conns = {}
    waited = {"health": [], "fetch": []}
    failed = {"health": 0, "fetch": 0}
    turn = 0
    while not stopping:
        port = ports[turn % len(ports)]
        kind = "health" if turn % 2 == 0 else "fetch"
        turn += 1
        started = time.monotonic()
        status = 0
        # A kept-alive connection the server closed while idle is opened
        # again once; a second failure is the request's.
        for _ in range(2):
            try:
                conn = conns.get(port) or http.client.HTTPConnection(
                    "127.0.0.1", port, timeout=TIMEOUT, source_address=SOURCE)
                conns[port] = conn
                status = ask(conn, kind, session)
                break
            except (OSError, http.client.HTTPException):
                conns.pop(port, None)
        if status != 200:
            failed[kind] += 1
        waited[kind].append((time.monotonic() - started) * 1000.0)
        time.sleep(args.interval)

    with open(args.out, "w") as out:
        json.dump({kind: {"count": len(values), "max_ms": max(values, default=0.0),
                          "p99_ms": percentile(values, 0.99), "failed": failed[kind]}
                   for kind, values in waited.items()}, out)


if __name__ == "__main__":
    main()
