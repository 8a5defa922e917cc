#!/usr/bin/env python3
"""A file server in the place of the Internet module, for the tests of the module's files.

Usage: ftp_server.py ROOT USER PASSWORD LOG
Serves ROOT on 127.0.0.1 at a free port, prints the port on one line, writes every command
it receives to LOG (one line each; the password of PASS is never written), and ends when its
standard input closes or after 60 seconds.
"""
import logging
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, log_path = sys.argv[1:5]
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    log = open(log_path, "a", buffering=1)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        server.close_all()

    threading.Thread(target=watch_stdin, daemon=True).start()
    timer = threading.Timer(60, server.close_all)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever(timeout=0.2, handle_exit=False)
    except Exception:
        pass


if __name__ == "__main__":
    main()
