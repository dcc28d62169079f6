// The simulated media player: the back end of platform/media.h on the program's
// clock (the virtual clock in tests). The position advances while it plays, the
// end of a media comes at its duration, and tests choose the media's lengths and
// attributes, failures of the control's creation and interfaces, and which of the
// two event variants it follows (platform/media.h gives the order of both).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media.h"

namespace plat {

const MediaBackend* SimMediaBackend();

// What the simulated player knows about one media (by device path, letter case
// ignored). A path without an item lasts the default duration and has no attributes.
struct SimMediaItem {
  uint32_t durationMs = 0;
  std::u16string title, album, artist;
  bool undecodable = false;  // opening it reports a media error
  bool refused = false;      // putting its URL fails
};
void SimMediaSetItem(const char16_t* path, const SimMediaItem& item);
void SimMediaSetDefaultDuration(uint32_t ms);  // 180000 until set
// Where the length of a media without an item comes from: the source's answer in
// ms (the file's own length, as a real player knows it), or the default duration
// when there is no source or it answers 0. The executable sets one; tests need not.
using SimMediaLengthSource = uint32_t (*)(const char16_t* path);
void SimMediaSetLengthSource(SimMediaLengthSource source);
// 1: the older event variant; 2 (the default): the newer one.
void SimMediaSetVariant(int variant);

// Failures of the control, as bits.
enum : uint32_t {
  SimMediaFailCreate = 1u << 0,       // the control cannot be made
  SimMediaNeedsSkin = 1u << 1,        // ... unless HKLM\SOFTWARE\Microsoft\MediaPlayer\Skins "OCXSkin" is set
  SimMediaNoPlayer = 1u << 2,         // interfaces it does not answer
  SimMediaNoControls = 1u << 3,
  SimMediaNoSettings = 1u << 4,
  SimMediaNoContainer = 1u << 5,
  SimMediaNoEvents = 1u << 6,         // connection points it does not have
  SimMediaNoOcxEvents = 1u << 7,
  SimMediaAdviseFails = 1u << 8,
};
void SimMediaSetFailures(uint32_t failures);

// The newest simulated player as it is now.
struct SimMediaSnapshot {
  bool exists = false;
  std::u16string url;
  int32_t state = PlayStateUndefined;
  uint32_t positionMs = 0;
  int32_t volume = 0;
  bool autoStart = true;
  bool errorDialogs = true;
  bool closed = false;
  // The program's calls in order: "open PATH", "play", "pause", "stop", "seek S", "close".
  std::vector<std::string> calls;
};
SimMediaSnapshot SimMediaCurrent();
void SimMediaClearCalls();

// Forgets the items, the failures, the length source and the settings above (tests).
void SimMediaReset();

}  // namespace plat
