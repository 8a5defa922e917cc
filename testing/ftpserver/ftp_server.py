#!/usr/bin/env python3
"""A file server in the place of the Internet module, for the tests of the module's files.

Usage: ftp_server.py ROOT USER PASSWORD LOG [--drip SECONDS] [--long-name BYTES]
Serves ROOT on 127.0.0.1 at a free port, prints the port on one line, writes every command
it receives to LOG (one line each; the password of PASS is never written), and ends when its
standard input closes or after 60 seconds.

--drip SECONDS     sends the data of every RETR one byte at a time, SECONDS apart (a server
                   that keeps a transfer alive without ever finishing it); listings and
                   stores go at full speed.
--long-name BYTES  every name listing (NLST) names one more file, of BYTES bytes ending in
                   ".fdb", that no file system of the module could hold.
"""
import argparse
import logging
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("log")
    parser.add_argument("--drip", type=float, default=0.0)
    parser.add_argument("--long-name", type=int, default=0)
    options = parser.parse_args()
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elradfmw")
    log = open(options.log, "a", buffering=1)

    class DripHandler(DTPHandler):
        """Sends one byte, then leaves the loop's write events alone until the pause is over."""

        _drip_timer = None

        def use_sendfile(self):
            return False

        def send(self, data):
            if not getattr(self.cmd_channel, "dripping", False):
                return DTPHandler.send(self, data)
            sent = DTPHandler.send(self, data[:1])
            if sent and not self._closed:
                self.del_channel()

                def wake():
                    self._drip_timer = None
                    if not self._closed:
                        self.add_channel(events=self.ioloop.WRITE)

                self._drip_timer = self.ioloop.call_later(options.drip, wake, _errback=self.handle_error)
            return sent

        def close(self):
            if self._drip_timer is not None and not self._drip_timer.cancelled:
                self._drip_timer.cancel()
            DTPHandler.close(self)

    class Handler(FTPHandler):
        dripping = False

        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            self.dripping = options.drip > 0 and cmd == "RETR"
            return super().pre_process_command(line, cmd, arg)

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if cmd == "NLST" and options.long_name > 0:
                data += ("n" * max(options.long_name - 4, 1) + ".fdb\r\n").encode()
            return super().push_dtp_data(data, isproducer=isproducer, file=file, cmd=cmd)

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    if options.drip > 0:
        Handler.dtp_handler = DripHandler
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
