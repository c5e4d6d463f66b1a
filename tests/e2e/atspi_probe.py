#!/usr/bin/python3
"""What a screen reader learns of a running program over AT-SPI.

    atspi_probe.py tree <pid>             every object of the program's windows:
                                          the window's name, role, name and
                                          whether it shows
    atspi_probe.py text <pid> <title>     the names and texts in the window so titled
    atspi_probe.py listen <pid> <file>    the program's name, showing and announcement
                                          events, one line each, until <file>.stop
                                          appears; "ready" once listening

Lines are tab-separated; the scripts that call this compare them with what
each window must say.
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def application(pid, wait=15.0):
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                continue
        time.sleep(0.2)
    sys.exit(f"no application of process {pid} on the accessibility bus")


def shows(obj):
    states = obj.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", "\\n")


def walk(window, obj, out):
    out.append(f"{clean(window)}\t{obj.getRoleName()}\t{clean(obj.name)}\t{'shown' if shows(obj) else 'hidden'}")
    for child in obj:
        if child is not None:
            walk(window, child, out)


def texts(obj, out):
    """Line by line, what a screen reader reads out of a box."""
    if obj.name:
        out.extend(obj.name.split("\n"))
    try:
        whole = obj.queryText().getText(0, -1)
        if whole and whole != obj.name:
            out.extend(whole.split("\n"))
    except NotImplementedError:
        pass
    for child in obj:
        if child is not None:
            texts(child, out)


def listen(pid, path):
    out = open(path, "a", buffering=1)
    stop = path + ".stop"

    def noted(event):
        try:
            source = event.source
            if source.get_process_id() != pid:
                return
            data = event.any_data if isinstance(event.any_data, str) else ""
            out.write(f"{time.time() * 1000:.0f}\t{event.type}\t{event.detail1}\t{source.getRoleName()}"
                      f"\t{clean(source.name)}\t{clean(data)}\n")
        except Exception as error:  # an object gone by the time it is asked
            out.write(f"{time.time() * 1000:.0f}\terror\t0\t\t{clean(str(error))}\t\n")

    def check_stop():
        try:
            open(stop).close()
        except OSError:
            return True
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(noted, "object:property-change:accessible-name",
                                           "object:state-changed:showing", "object:announcement")
    GLib.timeout_add(50, check_stop)
    GLib.idle_add(lambda: out.write("ready\n") and False)
    pyatspi.Registry.start()


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    app = application(pid)
    if command == "tree":
        lines = []
        for window in app:
            if window is not None:
                walk(window.name, window, lines)
        print("\n".join(lines))
    elif command == "text":
        title = sys.argv[3]
        for window in app:
            if window is not None and window.name == title and shows(window):
                lines = []
                texts(window, lines)
                print("\n".join(lines))
                return
        sys.exit(f"no window \"{title}\" shows")
    elif command == "listen":
        listen(pid, sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
