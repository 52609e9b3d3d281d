#!/usr/bin/env python3
"""Load and abuse figures of lurien-appserver on loopback.

Starts the given server on a fresh SQLite demo database and measures, each
with a time-out of ten seconds per reply:
  - 1, 8 and 64 kept-alive clients asking for the server's description and
    for a fetch (requests answered per second, requests left unanswered);
  - a legitimate client's slowest reply while 8 and 64 connections send
    their headers one byte at a time (slowloris);
  - 1000 clients that each keep a connection open after one request;
  - a 33 MB body sent with no session: the answer and the server's memory;
  - from a second loopback address (127.0.0.2), 8 header lines of 100 MB, 8
    chunked bodies of 200 MB with a session, and 300 connections against the
    128 of --max-connections-per-peer: the answers, the server's peak memory
    and whether the right user's login from 127.0.0.1 answered meanwhile.

Usage: bench/appserver/load.py build/default/bin/lurien-appserver
"""
import http.client
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time

PASSWORD = "clave-bench-1"
TIMEOUT = 10.0


def start_server(exe, folder):
    db = os.path.join(folder, "bench.db")
    subprocess.run([exe, "--db", "sqlite:" + db, "init", "--demo", "--password-stdin"],
                   input=(PASSWORD + "\n").encode(), check=True, capture_output=True)
    return serve(exe, "sqlite:" + db, os.path.join(folder, "server.log"))


def serve(exe, db, log_path):
    """The server on a free loopback port, its log in log_path: (process, port)."""
    log = open(log_path, "w+")
    proc = subprocess.Popen([exe, "--db", db, "serve", "--listen", "127.0.0.1:0"], stderr=log)
    for _ in range(400):
        log.seek(0)
        match = re.search(r"escuchando en https?://[^:]+:(\d+)", log.read())
        if match:
            return proc, int(match.group(1))
        time.sleep(0.05)
    raise RuntimeError("the server did not start")


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def call(conn, method, path, body=None, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    conn.request(method, path, body=json.dumps(body) if body is not None else None,
                 headers=headers)
    answer = conn.getresponse()
    data = answer.read()
    return answer.status, data


def session_token(port):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
    _, data = call(conn, "POST", "/v1/host/login", {"user": "DEMOC", "password": PASSWORD})
    host = json.loads(data)["hostSession"]
    _, data = call(conn, "POST", "/v1/connect", {"programId": "ZOrvalt.ZOrvaltDmr"})
    connection = json.loads(data)["connection"]
    text = lambda v: {"t": 8, "v": v}
    request = {"t": 8192, "v": [text(host), text("DEMOC"), text(""), text("C"), {"t": 3, "v": 1},
                                text("ZOrvalt"), text("127.0.0.1"), text("DCOM")]}
    _, data = call(conn, "POST", "/v1/call",
                   {"name": "ProgramLogin", "args": [request, {"t": 0}, text("")]}, connection)
    return json.loads(data)["session"]


def kept_alive_clients(port, token, clients, seconds=3.0):
    answered = [0] * clients
    failed = [0] * clients
    stop = time.time() + seconds

    def client(index):
        try:
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
            while time.time() < stop:
                if index % 2 == 0:
                    status, _ = call(conn, "GET", "/v1/server")
                else:
                    status, _ = call(conn, "POST", "/v1/provider/fetch",
                                     {"provider": "DtsPTemporal",
                                      "commandText": "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE"},
                                     token)
                if status == 200:
                    answered[index] += 1
                else:
                    failed[index] += 1
        except Exception:
            failed[index] += 1

    threads = [threading.Thread(target=client, args=(i,)) for i in range(clients)]
    started = time.time()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.time() - started
    starved = sum(1 for a in answered if a == 0)
    return sum(answered) / elapsed, starved


def slowest_reply_under_slowloris(port, sockets):
    held = []
    for _ in range(sockets):
        s = socket.create_connection(("127.0.0.1", port))
        s.send(b"POST /v1/connect HTTP/1.1\r\nHost: x\r\n")
        held.append(s)
    feeding = True

    def feed():
        while feeding:
            for s in held:
                try:
                    s.send(b"X")
                except OSError:
                    pass
            time.sleep(1)

    feeder = threading.Thread(target=feed)
    feeder.start()
    time.sleep(0.5)
    slowest = 0.0
    unanswered = 0
    for _ in range(10):
        started = time.time()
        try:
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
            call(conn, "GET", "/v1/server")
            conn.close()
        except Exception:
            unanswered += 1
        slowest = max(slowest, time.time() - started)
    feeding = False
    feeder.join()
    for s in held:
        s.close()
    return slowest, unanswered


def thousand_idle_clients(port):
    unanswered = 0
    conns = []
    lock = threading.Lock()

    def client():
        nonlocal unanswered
        try:
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
            call(conn, "GET", "/v1/server")
            with lock:
                conns.append(conn)  # kept open, idle
        except Exception:
            with lock:
                unanswered += 1

    threads = [threading.Thread(target=client) for _ in range(1000)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for conn in conns:
        conn.close()
    return unanswered


def large_body_before_login(port, pid):
    before = rss_kib(pid)
    value = json.dumps({"t": 8192, "v": [{"t": 3, "v": i} for i in range(1_500_000)]})
    body = ('{"name":"ProgramLogin","args":[' + value + ',{"t":0},{"t":0}]}').encode()
    s = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
    s.send(b"POST /v1/connect HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
           b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n")
    try:
        s.sendall(body)
    except OSError:
        pass
    try:
        status = s.recv(64).split(b" ")[1].decode()
    except Exception:
        status = "none"
    s.close()
    time.sleep(0.5)
    return len(body), status, rss_kib(pid) - before


ATTACKER = "127.0.0.2"


class PeakRss:
    """The server's largest resident size while the block runs, sampled every 5 ms."""

    def __init__(self, pid):
        self.pid = pid
        self.peak = 0
        self.running = True
        self.thread = threading.Thread(target=self.watch)

    def watch(self):
        while self.running:
            self.peak = max(self.peak, rss_kib(self.pid))
            time.sleep(0.005)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.running = False
        self.thread.join()


def attacker_socket(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(TIMEOUT)
    s.bind((ATTACKER, 0))
    s.connect(("127.0.0.1", port))
    return s


def status_of(s):
    try:
        return s.recv(64).split(b" ")[1].decode()
    except Exception:
        return "none"


def send_until_refused(port, head, piece, total):
    """Sends head and then piece until total bytes or the server stops taking them."""
    s = attacker_socket(port)
    try:
        s.sendall(head)
        sent = 0
        while sent < total:
            s.sendall(piece)
            sent += len(piece)
    except OSError:
        pass
    status = status_of(s)
    s.close()
    return status


def login_meanwhile(port):
    """The right user's host login from 127.0.0.1: (status, seconds)."""
    started = time.time()
    try:
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)
        status, _ = call(conn, "POST", "/v1/host/login", {"user": "DEMOD", "password": PASSWORD})
        conn.close()
    except Exception:
        status = "none"
    return status, time.time() - started


def under_attack(pid, port, attacks):
    """Runs the attacks in parallel, logs in meanwhile: (answers, peak MiB, login)."""
    answers = [None] * len(attacks)

    def run(index):
        answers[index] = attacks[index]()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(attacks))]
    with PeakRss(pid) as memory:
        for thread in threads:
            thread.start()
        time.sleep(0.2)
        login = login_meanwhile(port)
        for thread in threads:
            thread.join()
    counts = {}
    for answer in answers:
        counts[answer] = counts.get(answer, 0) + 1
    text = ", ".join("%d × %s" % (n, a) for a, n in sorted(counts.items()))
    return text, memory.peak // 1024, login


def long_header_lines(port):
    head = b"GET /v1/server HTTP/1.1\r\nHost: x\r\nX-Big: "
    return send_until_refused(port, head, b"x" * (1 << 20), 100 << 20)


def chunked_body(port, token):
    head = ("POST /v1/call HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            "Authorization: Bearer " + token + "\r\nTransfer-Encoding: chunked\r\n\r\n").encode()
    piece = b"100000\r\n" + b" " * (1 << 20) + b"\r\n"
    return send_until_refused(port, head, piece, 200 << 20)


def connections_past_the_bound(port, count):
    """count connections from one address, each with a head that never ends."""
    held = []
    answers = {}
    for _ in range(count):
        try:
            s = attacker_socket(port)
            s.send(b"GET /v1/server HTTP/1.1\r\n")
            held.append(s)
        except OSError:
            answers["refused"] = answers.get("refused", 0) + 1
    time.sleep(0.3)
    for s in held:
        s.setblocking(False)
        try:
            data = s.recv(64)
            answer = data.split(b" ")[1].decode() if data else "closed"
        except BlockingIOError:
            answer = "held"
        except Exception:
            answer = "none"
        answers[answer] = answers.get(answer, 0) + 1
    return answers, held


def abuse_cases(proc, port, token):
    for name, attacks in (
            ("8 header lines of 100 MB", [lambda: long_header_lines(port)] * 8),
            ("8 chunked bodies of 200 MB with a session",
             [lambda: chunked_body(port, token)] * 8)):
        answers, peak, (status, seconds) = under_attack(proc.pid, port, attacks)
        print("| %s | %s; server peak %d MiB; login meanwhile %s in %.2f s |"
              % (name, answers, peak, status, seconds))
    with PeakRss(proc.pid) as memory:
        answers, held = connections_past_the_bound(port, 300)
        status, seconds = login_meanwhile(port)
    for s in held:
        s.close()
    text = ", ".join("%d %s" % (n, a) for a, n in sorted(answers.items()))
    print("| 300 connections of one address, bound 128 | %s; server peak %d MiB; login "
          "meanwhile %s in %.2f s |" % (text, memory.peak // 1024, status, seconds))


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        proc, port = start_server(exe, folder)
        try:
            token = session_token(port)
            print("| measure | figure |")
            print("|---|---|")
            for clients in (1, 8, 64):
                rate, starved = kept_alive_clients(port, token, clients)
                print("| %d kept-alive clients | %.0f replies/s, %d clients without a reply |"
                      % (clients, rate, starved))
            for sockets in (8, 64):
                slowest, unanswered = slowest_reply_under_slowloris(port, sockets)
                print("| slowloris, %d sockets | slowest legitimate reply %.2f s, %d of 10 "
                      "unanswered |" % (sockets, slowest, unanswered))
            print("| 1000 clients kept open | %d without a reply |" % thousand_idle_clients(port))
            size, status, grown = large_body_before_login(port, proc.pid)
            print("| %.0f MB body without a session | answer %s, server grew %d MiB |"
                  % (size / 1e6, status, grown // 1024))
            abuse_cases(proc, port, token)
        finally:
            proc.terminate()
            proc.wait(timeout=60)


if __name__ == "__main__":
    main()
