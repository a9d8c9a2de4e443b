#!/usr/bin/env python3
"""Holds an X display that no server can answer, whatever else runs on the machine.
Usage: unanswered_display.py
Prints the display (127.0.0.1:N) and holds it until its standard input ends.

A display such as ":898" is answered by any server that happens to run as 898 (another test
run, another user's session on a shared machine). 127.0.0.1:N names one TCP port alone, 6000 + N,
and this holds that port: bound, so no server can bind it (without SO_REUSEADDR: were it set on
both sides, a server's bind could share the port), and not listening, so a connection to it is
refused at once rather than left waiting for a server's reply.

Give it a pipe as standard input and keep the other end for as long as the display is needed:
it ends when the pipe closes, however the test that started it ends."""
import socket
import sys

# X11's TCP ports: display N listens on 6000 + N.
X_TCP_PORT = 6000


def hold():
    held = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    held.bind(("127.0.0.1", 0))
    if held.getsockname()[1] >= X_TCP_PORT:
        return held
    held.close()
    # The machine's ephemeral ports lie below X's: one above the displays servers use.
    for port in range(X_TCP_PORT + 1000, 65536):
        held = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            held.bind(("127.0.0.1", port))
            return held
        except OSError:
            held.close()
    sys.exit("no port above %d to hold" % X_TCP_PORT)


held = hold()
print("127.0.0.1:%d" % (held.getsockname()[1] - X_TCP_PORT), flush=True)
sys.stdin.buffer.read()
