// The machine's power manager through logind (org.freedesktop.login1 on the
// system bus), all of it on the D-Bus thread (platform/dbus.h):
//  - keep awake: while music plays, an inhibitor Inhibit("idle:sleep", "Orvane",
//    "Playing music", "block") is held (its file descriptor is closed at pause
//    and at uninstall); on a desktop session also org.freedesktop.ScreenSaver's
//    Inhibit on the session bus where the session offers it;
//  - screen on and off: the manager's PrepareForSleep and the caller's session's
//    IdleHint and LockedHint become the power manager's transition notifications
//    (platform/power_notify.h): the screen goes off (POWER_STATE_IDLE) when the
//    machine prepares for sleep, idles or locks, and comes on again
//    (POWER_STATE_PASSWORD | POWER_STATE_BACKLIGHTON | POWER_STATE_ON) when none
//    of these holds any more;
//  - the system power state is reported on; setting it and the unattended mode
//    change nothing on Linux.
// The caller's session is the one of $XDG_SESSION_ID, else logind's "auto".
#pragma once
#include <string>

#include "platform/power_manager.h"

namespace plat {

// True when logind answers on the system bus (starts the D-Bus thread).
bool LogindAnswers();
// Starts the D-Bus thread, finds the session and follows its signals; returns the
// back end (also usable when logind does not answer: it then holds nothing).
const PowerManagerBackend* LinuxPowerManagerInstall();
// Closes the inhibitors and stops following the signals (before DbusStop).
void LinuxPowerManagerUninstall();

// D-Bus thread only: the caller's session's object path ("" when logind does not
// answer), looked up once per install.
const std::string& LogindSessionPath();

// Tests: whether the keep-awake inhibitor is held now (any thread).
bool LinuxInhibitorHeld();

}  // namespace plat
