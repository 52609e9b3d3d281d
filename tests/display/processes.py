"""The programs a display test runs beside the window it drives.

Every program is started in a process group of its own and ended again by
`Processes.stop_all`, newest first, whatever happened in between: the X
server, the window manager, the accessibility bus, the application server
and the menu host.
"""

import os
import signal
import socket
import subprocess
import time
import urllib.request


class StartError(Exception):
    """A program of the test's setting did not come up."""


class Processes:
    def __init__(self, log_folder):
        self._log_folder = log_folder
        self._started = []  # (name, Popen, log file)

    def start(self, name, arguments, env=None, stdin_text=None, pass_fds=()):
        log = open(os.path.join(self._log_folder, name + ".log"), "wb")
        process = subprocess.Popen(
            arguments,
            env=env,
            stdin=subprocess.PIPE if stdin_text is not None else subprocess.DEVNULL,
            stdout=log,
            stderr=subprocess.STDOUT,
            start_new_session=True,
            pass_fds=pass_fds,
        )
        self._started.append((name, process, log))
        if stdin_text is not None:
            process.stdin.write(stdin_text.encode())
            process.stdin.close()
        return process

    def log_text(self, name):
        path = os.path.join(self._log_folder, name + ".log")
        try:
            with open(path, "rb") as log:
                return log.read().decode(errors="replace")
        except OSError:
            return ""

    def stop_all(self):
        """Ends every program started, newest first: TERM, then KILL."""
        for name, process, log in reversed(self._started):
            if process.poll() is None:
                _signal_group(process, signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    _signal_group(process, signal.SIGKILL)
                    process.wait(timeout=5)
            # Helpers left behind in the group (a bus's children) end too.
            _signal_group(process, signal.SIGKILL)
            log.close()
        self._started.clear()


def _signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except (ProcessLookupError, PermissionError):
        pass


def run(arguments, timeout, stdin_text=None, env=None):
    """Runs a program to its end; returns (exit status, output)."""
    done = subprocess.run(
        arguments,
        input=(stdin_text or "").encode(),
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        timeout=timeout,
        env=env,
    )
    return done.returncode, done.stdout.decode(errors="replace")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(condition, timeout, what, interval=0.1):
    """Polls `condition` until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"{what}: not within {timeout:.0f} s")
        time.sleep(interval)


def start_x_server(processes, width=1280, height=1024):
    """Xvfb on a display number it picks itself; returns ":N"."""
    read_end, write_end = os.pipe()
    process = processes.start(
        "xvfb",
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,),
    )
    os.close(write_end)
    number = _read_line(read_end, process, 30)
    if not number:
        raise StartError("Xvfb gave no display number:\n" + processes.log_text("xvfb"))
    return ":" + number


def start_session_bus(processes):
    """A private D-Bus session bus; returns its address."""
    read_end, write_end = os.pipe()
    process = processes.start(
        "dbus",
        ["dbus-daemon", "--session", "--nofork", "--nosyslog", f"--print-address={write_end}"],
        pass_fds=(write_end,),
    )
    os.close(write_end)
    address = _read_line(read_end, process, 30)
    if not address:
        raise StartError("dbus-daemon gave no address:\n" + processes.log_text("dbus"))
    return address


def _read_line(fd, process, timeout):
    """The first line a starting program writes to the pipe `fd`."""
    text = b""
    deadline = time.monotonic() + timeout
    os.set_blocking(fd, False)
    try:
        while not text.endswith(b"\n") and time.monotonic() < deadline:
            try:
                chunk = os.read(fd, 256)
            except BlockingIOError:
                chunk = None
            if chunk == b"" or (chunk is None and process.poll() is not None):
                break
            if chunk:
                text += chunk
            else:
                time.sleep(0.05)
    finally:
        os.close(fd)
    return text.decode().strip()


def start_application_server(processes, appserver, database, password, rows, timeout=120):
    """A demo database of `rows` movement rows made afresh and served on a
    free loopback port."""
    status, output = run(
        [appserver, "--db", "sqlite:" + database, "init", "--demo", "--rows", str(rows),
         "--password-stdin"],
        timeout=timeout,
        stdin_text=password + "\n",
    )
    if status != 0:
        raise StartError(f"lurien-appserver init --demo failed ({status}):\n{output}")
    port = free_port()
    process = processes.start(
        "appserver",
        [appserver, "--db", "sqlite:" + database, "serve", "--listen", f"127.0.0.1:{port}"],
    )

    def healthy():
        if process.poll() is not None:
            raise StartError("lurien-appserver ended:\n" + processes.log_text("appserver"))
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/v1/health", timeout=2) as reply:
                return reply.status == 200
        except OSError:
            return False

    wait_until(healthy, timeout, "the application server's health")
    return f"127.0.0.1:{port}"
