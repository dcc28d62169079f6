// SIGTERM, SIGINT and SIGHUP close the main window like a closed desktop window,
// so a logout saves the last track as a normal exit does. A SIGTERM or SIGINT
// while that close is still under way ends the process at once with exit code
// 128 + the signal, so a stuck program can always be stopped without SIGKILL.
#pragma once

// Call before any other thread starts: blocks the signals and starts the thread
// that turns them into WM_CLOSE for the window of the class given.
void InstallCloseSignals(const char16_t* windowClass);
