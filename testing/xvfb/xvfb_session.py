#!/usr/bin/env python3
"""Runs one command on an X display of its own: a new Xvfb server picks a free display number
itself (-displayfd), so that any number of roads, of this tree or of another, can run side by
side without racing for a number; only clients that hold its cookie may connect. The server
ends with the command (or with this script, however it ends), and the command's exit code is
this script's. "@RUN@" in the command's arguments is a temporary folder of this run, made before
the command starts and removed after it ends: the road's work folder belongs to the run, so two
runs of one build tree's roads never share one.

Usage: xvfb_session.py [--screen WIDTHxHEIGHTxDEPTH] [--start-timeout SECONDS] -- <command> [args...]
"""
import argparse
import ctypes
import os
import secrets
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

FAMILY_WILD = 0xFFFF
PR_SET_PDEATHSIG = 1


def write_cookie(path):
    """An authority file with one MIT-MAGIC-COOKIE-1 entry for any address and display: the
    server reads the cookie from it, the clients find it through XAUTHORITY."""
    cookie = secrets.token_bytes(16)

    def field(data):
        return struct.pack(">H", len(data)) + data

    entry = struct.pack(">H", FAMILY_WILD) + field(b"") + field(b"") + field(b"MIT-MAGIC-COOKIE-1") + field(cookie)
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(descriptor, "wb") as out:
        out.write(entry)


def end_with_parent():
    """In the server's process: the kernel ends it when this script ends, even by SIGKILL (a
    test runner's time-out)."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def start_server(screen, authority, log, timeout):
    """Starts Xvfb and returns it with the display number it chose. What the server says goes
    to the log (it reports every number it finds taken on its way to a free one)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-auth", authority, "-nolisten", "tcp", "-screen", "0", screen],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=end_with_parent)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise RuntimeError("Xvfb gave no display number within %d s" % timeout)
            chunk = os.read(read_end, 32)
            if not chunk:
                raise RuntimeError("Xvfb ended before it was ready (exit code %s)" % server.poll())
            number += chunk
    except RuntimeError:
        server.kill()
        server.wait()
        raise
    finally:
        os.close(read_end)
    return server, number.decode().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--screen", default="1280x800x24")
    parser.add_argument("--start-timeout", type=int, default=60)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command to run")

    # The run's folder, which an ordinary user that a road runs its programs as may pass through
    # to the work folder the road gives it.
    run = tempfile.mkdtemp(prefix="zel-road.")
    os.chmod(run, 0o755)
    command = [arg.replace("@RUN@", run) for arg in command]
    try:
        return run_on_server(args, command)
    finally:
        shutil.rmtree(run, ignore_errors=True)


def run_on_server(args, command):
    with tempfile.TemporaryDirectory(prefix="xvfb-session-") as folder:
        authority = os.path.join(folder, "Xauthority")
        write_cookie(authority)
        log_path = os.path.join(folder, "Xvfb.log")
        try:
            with open(log_path, "wb") as log:
                server, number = start_server(args.screen, authority, log, args.start_timeout)
        except (OSError, RuntimeError) as error:
            print("xvfb_session: %s" % error, file=sys.stderr)
            if os.path.exists(log_path):
                with open(log_path, errors="replace") as log:
                    sys.stderr.write(log.read())
            return 2
        env = dict(os.environ, DISPLAY=":" + number, XAUTHORITY=authority)
        child = None
        try:
            # A test runner's time-out or Ctrl+C reaches the command first, then the server.
            signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
            child = subprocess.Popen(command, env=env)
            return child.wait()
        except KeyboardInterrupt:
            return 128 + signal.SIGINT
        finally:
            if child is not None and child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


if __name__ == "__main__":
    sys.exit(main())
