#pragma once
// The end that the desktop asks for: a logout, a shutdown, Ctrl+C in a
// terminal (SIGTERM, SIGHUP, SIGINT on Linux; the end of the session on
// Windows). The game ends as its "終了" does, with exit code 0. What it was
// waiting for when the end came (the name box's answer, another copy's lock)
// is never used, so nothing of a game ended with its name box open is stored,
// as with a kill, and no write starts once the end is asked for.
namespace fw {

// Thrown out of a wait on the player or on another copy once the session is
// ending. The handler guard lets it go without a report; it is no
// std::exception, so that no handler takes it for an error.
struct SessionEnded {};

// Whether the end was asked for.
bool SessionEnding();
// Asks for the end; the toolkit then ends its message loop.
void BeginSessionEnd();
// Throws SessionEnded once the end was asked for.
void ThrowIfSessionEnding();

#ifndef _WIN32
// Keeps the toolkit from starting a session bus of its own when there is
// none: the D-Bus library would start one for the display (dbus-launch and a
// dbus-daemon) that outlives the game. Call before the toolkit starts.
void KeepOffAbsentSessionBus();

// Catches SIGTERM, SIGINT and SIGHUP from now on. The handler only writes to
// a pipe, whose reading end this gives: it becomes readable when a signal
// came, for the message loop to take up. -1 when no pipe can be made. The
// program calls it first thing; later calls give the same pipe, with what
// came meanwhile still in it.
int CatchEndSignals();
// Empties the pipe and asks for the end.
void TakeEndSignals(int fd);
#endif

}  // namespace fw
