#!/usr/bin/env python3
# The script behind `make plcsim`: it starts the simulated controller, prints the loopback
# address with its port and the pseudo-terminal, listens on the loopback address only, and
# ends cleanly on Ctrl+C (SIGINT) and by itself with --timeout.
import os
import re
import signal
import socket
import subprocess
import sys

script, peer = sys.argv[1], sys.argv[2]


def start(*extra):
    return subprocess.Popen([script, peer, *extra], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def header(process):
    lines = []
    while len(lines) < 6:
        line = process.stdout.readline()
        if not line:
            break
        lines.append(line)
    return "".join(lines)


def fail(message, process=None):
    if process is not None and process.poll() is None:
        process.kill()
    print("FAIL:", message)
    sys.exit(1)


def listening_addresses(port):
    """The local addresses of the TCP sockets listening on the port (IPv4 and IPv6)."""
    found = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for row in f:
                    fields = row.split()
                    address, hexport = fields[1].split(":")
                    if int(hexport, 16) == port and fields[3] == "0A":
                        found.append(address)
        except FileNotFoundError:
            pass
    return found


# Run until Ctrl+C.
process = start("--timeout", "120")
text = header(process)
tcp = re.search(r"TCP/IP: address 127\.0\.0\.1 port (\d+)", text)
serial = re.search(r"Serial: device (/dev/\S+)", text)
if not tcp or not serial:
    fail("the address and the device are not printed:\n" + text, process)
port = int(tcp.group(1))
if "ZEL_TCPIP_PORT=%d" % port not in text or "ZEL_SERIAL_PORT_1=" + serial.group(1) not in text:
    fail("the settings for the program are not printed:\n" + text, process)
addresses = listening_addresses(port)
if addresses != ["0100007F"]:
    fail("listens on %s, not on the loopback address alone" % addresses, process)
with socket.create_connection(("127.0.0.1", port), timeout=10):
    pass
fd = os.open(serial.group(1), os.O_RDWR | os.O_NOCTTY)
os.close(fd)
process.send_signal(signal.SIGINT)
try:
    rest, _ = process.communicate(timeout=60)
except subprocess.TimeoutExpired:
    fail("Ctrl+C does not end it", process)
if process.returncode != 0 or "stopped" not in rest:
    fail("Ctrl+C ends it with %d: %s" % (process.returncode, rest))

# --timeout ends it by itself.
process = start("--timeout", "1")
try:
    out, _ = process.communicate(timeout=60)
except subprocess.TimeoutExpired:
    fail("--timeout does not end it", process)
if process.returncode != 0 or "stopped" not in out:
    fail("--timeout ends it with %d: %s" % (process.returncode, out))

# The rack and the PID loops: the defaults, the options that move or drop them, and a bad
# address refused with what is wrong.
def run(*extra):
    process = start(*extra)
    try:
        out, err = process.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        fail("it does not end with %s" % " ".join(extra), process)
    return process.returncode, out, err


code, out, _ = run("--timeout", "1")
if code != 0 or "EMQ6 position module at 0 (QB2, configuration at VB0)" not in out or "CPQ9-2 AS-Interface master" not in out \
        or "PID loops: tables at VB0 " not in out:
    fail("the default rack is not described: %s" % out)
code, out, _ = run("--pid", "VB100", "--pid", "200", "--position", "VB600", "--timeout", "1")
if code != 0 or "tables at VB100 VB200 " not in out or "configuration at VB600" not in out:
    fail("the rack options are not taken: %d %s" % (code, out))
code, out, _ = run("--no-modules", "--no-pid", "--timeout", "1")
if code != 0 or "Rack: no expansion module." not in out or "PID loops: none." not in out:
    fail("--no-modules and --no-pid are not taken: %d %s" % (code, out))
for bad in (["--pid", "VB99999"], ["--pid"], ["--position", "MB10"]):
    code, _, err = run(*bad, "--timeout", "1")
    if code != 2 or "needs a V byte address" not in err or "--no-modules" not in err:
        fail("%s is accepted or not explained: %d %s" % (" ".join(bad), code, err))

# The protection: a level with a password is taken and told, the password never printed; one
# without the other, a level out of 2 to 4 and a password of more than eight characters are refused.
code, out, err = run("--password", "Kessel7", "--level", "3", "--timeout", "1")
if code != 0 or "protected at level 3" not in out:
    fail("the protection is not taken: %d %s" % (code, out))
if "kessel" in (out + err).lower():
    fail("the password is printed")
for bad in (["--level", "2"], ["--password", "Kessel7"], ["--password", "Kessel7", "--level", "5"],
            ["--password", "Kessel7", "--level", "1"], ["--password", "Kessel789", "--level", "2"]):
    code, out, err = run(*bad, "--timeout", "1")
    if code != 2 or "--password TEXT --level" not in err:
        fail("%s is accepted or not explained: %d" % (" ".join(a for a in bad if a.startswith("--")), code))
    if "kessel" in (out + err).lower():
        fail("a refused password is printed")

# A bad option is refused; a missing program is named.
process = start("--timeout", "soon")
process.communicate(timeout=60)
if process.returncode != 2:
    fail("a bad timeout is accepted: %d" % process.returncode)
missing = subprocess.run([script, "/nonexistent/PlcSimPeer"], capture_output=True, text=True)
if missing.returncode == 0 or "make plcsim" not in missing.stderr:
    fail("a missing program is not reported: " + missing.stderr)
print("PASS")
