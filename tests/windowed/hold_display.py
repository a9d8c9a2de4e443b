#!/usr/bin/env python3
"""Holds a connection to the X display until it is killed. An X server left without clients
resets itself and drops the connections that arrive meanwhile, so a program started just as
the last one ended fails now and then; with this client connected the server never resets.
Uses libX11 through ctypes. Usage: hold_display.py <file made once connected> &"""
import ctypes
import ctypes.util
import signal
import sys
import time


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for _ in range(200):
        display = x11.XOpenDisplay(None)
        if display:
            open(sys.argv[1], "w").close()
            while True:
                signal.pause()
        time.sleep(0.05)
    print("cannot open the X display", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
