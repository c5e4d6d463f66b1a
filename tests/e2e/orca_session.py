#!/usr/bin/python3
"""Debian's Orca screen reader, started as its own launcher starts it, for one
test session: its preferences in a folder of the session's own, its debug log
(every utterance it speaks, and every interruption) in a file, braille off.

    orca_session.py <preferences folder> <debug log>

Orca's launcher refuses to start while another copy of Orca of the same user
runs anywhere on the machine, and with --replace kills that copy; a test run
beside other sessions must do neither, so this starts the same screen reader
without that check. Everything else, Orca does as it always does: it joins the
session's accessibility bus, follows the focus, echoes keys and speaks through
speech-dispatcher.
"""
import sys

from orca import debug


def main():
    prefs, log = sys.argv[1], sys.argv[2]
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    # Line-buffered, so that a test reads each utterance as it is spoken.
    debug.debugFile = open(log, "w", buffering=1)

    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(prefs, {"enableBraille": False, "enableBrailleMonitor": False})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
