#!/usr/bin/python3
"""The application below the overlay on the sway test bed: runs in a terminal, asks it for xterm
SGR mouse reports and appends every press it receives, and every key, to the log named on its
command line, one line each:

    ready
    press button=0 col=12 row=4
    keys b'x'
"""
import os
import re
import sys
import tty

# Button and motion reports; releases end in "m" and are not logged: a press is what counts.
REPORT = re.compile(rb"\x1b\[<(\d+);(\d+);(\d+)([Mm])")

log = open(sys.argv[1], "a", buffering=1)
fd = sys.stdin.fileno()
tty.setraw(fd)
# 1000: button presses and releases; 1006: SGR form, which has no column limit.
sys.stdout.write("\x1b[?1000h\x1b[?1006h\x1b[2Jthe application below: clicks and keys are logged\r\n")
sys.stdout.flush()
log.write("ready\n")
while True:
    data = os.read(fd, 1024)
    if not data:
        break
    for button, col, row, kind in REPORT.findall(data):
        if kind == b"M":
            log.write(f"press button={int(button)} col={int(col)} row={int(row)}\n")
    rest = REPORT.sub(b"", data)
    if rest:
        log.write(f"keys {rest!r}\n")
