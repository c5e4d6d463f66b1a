#pragma once
// The end signals of a POSIX desktop and its session bus, for the Qt toolkit.
namespace fw::qt {

// Catches SIGTERM, SIGINT and SIGHUP from now on, and gives the reading end
// of the pipe that a signal inside the message loop is written to (-1 when
// no pipe can be made). Outside the loop a signal ends the process at once
// with exit code 0. Later calls give the same pipe.
int CatchEndSignals();
// Whether the message loop runs, so that it takes up the signals.
void SetLoopRuns(bool runs);
// Empties the pipe; whether a signal had come.
bool TakeEndSignals(int fd);

// Keeps the toolkit from starting a session bus of its own when there is
// none: the D-Bus library would start one for the display (dbus-launch and a
// dbus-daemon) that outlives the game. Call before the toolkit starts.
void KeepOffAbsentSessionBus();

}  // namespace fw::qt
