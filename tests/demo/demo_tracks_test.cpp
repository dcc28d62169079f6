// The demo tracks are real MPEG audio and WAVE files of the lengths their music
// has, with the tags the catalogue gives, read back by the program's own probe
// and tag reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "demo/demo_catalog.h"
#include "library/media_probe.h"
#include "library/tags.h"
#include "tests/demo/demo_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

std::string TrackPath(const DemoAlbum& album, const DemoTrack& track) {
  return std::string(album.folder) + "/" + DemoTrackFileName(track);
}

uint32_t Syncsafe(const uint8_t* b) { return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]; }

TEST(DemoTracks, ProbeAsMpegOrWaveOfTheirLength) {
  const GeneratedDemo& demo = Demo();
  int vbr = 0, cbr = 0;
  for (const DemoAlbum& album : DemoAlbums()) {
    for (const DemoTrack& track : album.tracks) {
      const std::string relative = TrackPath(album, track);
      SCOPED_TRACE(relative);
      const double seconds = DemoTrackSeconds(track);
      EXPECT_GE(seconds, 20.0);
      EXPECT_LE(seconds, 40.0);
      ProbeLock();
      ASSERT_TRUE(ProbeOpen(DemoDevicePath(relative).c_str()));
      const MediaProbe& probe = Probe();
      const double probed = ProbeDurationMs() / 1000.0;
      const int type = probe.type;
      const FrameHeader first = probe.firstFrame;
      ProbeClose();
      ProbeUnlock();
      EXPECT_NEAR(seconds, probed, seconds * 0.05);
      if (track.format == DemoFormat::Wave) {
        EXPECT_EQ(kProbeWave, type);
        continue;
      }
      ASSERT_EQ(kProbeMpeg, type);
      EXPECT_EQ(1, first.version);
      EXPECT_EQ(3, first.layer);
      EXPECT_EQ(44100, first.sampleRate);
      EXPECT_EQ(2, first.channels);

      // The audio starts right after the tag with a frame header; a VBR file's first
      // frame is the Xing header, a CBR file has none (nor LAME's "Info" frame).
      const std::string bytes = ReadHostFile(demo.library + "/" + relative);
      ASSERT_GT(bytes.size(), 100u);
      ASSERT_EQ(0, bytes.compare(0, 3, "ID3"));
      const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
      EXPECT_EQ(track.tagVersion, b[3]);
      const size_t audio = 10 + Syncsafe(b + 6);
      ASSERT_LT(audio + 40, bytes.size());
      EXPECT_EQ(0xFF, b[audio]);
      EXPECT_EQ(0xE0, b[audio + 1] & 0xE0);
      const std::string marker = bytes.substr(audio + 4 + 32, 4);
      if (track.format == DemoFormat::Vbr) {
        EXPECT_EQ("Xing", marker);
        ++vbr;
      } else {
        EXPECT_NE("Xing", marker);
        EXPECT_NE("Info", marker);
        ++cbr;
      }
    }
  }
  EXPECT_GT(vbr, 5);
  EXPECT_GT(cbr, 5);
}

TEST(DemoTracks, TagsReadBackWithTheProgramsReader) {
  Demo();
  int v23 = 0, v24 = 0;
  std::set<std::string> compilationArtists;
  for (const DemoAlbum& album : DemoAlbums()) {
    for (const DemoTrack& track : album.tracks) {
      const std::string relative = TrackPath(album, track);
      SCOPED_TRACE(relative);
      TagInfo info{};
      const bool tagged = ReadTags(DemoDevicePath(relative).c_str(), &info, true, nullptr);
      if (track.format == DemoFormat::Wave) {
        EXPECT_FALSE(tagged) << "a WAVE file is titled by its name";
        continue;
      }
      ASSERT_TRUE(tagged);
      EXPECT_EQ(track.title, Utf8(info.title));
      EXPECT_EQ(DemoTrackArtist(album, track), Utf8(info.artist));
      EXPECT_EQ(album.title, Utf8(info.album));
      EXPECT_EQ(track.number, info.track);
      (track.tagVersion == 4 ? v24 : v23)++;
      if (std::string(album.folder) == "Various Artists/Summer Mixtape") compilationArtists.insert(Utf8(info.artist));
    }
  }
  EXPECT_GT(v23, 5);
  EXPECT_GT(v24, 5);
  EXPECT_EQ(4u, compilationArtists.size()) << "the compilation's tracks are by four artists";
}

// The title frames of a few tracks: each text encoding the writer uses, in both
// versions, read back as the text it was.
TEST(DemoTracks, TitlesInEveryTextEncoding) {
  const GeneratedDemo& demo = Demo();
  struct Case {
    const char* file;
    const char* title;
    int version;
    int encoding;  // 0 ISO-8859-1, 1 UTF-16 with a byte-order mark, 3 UTF-8
  };
  const Case cases[] = {
      {"桜ドライブ/夜明けの街/01 夜明けの街.mp3", "夜明けの街", 4, 3},
      {"Северный Ветер/Белые ночи/01 Белые ночи.mp3", "Белые ночи", 4, 3},
      {"Aurora Lane/Café Nocturne/03 Déjà Vu.mp3", "Déjà Vu", 4, 0},
      {"Северный Ветер/Зимний сад/01 Зимний сад.mp3", "Зимний сад", 3, 1},
      {"Various Artists/Summer Mixtape/03 夏の終わり.mp3", "夏の終わり", 4, 3},
      {"Marisol Peña/Días de Sol/03 Mañana.mp3", "Mañana", 3, 0},
      {"Aurora Lane/Morning Tide/03 Salt & Honey.mp3", "Salt & Honey", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadHostFile(demo.library + "/" + c.file);
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(c.version, bytes[3]);
    const size_t frame = bytes.find("TIT2");
    ASSERT_NE(std::string::npos, frame);
    EXPECT_EQ(c.encoding, bytes[frame + 10]);
    TagInfo info{};
    ASSERT_TRUE(ReadTags(DemoDevicePath(c.file).c_str(), &info, true, nullptr));
    EXPECT_EQ(c.title, Utf8(info.title));
  }
}

}  // namespace
