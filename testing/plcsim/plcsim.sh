#!/bin/bash
# Starts the simulated controller for trying the program without a controller: it answers on
# the loopback address over TCP/IP and on a pseudo-terminal for the serial cable, and prints
# what to give the program. Ctrl+C ends it. Usage: plcsim.sh [PlcSimPeer] [--timeout SECONDS]
set -euo pipefail
peer="$(cd "$(dirname "$0")/../.." && pwd)/build/bin/PlcSimPeer"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    peer="$1"
    shift
fi
if [ ! -x "$peer" ]; then
    echo "The simulated controller is not built: run 'make plcsim' ($peer is missing)." >&2
    exit 1
fi
exec "$peer" "$@"
