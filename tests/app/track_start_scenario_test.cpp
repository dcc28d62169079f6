// The sequences that start a track, seen from outside: the log lines, the values
// written to the settings key and the frames presented, for a tapped row of the
// track list, a row of the album flow's info panel, next, previous and random, a
// track's end moving on and the resume at start-up. The expected values were
// recorded from the program before its sequences moved into app/; a change that
// alters one of them alters what the user or another program sees. To look at a
// frame that differs, set ORVANE_SEQUENCE_SHOTS to a folder: each recorded frame
// is written there as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "platform/headless/headless_screen.h"
#include "platform/media/sim/sim_media.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "playback/player_commands.h"
#include "tests/app/finger.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/album_flow.h"
#include "views/flow_panel.h"
#include "views/view_state.h"

namespace {

// Three tracks an album fix where a sequence crosses folders: next after 03 Song of Album 01 goes
// to 01 Song of Album 02, which kNextFolder and kTrackEnd rely on.
constexpr int kTracks = 3;
constexpr const char16_t* kSettingsKey = u"Software\\Vantrel\\Orvane";

using Values = std::map<std::string, std::string>;

// Every value of the settings key as text (DWORDs in decimal).
Values SettingsValues() {
  Values values;
  plat::HKEY key = 0;
  // A key that does not exist yet reads as an empty map, so values a sequence then creates count
  // as written.
  if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key) != plat::ERROR_SUCCESS) return values;
  for (uint32_t i = 0;; ++i) {
    char16_t name[256];
    // Both lengths go in as the buffer's capacity and come back as the length used, so they are
    // set afresh on each pass. Otherwise a short value would shrink the room offered to the next
    // one.
    uint32_t nameLength = 256, type = 0;
    uint8_t data[2048] = {};
    uint32_t size = sizeof(data);
    if (plat::RegEnumValue(key, i, name, &nameLength, &type, data, &size) != plat::ERROR_SUCCESS) break;
    std::string text;
    if (type == plat::REG_DWORD) {
      uint32_t v = 0;
      // Puts the bytes together lowest first, whatever the host's order: 2C 01 00 00 gives 300.
      // The bound of 4 keeps the shift below the 32 bits of v.
      for (uint32_t b = 0; b < size && b < 4; ++b) v |= static_cast<uint32_t>(data[b]) << (8 * b);
      text = std::to_string(v);
    } else {
      std::u16string s;
      // Every type but REG_DWORD is read as UTF-16, low byte first. The b + 1 test leaves out an
      // odd last byte, and the loop stops at the terminator so that it does not become part of the
      // text.
      for (uint32_t b = 0; b + 1 < size; b += 2) {
        const char16_t c = static_cast<char16_t>(data[b] | (data[b + 1] << 8));
        if (c == 0) break;
        s.push_back(c);
      }
      text = plat::ToUtf8(s);
    }
    // The map sorts by name, which gives the written lists their order. The recorded lists have to
    // be in that order too, since they are compared as vectors.
    values[plat::ToUtf8(std::u16string(name, nameLength))] = text;
  }
  plat::RegCloseKey(key);
  return values;
}

// FNV-1a over the presented frame's pixels.
uint64_t FrameHash() {
  const plat::HeadlessFrame frame = plat::HeadlessPresentedFrame();
  uint64_t h = 1469598103934665603ull;
  for (uint16_t p : frame.pixels) {
    // The low byte goes in before the high one: a pixel 0x1234 adds 0x34, then 0x12. The product
    // wraps at 64 bits. Changing the order or the constants would invalidate the recorded frame
    // hashes even though no pixel changed.
    h = (h ^ (p & 0xff)) * 1099511628211ull;
    h = (h ^ (p >> 8)) * 1099511628211ull;
  }
  return h;
}

// What one sequence did: its log lines, the settings it changed (name=value, a
// removed value as name=), the frames presented while it ran and the last of them.
struct Seen {
  std::vector<std::string> log;
  std::vector<std::string> written;
  int drawn = 0;
  std::vector<uint64_t> frames;
};

// Takes a baseline of log length, settings and frame count when constructed, and Done reports the
// difference. Construct it after the setup and just before the sequence, or the setup's own lines
// and values are reported as well. Call Frame before Done, because Done returns a copy of what was
// gathered so far, and call Done once, because it appends to the written list.
class Recorder {
 public:
  Recorder() : logMark_(harness::LogMessages().size()), values_(SettingsValues()), drawn_(harness::FrameCount()) {}
  // A frame to compare, after the sequence (or a step of it).
  void Frame(const char* name) {
    seen_.frames.push_back(FrameHash());
    // The hash is stored whether or not the folder is set. The name becomes the file name, so it
    // must differ between the frames of all tests here or a later picture replaces an earlier one.
    if (const char* folder = std::getenv("ORVANE_SEQUENCE_SHOTS")) {
      plat::WriteFramePng(std::string(folder) + "/" + name + ".png", plat::HeadlessPresentedFrame());
    }
  }
  Seen Done() {
    const std::vector<std::string> log = harness::LogMessages();
    // The min keeps the start inside the vector if the log is now shorter than at construction:
    // with a mark of 12 and 10 lines it starts at the end and gives an empty list.
    seen_.log.assign(log.begin() + static_cast<long>(std::min(logMark_, log.size())), log.end());
    const Values now = SettingsValues();
    for (const auto& [name, value] : now) {
      auto before = values_.find(name);
      // A value rewritten with the same text is not reported. That is why kRandom has no
      // CurrentTitle: the step before it left Song 03, and the random track is a Song 03 as well.
      if (before == values_.end() || before->second != value) seen_.written.push_back(name + "=" + value);
    }
    for (const auto& [name, value] : values_) {
      // Removed values come after all changed ones, while a value that is present but empty also
      // reads "name=" and stands in its sorted place. In kTappedRow "CurrentAlbum=" comes first,
      // so there the value was emptied and not removed.
      if (!now.count(name)) seen_.written.push_back(name + "=");
    }
    seen_.drawn = harness::FrameCount() - drawn_;
    return seen_;
  }

 private:
  size_t logMark_;
  Values values_;
  int drawn_;
  Seen seen_;
};

// The recorded values of one sequence.
struct Expected {
  // The field order is the order in which Print writes its braces, and it differs from the order
  // in Seen. Reordering these fields means changing Print and each recorded constant.
  int drawn;
  std::vector<std::string> log;
  std::vector<std::string> written;
  std::vector<uint64_t> frames;
};

// ORVANE_SEQUENCE_PRINT set: prints what was seen as the Expected it would be.
void Print(const char* name, const Seen& seen) {
  // Being set is enough; the variable's content is not looked at.
  if (!std::getenv("ORVANE_SEQUENCE_PRINT")) return;
  std::printf("@@ %s\n{%d,\n{", name, seen.drawn);
  for (const std::string& line : seen.log) {
    std::string quoted;
    // Doubles backslashes so that a path can be pasted back as a string literal: \Music is printed
    // as \\Music.
    for (char c : line) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    std::printf("\"%s\",\n", quoted.c_str());
  }
  std::printf("},\n{");
  for (const std::string& line : seen.written) {
    std::string quoted;
    for (char c : line) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    std::printf("\"%s\",\n", quoted.c_str());
  }
  std::printf("},\n{");
  // The cast matches the format on platforms where uint64_t is unsigned long, and the padding to
  // 16 digits keeps leading zeros.
  for (uint64_t h : seen.frames) std::printf("0x%016llxull, ", static_cast<unsigned long long>(h));
  std::printf("}}\n");
}

void ExpectSeen(const char* name, const Seen& seen, const Expected& expected) {
  // Prints before comparing, so the new values come out even when the checks fail. The checks are
  // EXPECT and not ASSERT, so one run shows each part that differs.
  Print(name, seen);
  EXPECT_EQ(seen.log, expected.log) << name;
  EXPECT_EQ(seen.written, expected.written) << name;
  EXPECT_EQ(seen.drawn, expected.drawn) << name;
  EXPECT_EQ(seen.frames, expected.frames) << name << ": see ORVANE_SEQUENCE_SHOTS above";
}

// The lines from the first that starts with prefix on.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& prefix) {
  for (size_t i = 0; i < lines.size(); ++i) {
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with test. If no line matches, the result is empty and the comparison with a recorded
    // log fails.
    if (lines[i].rfind(prefix, 0) == 0)
      return std::vector<std::string>(lines.begin() + static_cast<long>(i), lines.end());
  }
  return {};
}

// The settings are written from the prepare hook, so they are in place before the program starts.
// TheResumeAtStartUp wraps this hook to add its own.
harness::Options Logged() {
  harness::Options o;
  o.prepare = [] {
    harness::WriteSettingDword(u"DebugOn", 1);
    harness::WriteSettingDword(u"SaveLastMusic", 1);
  };
  return o;
}

// The other fields keep their defaults. A short duration lets a test reach the track's end within
// its simulated run.
plat::SimMediaItem Lasting(uint32_t ms) {
  plat::SimMediaItem item;
  item.durationMs = ms;
  return item;
}

// Recorded; print anew with ORVANE_SEQUENCE_PRINT=1 (and look at the frames) only for a change meant to be seen.
const Expected kTappedRow{31,
                          {
                              "pressed music",
                              "Play:\\Music\\Album 02\\02 Song.mp3 0",
                              "GetMInfo: \\Music\\Album 02\\02 Song.mp3",
                              "\\Music\\Album 02\\folder.jpg 0",
                              "\\Music\\Album 02\\cover.jpg 0",
                              "\\Music\\Album 02\\folder.jpg 0",
                              "\\Music\\Album 02\\cover.jpg 0",
                              "Album Pic: \\prog\\orvane.bmp",
                              "loaded album",
                              "loaded album list",
                              "WM_COMMAND 9",
                              "WM_COMMAND 6",
                              "PlayList: 1 0",
                              "WM_COMMAND 3",
                              "WM_COMMAND 201",
                          },
                          {
                              "CurrentAlbum=",
                              "CurrentTitle=Song 02",
                              "LastMusic=\\Music\\Album 02\\02 Song.mp3",
                              "Status=0",
                          },
                          {
                              0x3645539067765ec4ull,
                              0x3645539067765ec4ull,
                          }};
// Neither picture name was found for this track, so the log falls back to orvane.bmp and
// CurrentAlbum is emptied, as in kTappedRow.
const Expected kPanelRow{8,
                         {
                             "Play:\\Music\\Album 03\\02 Song.mp3 0",
                             "GetMInfo: \\Music\\Album 03\\02 Song.mp3",
                             "\\Music\\Album 03\\folder.jpg 0",
                             "\\Music\\Album 03\\cover.jpg 0",
                             "\\Music\\Album 03\\folder.jpg 0",
                             "\\Music\\Album 03\\cover.jpg 0",
                             "Album Pic: \\prog\\orvane.bmp",
                             "WM_COMMAND 9",
                             "WM_COMMAND 6",
                             "PlayList: 1 0",
                             "WM_COMMAND 3",
                         },
                         {
                             "CurrentAlbum=",
                             "CurrentTitle=Song 02",
                             "LastMusic=\\Music\\Album 03\\02 Song.mp3",
                         },
                         {
                             0x3c0803a0e8a78daeull,
                         }};
// The track stays in Album 01, so there is no "Album Pic" line and CurrentAlbum is not among the
// written values.
const Expected kNext{15,
                     {
                         "WM_COMMAND 102",
                         "Play:\\Music\\Album 01\\03 Song.mp3 0",
                         "GetMInfo: \\Music\\Album 01\\03 Song.mp3",
                         "\\Music\\Album 01\\folder.jpg 1",
                         "WM_COMMAND 9",
                         "WM_COMMAND 6",
                         "PlayList: 1 0",
                         "WM_COMMAND 3",
                     },
                     {
                         "CurrentTitle=Song 03",
                         "LastMusic=\\Music\\Album 01\\03 Song.mp3",
                     },
                     {
                         0xb6a24abcf9496a85ull,
                     }};
// 03 Song was the last of Album 01, so the same command now opens Album 02, and the picture and
// CurrentAlbum change with it.
const Expected kNextFolder{16,
                           {
                               "WM_COMMAND 102",
                               "Play:\\Music\\Album 02\\01 Song.mp3 0",
                               "GetMInfo: \\Music\\Album 02\\01 Song.mp3",
                               "\\Music\\Album 02\\folder.jpg 0",
                               "\\Music\\Album 02\\cover.jpg 0",
                               "\\Music\\Album 02\\folder.jpg 1",
                               "Album Pic: \\Music\\Album 02\\folder.jpg",
                               "WM_COMMAND 9",
                               "WM_COMMAND 6",
                               "PlayList: 1 0",
                               "WM_COMMAND 3",
                               "WM_COMMAND 201",
                           },
                           {
                               "CurrentAlbum=\\Music\\Album 02\\folder.jpg",
                               "CurrentTitle=Song 01",
                               "LastMusic=\\Music\\Album 02\\01 Song.mp3",
                           },
                           {
                               0x85316798d159f620ull,
                           }};
// Goes back over the folder border, from 01 Song of Album 02 to 03 Song of Album 01. The frame
// hash equals that of kNext, which ended on the same track.
const Expected kPrevious{53,
                         {
                             "WM_COMMAND 103",
                             "Prev 1",
                             "Play:\\Music\\Album 01\\03 Song.mp3 0",
                             "GetMInfo: \\Music\\Album 01\\03 Song.mp3",
                             "\\Music\\Album 01\\folder.jpg 1",
                             "\\Music\\Album 01\\folder.jpg 1",
                             "Album Pic: \\Music\\Album 01\\folder.jpg",
                             "WM_COMMAND 9",
                             "WM_COMMAND 6",
                             "PlayList: 1 0",
                             "WM_COMMAND 3",
                         },
                         {
                             "CurrentAlbum=\\Music\\Album 01\\folder.jpg",
                             "CurrentTitle=Song 03",
                             "LastMusic=\\Music\\Album 01\\03 Song.mp3",
                         },
                         {
                             0xb6a24abcf9496a85ull,
                         }};
// The same track starts over: no "Play:" line, no setting changed, and the frame is the one of
// kPrevious.
const Expected kRestart{53,
                        {
                            "WM_COMMAND 103",
                            "Prev 3",
                            "WM_COMMAND 1",
                            "WM_COMMAND 204",
                            "WM_COMMAND 3",
                            "WM_COMMAND 201",
                        },
                        {},
                        {
                            0xb6a24abcf9496a85ull,
                        }};
// The recorded track holds only if the random choice repeats from run to run and the steps before
// it stay the same.
const Expected kRandom{15,
                       {
                           "WM_COMMAND 105",
                           "Play:\\Music\\Album 02\\03 Song.mp3 0",
                           "GetMInfo: \\Music\\Album 02\\03 Song.mp3",
                           "\\Music\\Album 02\\folder.jpg 1",
                           "\\Music\\Album 02\\folder.jpg 1",
                           "Album Pic: \\Music\\Album 02\\folder.jpg",
                           "WM_COMMAND 9",
                           "WM_COMMAND 6",
                           "PlayList: 1 0",
                           "WM_COMMAND 3",
                       },
                       {
                           "CurrentAlbum=\\Music\\Album 02\\folder.jpg",
                           "LastMusic=\\Music\\Album 02\\03 Song.mp3",
                       },
                       {
                           0x162b2b4a01e53fc6ull,
                       }};
// Ends on the same track, settings and frame as kNextFolder, but gets there through command 8
// instead of 102.
const Expected kTrackEnd{30,
                         {
                             "WM_COMMAND 8",
                             "Play:\\Music\\Album 02\\01 Song.mp3 0",
                             "GetMInfo: \\Music\\Album 02\\01 Song.mp3",
                             "\\Music\\Album 02\\folder.jpg 0",
                             "\\Music\\Album 02\\cover.jpg 0",
                             "\\Music\\Album 02\\folder.jpg 1",
                             "Album Pic: \\Music\\Album 02\\folder.jpg",
                             "WM_COMMAND 1",
                             "WM_COMMAND 204",
                             "WM_COMMAND 9",
                             "WM_COMMAND 6",
                             "PlayList: 1 0",
                             "WM_COMMAND 3",
                         },
                         {
                             "CurrentAlbum=\\Music\\Album 02\\folder.jpg",
                             "CurrentTitle=Song 01",
                             "LastMusic=\\Music\\Album 02\\01 Song.mp3",
                         },
                         {
                             0x85316798d159f620ull,
                         }};
// LastMusic is missing because the test stores it before its Recorder takes the baseline, and the
// resume leaves it unchanged. The frame equals the one of kTappedRow, which plays the same track.
const Expected kResume{24,
                       {
                           "Reload \\Music\\Album 02\\02 Song.mp3 0 9",
                           "\\Music\\Album 02\\02 Song.mp3 1",
                           "Reload \\Music (9)",
                           "Play:\\Music\\Album 02\\02 Song.mp3 1",
                           "GetMInfo: \\Music\\Album 02\\02 Song.mp3",
                           "\\Music\\Album 02\\folder.jpg 0",
                           "\\Music\\Album 02\\cover.jpg 0",
                           "\\Music\\Album 02\\folder.jpg 0",
                           "\\Music\\Album 02\\cover.jpg 0",
                           "Album Pic: \\prog\\orvane.bmp",
                           "WM_COMMAND 9",
                           "WM_COMMAND 6",
                           "playState 2 1",
                           "PlayList: 1 0",
                           "WM_COMMAND 3",
                           "WM_COMMAND 201",
                           "WM_COMMAND 2",
                           "WM_COMMAND 3",
                       },
                       {
                           "CurrentAlbum=",
                           "CurrentTitle=Song 02",
                           "Status=0",
                       },
                       {
                           0x3645539067765ec4ull,
                       }};

const LayoutMetrics& M() { return Screen().layout; }
// Rows count from 0 straight through the albums. Row 4 gives y = 344 and, with three tracks an
// album, is the second track of the second album: 4 = 1 * 3 + 1.
int TrackRowY(int row) { return 100 + 56 * row + 20; }

class TrackStartScenario : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a test that returns early does not leave its program
  // running for the next one.
  void TearDown() override { harness::Stop(); }
};

TEST_F(TrackStartScenario, ATappedRowOfTheTrackList) {
  ASSERT_TRUE(flow::Start(3, kTracks, Logged()));
  ASSERT_EQ(Views().ViewMode, TrackListView);
  Recorder r;
  finger::Tap(200, TrackRowY(4));
  // Taken before the further 1500 ms. Both hashes in kTappedRow are equal, so the playing view
  // must already be complete at this point.
  r.Frame("tap-slid");
  harness::RunFor(1500);
  r.Frame("tap-playing");
  ExpectSeen("tap", r.Done(), kTappedRow);
}

TEST_F(TrackStartScenario, ARowOfTheInfoPanelOfAnotherAlbum) {
  ASSERT_TRUE(flow::Start(4, kTracks, Logged()));
  // Something has to be playing from another album first; the panel row tapped below belongs to
  // Album 03.
  flow::Play(1, 1, kTracks);
  flow::Enter(0);
  ASSERT_TRUE(flow::WaitForAllAlbums());
  // Two steps on from where Enter(0) put the flow lead to Album 03, the album in kPanelRow. The
  // wait above comes first so that the albums are there to step through.
  FlowStepForward(false);
  FlowStepForward(false);
  OpenFlowPanel();
  harness::RunFor(200);
  // Without the panel the tap below would land on whatever lies under it, and the mismatch would
  // be harder to understand.
  ASSERT_TRUE(Views().FlowPanelShown);
  Recorder r;
  // The panel is centred, so its left edge follows from the two widths: a 400 wide panel on a 480
  // wide screen would start at 40. The tap's y works out as 32 + 3 * 56 + 28 = 228, which hits 02
  // Song.
  const int panelX = (M().ScreenWidth - Skin().FlowInfoPanel.width) / 2;
  finger::Tap(panelX + 100, 32 + (1 + 2) * 56 + 28);
  harness::RunFor(500);
  r.Frame("panel-played");
  ExpectSeen("panel", r.Done(), kPanelRow);
}

TEST_F(TrackStartScenario, NextPreviousAndRandomFromTheNowPlayingView) {
  ASSERT_TRUE(flow::Start(3, kTracks, Logged()));
  finger::Tap(200, TrackRowY(1));
  harness::RunFor(1500);
  struct Step {
    const char* name;
    uint32_t command;
    const Expected& expected;
  };
  // The steps share one running program, and each starts from the track the last one left: 02 and
  // 03 of Album 01, 01 of Album 02, back to 03 of Album 01, its restart, then the random track.
  // Adding, removing or moving a step changes what the later ones record.
  for (const Step& step : {Step{"next", CMD_NEXT, kNext}, Step{"next-folder", CMD_NEXT, kNextFolder},
                           Step{"previous", CMD_PREVIOUS, kPrevious}, Step{"previous-restart", CMD_PREVIOUS, kRestart},
                           Step{"random", CMD_RANDOM, kRandom}}) {
    // A new baseline for each step keeps its log lines, settings and frame count apart from those
    // of the others.
    Recorder r;
    harness::Post(plat::WM_COMMAND, step.command);
    // How long a track has run decides what the next previous does. After the 1000 ms of
    // next-folder the log says "Prev 1" and the program goes back a track; after the 3500 ms of
    // previous it says "Prev 3" and restarts the track.
    harness::RunFor(step.command == CMD_PREVIOUS ? 3500 : 1000);
    r.Frame(step.name);
    ExpectSeen(step.name, r.Done(), step.expected);
  }
}

TEST_F(TrackStartScenario, ATracksEndMovesOnIntoTheNextFolder) {
  ASSERT_TRUE(flow::Start(3, kTracks, Logged()));
  // Set before the tap, so the track is short from the moment it starts. Album 1, track 3 is the
  // track of row 2.
  plat::SimMediaSetItem(flow::TrackPath(1, 3).c_str(), Lasting(2000));
  finger::Tap(200, TrackRowY(2));
  harness::RunFor(500);
  // The first 500 ms keep the tapped track's own start out of the record. With the 2000 ms below
  // the run reaches 2500 ms, past the end at 2000, which leaves about 500 ms for the next track to
  // start.
  Recorder r;
  harness::RunFor(2000);
  r.Frame("end");
  ExpectSeen("end", r.Done(), kTrackEnd);
}

TEST_F(TrackStartScenario, TheResumeAtStartUp) {
  harness::Options o = Logged();
  // A copy, because o.prepare is replaced below and the new hook has to call the old one, not
  // itself.
  const auto logged = o.prepare;
  // From the fresh program: what the start itself logs and writes is part of it.
  std::unique_ptr<Recorder> r;
  o.prepare = [logged, &r] {
    logged();
    harness::WriteSettingString(u"LastMusic", flow::TrackPath(2, 2).c_str());
    harness::WriteSettingDword(u"LastDuration", 1);
    // Created inside the hook because the baseline must lie after these settings are written and
    // before the program starts. The hook holds r by reference, so r has to outlive the start.
    r = std::make_unique<Recorder>();
  };
  ASSERT_TRUE(flow::Start(3, kTracks, o));
  harness::RunFor(1000);
  r->Frame("resumed");
  // What the start-up itself logs and writes belongs to other sequences.
  Seen seen = r->Done();
  // Drops the start-up lines before the first "Reload ", which is where kResume begins.
  seen.log = From(seen.log, "Reload ");
  std::vector<std::string> written;
  for (const std::string& w : seen.written) {
    // The equals sign belongs to the prefix, so a longer name that merely begins with Status does
    // not match. LastMusic is let through although kResume lacks it, so a resume that changed it
    // would fail the test.
    for (const char* name : {"CurrentAlbum=", "CurrentTitle=", "LastMusic=", "Status="}) {
      if (w.rfind(name, 0) == 0) written.push_back(w);
    }
  }
  seen.written = written;
  ExpectSeen("resume", seen, kResume);
}

}  // namespace
