// The media player remote of the Linux desktop: MPRIS2 on the D-Bus session bus.
// Headset buttons (BlueZ AVRCP), the desktop's media keys, the lock screen and
// the panel's media controls reach a player through it.
//
// The player object lives on the program's one D-Bus thread (platform/dbus.h).
// The window thread hands it what plays as a snapshot (MprisUpdate); the D-Bus
// thread answers property reads from the last snapshot, emits PropertiesChanged
// (and Seeked) when a snapshot changes them, and hands every method call and
// property write to the program's request function, which runs on the D-Bus
// thread and must only post messages to the window thread.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr const char* kMprisBusName = "org.mpris.MediaPlayer2.orvane";
constexpr const char* kMprisObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kMprisNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

enum class MprisStatus : uint8_t { Stopped, Playing, Paused };

// What plays, as the program tells it. Texts are UTF-8 (invalid sequences are
// replaced before they go on the bus).
struct MprisSnapshot {
  MprisStatus status = MprisStatus::Stopped;
  std::string trackId = kMprisNoTrack;  // an object path naming the track
  std::string title, artist, album;
  std::string url;     // host path of the track's file ("" when none)
  std::string artUrl;  // host path of its cover picture ("" when none)
  int64_t lengthUs = 0;
  int64_t positionUs = 0;
  double volume = 0.0;  // 0 ... 1
  bool canPlay = false;  // a track can be played (a queue exists)
  uint64_t seekSerial = 0;  // raised by the program when the position jumped: Seeked
};

// What a client asked for. value: microseconds (Seek: the offset; SetPosition:
// the position) or the volume in millionths; text: the track id of SetPosition
// or the URI of OpenUri.
enum class MprisRequest : uint8_t {
  Raise, Quit, Next, Previous, Pause, PlayPause, Stop, Play, Seek, SetPosition, OpenUri, SetVolume,
};
using MprisRequestFunction = void (*)(MprisRequest request, int64_t value, const std::string& text,
                                      const MprisSnapshot& current);

// The remote is used at all (on by default only where the program's start
// turns it on: the executable does, unless its command line says --mpris off).
void MprisSetEnabled(bool on);
bool MprisEnabled();
// Whether the environment names a session bus (DBUS_SESSION_BUS_ADDRESS, or the
// bus socket in XDG_RUNTIME_DIR); nothing is started without one.
bool MprisSessionBusKnown();

// Window thread. Start: on the D-Bus thread (started if needed), owns the bus
// name and exports the object with the first snapshot; false when the remote is
// off, no session bus is known or the thread cannot run (the name is owned
// asynchronously: a bus that cannot be reached leaves the remote silent).
bool MprisStart(MprisRequestFunction request, const MprisSnapshot& first);
void MprisUpdate(const MprisSnapshot& snapshot);
// Unexports the object and releases the name; waits (at most a second) until the
// D-Bus thread did it. The D-Bus thread itself keeps running.
void MprisStop();
bool MprisRunning();

// The D-Bus side's pure parts, for the tests and the fuzz target.
// A file URI ("file:///..."; percent escapes decoded) -> host path; false for
// anything else, for a path that is not absolute and for escapes that decode to
// a zero byte.
bool MprisFileUriToPath(const std::string& uri, std::string* path);

}  // namespace plat
