/*
 * Builds a music library from album numbers, starts the program on it and drives the album flow by
 * running the harness's message loop. An album's number alone decides its folder, cover kind and
 * picture colour, so a test can work out an expected pixel or path without reading a file back.
 * Start writes the library inside the harness's prepare step and then discards the frames of the
 * start. Entering, stepping and waiting go on from there, sharing one frame counter.
 */
#include "tests/app/flow_world.h"

#include <functional>
#include <string>

#include "app/track_start.h"
#include "gfx/program_screen.h"
#include "library/album_table.h"
#include "playback/transport.h"
#include "tests/app/finger.h"
#include "tests/library/cover_world.h"
#include "views/album_flow.h"
#include "views/flip_transition.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace flow {

namespace {

// The harness's present count at the last Presented() call.
int g_lastPresents = 0;

// Two digits with a leading zero: 7 gives "107", then "07". This holds for 0 to 99.
std::string Two(int n) { return std::to_string(100 + n).substr(1); }

std::string AsBytes(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Distinct picture colours: one channel step per album.
void Colour(int album, uint8_t* r, uint8_t* g, uint8_t* b) {
  *r = static_cast<uint8_t>(40 + (album * 53) % 200);
  *g = static_cast<uint8_t>(40 + (album * 97) % 200);
  *b = static_cast<uint8_t>(40 + (album * 31) % 200);
}

}  // namespace

Cover CoverOf(int album) {
  switch (album % 3) {
    case 1: return Cover::FolderJpg;
    case 2: return Cover::Embedded;
    default: return Cover::None;
  }
}

// Uses the same Colour as MakeAlbums; album 1 gives red 93, green 137 and blue 71 before packing.
uint16_t CoverPixel(int album) {
  uint8_t r, g, b;
  Colour(album, &r, &g, &b);
  return Pixel565(r, g, b);
}

std::u16string AlbumFolder(int album) { return U("\\Music\\Album " + Two(album)); }

std::u16string TrackPath(int album, int track) { return AlbumFolder(album) + U("\\" + Two(track) + " Song.mp3"); }

void MakeAlbums(int count, int tracks, int (*tracksOf)(int)) {
  for (int n = 1; n <= count; ++n) {
    uint8_t r, g, b;
    Colour(n, &r, &g, &b);
    const Bytes picture = SolidPng(40, 40, r, g, b);
    const Cover cover = CoverOf(n);
    if (cover == Cover::FolderJpg) harness::MakeDeviceFile(AlbumFolder(n) + u"\\folder.jpg", AsBytes(picture));
    const int total = tracksOf ? tracksOf(n) : tracks;
    for (int t = 1; t <= total; ++t) {
      const Bytes embedded = cover == Cover::Embedded && t == 1 ? picture : Bytes{};
      const Bytes mp3 = TaggedMp3("Song " + Two(t), "Artist " + Two(n), "Album " + Two(n), embedded, 40 + t);
      harness::MakeDeviceFile(TrackPath(n, t), AsBytes(mp3));
    }
  }
}

bool Start(int count, int tracks, harness::Options options, int (*tracksOf)(int)) {
  // Kept before options.prepare is replaced, so that the caller's step still runs, after the
  // library and LastFolder are written.
  const std::function<void()> more = options.prepare;
  options.prepare = [count, tracks, tracksOf, more] {
    finger::CopyDefaultSkin();
    MakeAlbums(count, tracks, tracksOf);
    harness::WriteSettingString(u"LastFolder", u"\\Music");
    if (more) more();
  };
  if (!harness::Start(options)) return false;
  harness::RunFor(300);
  Presented();
  return true;
}

void Play(int album, int track, int tracks) {
  // The row counts from 0 across all albums: with 3 tracks each, album 2 track 1 is row 3. Albums
  // of unequal length would break this sum.
  StartFromBrowseList((album - 1) * tracks + track - 1);
  harness::RunFor(100);
}

void Enter(int angle) {
  Views().ViewMode = NowPlayingView;
  EnterAlbumFlow(angle);
  harness::RunFor(110);
}

bool WaitForAllAlbums() {
  // Gives up after 200 rounds of 50 ms. The table is fetched anew in each round, and a null table
  // counts as not loaded.
  for (int i = 0; i < 200; ++i) {
    AlbumTable* table = FlowTable();
    bool all = table != nullptr;
    for (int n = 1; all && n <= AlbumCount(); ++n) all = (*table)[n].state.load() != AlbumNotLoaded;
    if (all) return true;
    harness::RunFor(50);
  }
  return false;
}

int Presented() {
  const int now = harness::PresentCount();
  const int n = now - g_lastPresents;
  g_lastPresents = now;
  return n;
}

void FinishStep() {
  // Returns at once when no step is under way; the cap of five rounds keeps a step that never ends
  // from hanging the test.
  for (int round = 0; round < 5 && FlowStepUnderWay(); ++round) harness::RunFor(PacedFrameMs);
}

}  // namespace flow
