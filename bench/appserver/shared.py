#!/usr/bin/env python3
"""Login and fetch throughput of one and of two lurien-appserver processes on
one PostgreSQL database.

Runs `init --demo` on the given (empty) database, then for one server and for
two servers on that database, with 1, 8 and 64 clients (separate processes,
each with its own kept-alive connection to every server), counts the rounds
done in a few seconds; one round is what a module does to start and read:
connect, ProgramLogin, a fetch of the companies, disconnect. With two servers
each request of a round goes to the other server than the one before, as a
load balancer sending every request anywhere would. Each case runs `--runs`
times; the median is printed, with the machine's load average.

Usage:
  bench/appserver/shared.py build/default/bin/lurien-appserver \\
      postgresql://user@127.0.0.1:5432/bench_shared [--seconds 3] [--runs 3]
"""
import argparse
import http.client
import json
import multiprocessing
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load import PASSWORD, TIMEOUT, call, serve  # noqa: E402


def text(value):
    return {"t": 8, "v": value}


class Servers:
    """One kept-alive connection to each server, used in turn. A connection
    the server has closed (idle for its keep-alive time) is opened again and
    the request sent once more, as the module's client does."""

    def __init__(self, ports, first):
        self.ports = ports
        self.conns = [self.open(port) for port in ports]
        self.turn = first

    @staticmethod
    def open(port):
        return http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)

    def call(self, method, path, body=None, token=None):
        self.turn = (self.turn + 1) % len(self.conns)
        try:
            return call(self.conns[self.turn], method, path, body, token)
        except (ConnectionError, http.client.RemoteDisconnected):
            self.conns[self.turn].close()
            self.conns[self.turn] = self.open(self.ports[self.turn])
            return call(self.conns[self.turn], method, path, body, token)


def one_round(servers, host):
    """connect, ProgramLogin, fetch, disconnect; each on the next server."""

    status, data = servers.call("POST", "/v1/connect", {"programId": "ZOrvalt.ZOrvaltDmr"})
    if status != 200:
        return "connect %d %s" % (status, data[:80])
    token = json.loads(data)["connection"]
    request = {"t": 8192, "v": [text(host), text("DEMOC"), text(""), text("C"), {"t": 3, "v": 1},
                                text("ZOrvalt"), text("127.0.0.1"), text("DCOM")]}
    status, data = servers.call("POST", "/v1/call",
                        {"name": "ProgramLogin", "args": [request, {"t": 0}, text("")]}, token)
    if status != 200 or "session" not in json.loads(data):
        return "login %d %s" % (status, data[:80])
    session = json.loads(data)["session"]
    status, _ = servers.call("POST", "/v1/provider/fetch",
                     {"provider": "DtsPTemporal",
                      "commandText": "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE"}, session)
    if status != 200:
        return "fetch %d" % status
    status, _ = servers.call("POST", "/v1/disconnect", {}, session)
    return None if status == 200 else "disconnect %d" % status


def client(ports, host, start_at, stop_at, results):
    servers = Servers(ports, os.getpid())
    done = 0
    failures = []
    while time.time() < start_at:
        time.sleep(0.001)
    while time.time() < stop_at:
        try:
            failure = one_round(servers, host)
        except Exception as error:
            failure = repr(error)
            servers = Servers(ports, os.getpid())
        if failure:
            failures.append(failure)
        else:
            done += 1
    results.put((done, failures))


def rounds_per_second(ports, host, clients, seconds):
    results = multiprocessing.Queue()
    start_at = time.time() + 0.5 + clients * 0.01
    stop_at = start_at + seconds
    procs = [multiprocessing.Process(target=client, args=(ports, host, start_at, stop_at, results))
             for _ in range(clients)]
    for proc in procs:
        proc.start()
    totals = [results.get() for _ in procs]
    for proc in procs:
        proc.join()
    return sum(d for d, _ in totals) / seconds, [f for _, fs in totals for f in fs]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("db")
    parser.add_argument("--seconds", type=float, default=3.0)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--servers", default="1,2",
                        help="how many servers to measure with, comma-separated")
    args = parser.parse_args()
    subprocess.run([args.exe, "--db", args.db, "init", "--demo", "--password-stdin"],
                   input=(PASSWORD + "\n").encode(), check=True, capture_output=True)
    with tempfile.TemporaryDirectory() as folder:
        counts = [int(n) for n in args.servers.split(",")]
        servers = [serve(args.exe, args.db, os.path.join(folder, name + ".log"))
                   for name in ("first", "second")[:max(counts)]]
        try:
            conn = http.client.HTTPConnection("127.0.0.1", servers[0][1], timeout=TIMEOUT)
            _, data = call(conn, "POST", "/v1/host/login",
                           {"user": "DEMOC", "password": PASSWORD})
            host = json.loads(data)["hostSession"]
            print("| servers | clients | rounds/s (median of %d) | failed | load average |"
                  % args.runs)
            print("|---|---|---|---|---|")
            for count in [int(n) for n in args.servers.split(",")]:
                ports = [port for _, port in servers[:count]]
                for clients in (1, 8, 64):
                    figures = []
                    failed = []
                    for _ in range(args.runs):
                        rate, failures = rounds_per_second(ports, host, clients, args.seconds)
                        figures.append(rate)
                        failed += failures
                    for failure in sorted(set(failed)):
                        print("    failed: %s" % failure, file=sys.stderr)
                    print("| %d | %d | %.0f | %d | %.1f |"
                          % (count, clients, statistics.median(figures), len(failed),
                             os.getloadavg()[0]), flush=True)
        finally:
            for proc, _ in servers:
                proc.terminate()
                proc.wait()


if __name__ == "__main__":
    main()
