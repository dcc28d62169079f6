#include "tests/app/playback_fixture.h"

#include "app/track_start.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/transport.h"

namespace pb {

std::u16string Track(char folder, int n) {
  std::u16string path = u"\\Music\\";
  path.push_back(static_cast<char16_t>(folder));
  // A single digit gets a leading zero: 3 becomes "03", 12 stays "12", so name order is track
  // order up to 99.
  path += n < 10 ? u"\\0" : u"\\";
  path += plat::FromUtf8(std::to_string(n));
  path += u".mp3";
  return path;
}

bool Start(const LibrarySetup& setup) {
  harness::Options o;
  o.prepare = [setup] {
    harness::WriteSettingDword(u"SaveLastMusic", 1);
    harness::WriteSettingDword(u"DebugOn", setup.debugLog ? 1 : 0);
    harness::WriteSettingString(u"LastFolder", u"\\Music");
    for (size_t f = 0; f < setup.folders.size(); ++f) {
      for (int n = 1; n <= setup.folders[f]; ++n) harness::MakeDeviceFile(Track(static_cast<char>('A' + f), n), "x");
    }
    if (setup.prepare) setup.prepare();
  };
  if (!harness::Start(o)) return false;
  // Set after the start, so that start-up cannot overwrite it; the program and the simulated
  // player must agree on the variant.
  Playback().OsMinorVersion = setup.variant;
  plat::SimMediaSetVariant(setup.variant);
  return true;
}

plat::SimMediaItem Lasting(uint32_t ms) {
  plat::SimMediaItem item;
  item.durationMs = ms;
  return item;
}

void Begin(int row) {
  StartFromBrowseList(row);
  harness::RunFor(0);
}

int Index() { return Queue().QueueCursor ? Queue().QueueIndex : -1; }

std::u16string Current() { return QueueCursorPath(); }

std::vector<std::string> Calls() { return plat::SimMediaCurrent().calls; }
void ClearCalls() { plat::SimMediaClearCalls(); }

uint32_t Dword(const char16_t* name) {
  uint32_t value = 0;
  harness::ReadDword(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", name, &value);
  return value;
}

std::u16string String(const char16_t* name) {
  std::u16string value;
  harness::ReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", name, &value);
  return value;
}

}  // namespace pb
