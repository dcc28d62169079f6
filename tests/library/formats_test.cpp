// FLAC, Ogg Vorbis, Opus, AAC and WMA files made by GStreamer's encoders and
// tagged by TagLib, through the program's own entry points: the scan, the probe,
// the tag read, the now-playing cover and the album flow; and the
// MoreMusicFormats setting at 0 giving the phone's lists exactly.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/settings.h"
#include "gfx/skin.h"
#include "library/album_cache_files.h"
#include "library/album_table.h"
#include "library/cover_art.h"
#include "views/album_flow.h"
#include "views/now_playing_cover.h"
#include "library/cover_cache.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "library/track_list_cache.h"
#include "tests/library/cover_world.h"
#include "tests/support/format_files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Encoded once, on the first call, so that the tests can compare files byte for byte with the same
// picture they embedded.
const Bytes& Magenta() {
  static const Bytes b = SolidPng(4, 4, 255, 0, 255);
  return b;
}
const Bytes& Cyan() {
  static const Bytes b = SolidPng(4, 4, 0, 255, 255);
  return b;
}

// The extension comes with its dot, which substr(1) drops: ".flac" and track 2 give "Song flac 2"
// and "Album flac".
formats::Tags TagsFor(const std::string& extension, unsigned track, const Bytes& picture) {
  return {"Song " + extension.substr(1) + " " + std::to_string(track), "The Band", "Album " + extension.substr(1),
          track, picture};
}

class Formats : public ::testing::Test {
 protected:
  // Runs before each test; gst_init does nothing when GStreamer is already initialised.
  void SetUp() override { gst_init(nullptr, nullptr); }

  // A tagged tone file at the device-relative path; its host path.
  std::string Make(CoverWorld& world, const formats::Format& format, const std::string& relative, int tenths,
                   const formats::Tags& tags) {
    const std::string host = world.root.Host(relative);
    // The folder has to exist before the file is made in it. A failed MakeFile is recorded but
    // does not stop the test, and the path is returned all the same.
    fs::create_directories(fs::path(host).parent_path());
    EXPECT_TRUE(formats::MakeFile(format, host, tenths, tags)) << relative;
    return host;
  }
};

// Turns "A/01 x.flac" into "\A\01 x.flac", the form the program's entry points take.
std::u16string Device(const std::string& relative) {
  std::u16string path = u"\\" + U(relative);
  for (char16_t& c : path)
    if (c == u'/') c = u'\\';
  return path;
}


// Keeps the list's order, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> Paths(const PathList& list) {
  std::vector<std::string> out;
  for (const PathNode* n = list.head; n; n = n->next) out.push_back(A(n->path));
  return out;
}

}  // namespace

TEST_F(Formats, EachFormatGivesItsTagsLengthAndPictureWhereAnMp3Would) {
  for (const formats::Format& format : formats::All()) {
    SCOPED_TRACE(format.extension);
    // A new world for each format: a folder.jpg, a CurrentAlbum value or a library list from the
    // format before would otherwise satisfy the checks below.
    CoverWorld world;
    const std::string relative = std::string("A/01 x") + format.extension;
    const formats::Tags tags = TagsFor(format.extension, 7, Magenta());
    const std::string host = Make(world, format, relative, 50, tags);
    const std::u16string track = Device(relative);
    // A seed of the formats fuzz target (its first byte picks the extension).
    const std::string whole = ReadHostFile(host);
    // The address difference is the format's index. It holds only while All() returns a reference
    // to one contiguous container and the loop variable is a reference into it.
    Bytes seed{uint8_t(&format - &formats::All()[0])};
    seed.insert(seed.end(), whole.begin(), whole.end());
    WriteSeed("fuzz_library_formats", format.extension + 1, seed);

    EXPECT_EQ(1, ScanLibrary(u"\\"));
    EXPECT_EQ(std::vector<std::string>{A(track)}, Paths(Library().LibraryTrackList));

    ProbeLock();
    ASSERT_TRUE(ProbeOpen(track.c_str()));
    EXPECT_EQ(kProbeTagLib, Probe().type);
    // Decoding the file gives a length that does not depend on the probe. The tone is 50 tenths,
    // 5000 ms, and the bound of 4900 leaves room for what an encoder trims.
    const double decoded = formats::DecodedMs(host);
    ASSERT_GT(decoded, 4900);
    // One percent either way: for 5000 ms decoded, the probe may say 4950 to 5050.
    EXPECT_NEAR(double(ProbeDurationMs()), decoded, decoded / 100);
    TagInfo info = {};
    EXPECT_TRUE(ProbeReadTags(&info, true, nullptr));
    ProbeClose();
    ProbeUnlock();
    EXPECT_EQ(U(tags.title), std::u16string(info.title));
    EXPECT_EQ(U(tags.artist), std::u16string(info.artist));
    EXPECT_EQ(U(tags.album), std::u16string(info.album));
    EXPECT_EQ(7, info.track);

    // The embedded picture becomes the scratch cover and the folder's folder.jpg,
    // byte for byte, and the cover search then finds folder.jpg.
    info = {};
    // Stands after ProbeUnlock because the helper locks and opens the probe itself.
    EXPECT_TRUE(PlayTrackInfoAndCover(track, &info));
    EXPECT_EQ(U(tags.title), std::u16string(info.title));
    // Despite the .bmp name the scratch file holds the embedded PNG unchanged.
    EXPECT_EQ(Magenta(), world.root.Read("prog/orvane.bmp"));
    EXPECT_EQ(Magenta(), world.root.Read("A/folder.jpg"));
    EXPECT_EQ("\\A\\folder.jpg", world.CurrentAlbum());
    // The first pixel is enough for a picture of one colour: 0xF81F here, against 0x4208 if the
    // default cover had been shown.
    EXPECT_EQ(Pixel565(255, 0, 255), NowPlayingCover(Skin()).pixels[0]);
  }
}

TEST_F(Formats, AFolderOfFlacFilesInTheAlbumFlowAndItsInfoPanel) {
  CoverWorld world;
  // The tests pick formats by position in All(): 0 as FLAC, 3 for the .mp4 file, 4 as WMA.
  // Changing that order changes what they test.
  const formats::Format& flac = formats::All()[0];
  // Track 2 is made first and the two lengths differ, so rows in the wrong order show up in both
  // title and seconds.
  Make(world, flac, "Disc/02 b.flac", 30, TagsFor(".flac", 2, Cyan()));
  Make(world, flac, "Disc/01 a.flac", 20, TagsFor(".flac", 1, Cyan()));
  PathList folders;
  // The folder list is built by hand, so the album table is tested here without a library scan.
  AppendPath(folders, u"\\Disc");
  std::shared_ptr<AlbumTable> table = BuildAlbumTable(folders, folders.count, ProgramAlbumTableLook());
  // Table entries count from 1.
  AlbumEntry& entry = (*table)[1];
  // Besides filling the entry, this leaves folder.jpg and orvane1.tag in the folder, which the two
  // Read checks below rely on.
  LoadAlbumEntry(entry);
  EXPECT_EQ(u"Album flac", std::u16string(entry.album));
  EXPECT_EQ(u"The Band", std::u16string(entry.artist));
  EXPECT_EQ(Pixel565(0, 255, 255), entry.cover.pixels[0]);
  EXPECT_EQ(Cyan(), world.root.Read("Disc/folder.jpg"));
  EXPECT_EQ(EncodeAlbumTag(u"Album flac", u"The Band"), world.root.Read("Disc/orvane1.tag"));

  // The info panel's rows: titles from the tags, whole seconds from the lengths.
  PathList tracks;
  const int count = ListFolderTracks(u"\\Disc", tracks);
  // The rows follow the order of this list, so it is sorted before probing.
  SortPathList(tracks);
  ASSERT_EQ(2, count);
  std::vector<TrackListRow> rows = ProbeTrackListRows(u"\\Disc", tracks, count);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(u"Song flac 1", std::u16string(rows[0].title));
  EXPECT_EQ(2u, rows[0].seconds);
  EXPECT_EQ(u"Song flac 2", std::u16string(rows[1].title));
  EXPECT_EQ(3u, rows[1].seconds);
}

TEST_F(Formats, TheSettingAtZeroGivesThePhonesListsExactly) {
  CoverWorld world;
  // This one needs real audio, because the scan has to tell it from the film j.mp4 although both
  // share an extension. The other names get 64 filler bytes and are still listed, so their
  // extension alone decides.
  Make(world, formats::All()[3], "A/i.mp4", 5, {});
  world.root.File("A/a.mp3", CbrStream(4));
  for (const char* name : {"b.flac", "c.ogg", "d.oga", "e.opus", "f.m4a", "g.wma", "h.wav", "k.txt", "l.aac"})
    world.root.File(std::string("A/") + name, Bytes(64, 1));
  // An MP4 with a video track is a film, not music.
  ASSERT_TRUE(formats::MakeFilm(world.root.Host("A/j.mp4")));

  // Twelve files lie in the folder; k.txt, l.aac and the film j.mp4 are left out, which gives 9.
  ASSERT_EQ(9, ScanLibrary(u"\\"));
  EXPECT_EQ((std::vector<std::string>{"\\A\\a.mp3", "\\A\\b.flac", "\\A\\c.ogg", "\\A\\d.oga", "\\A\\e.opus",
                                      "\\A\\f.m4a", "\\A\\g.wma", "\\A\\h.wav", "\\A\\i.mp4"}),
            Paths(Library().LibraryTrackList));
  char16_t title[kTagTextCapacity];
  TitleFromPath(u"\\A\\b.flac", title, kTagTextCapacity);
  EXPECT_EQ(u"b", std::u16string(title));

  // The setting takes effect on the next scan without a new world, and resetting the settings at
  // the end of this world keeps it from later tests.
  AppSettings().MoreMusicFormats = 0;
  ASSERT_EQ(3, ScanLibrary(u"\\"));
  EXPECT_EQ((std::vector<std::string>{"\\A\\a.mp3", "\\A\\g.wma", "\\A\\h.wav"}), Paths(Library().LibraryTrackList));
  TitleFromPath(u"\\A\\b.flac", title, kTagTextCapacity);
  // Dropping four characters from "b.flac" leaves "b.", where the rule for longer extensions above
  // gave "b".
  EXPECT_EQ(u"b.", std::u16string(title)) << "the phone's rule drops four characters";
  // A .wma file is neither MPEG nor WAVE to the phone's probe, and has no tags for it.
  const formats::Format& wma = formats::All()[4];
  // A real, tagged file, so the refusals below come from the setting and not from broken content.
  // It is made after the scans, whose counts it would change.
  Make(world, wma, "B/w.wma", 10, TagsFor(".wma", 1, Magenta()));
  ProbeLock();
  EXPECT_FALSE(ProbeOpen(u"\\B\\w.wma"));
  // A failed open must leave no length behind from a file probed earlier; it is also not followed
  // by ProbeClose.
  EXPECT_EQ(0u, ProbeDurationMs());
  ProbeUnlock();
  TagInfo info = {};
  EXPECT_FALSE(ReadTags(u"\\B\\w.wma", &info, true, u"\\prog\\pic.out"));
  EXPECT_EQ(u"", std::u16string(info.title));
  EXPECT_FALSE(fs::exists(world.root.Host("prog/pic.out")));
}

TEST_F(Formats, TheOwnReadersAskTagLibWhereTheyFindNoTitle) {
  CoverWorld world;
  // A WAVE file with a RIFF INFO list, an MP3 with only an APE tag (its cover a
  // binary item), and an MP3 whose ID3v2 title wins over its APE tag.
  world.root.File("A/info.wav", WaveFile(1, 2, 44100, 176400, 4, 16, 17640));
  ASSERT_TRUE(formats::WriteTags(world.root.Host("A/info.wav"), ".wav", {"Info Title", "Info Artist", "", 3, {}}));
  world.root.File("A/ape.mp3", CbrStream(20));
  ASSERT_TRUE(formats::WriteTags(world.root.Host("A/ape.mp3"), ".mp3", {"Ape Title", "", "Ape Album", 0, Magenta()}));
  world.root.File("A/both.mp3", TaggedMp3("Id3 Title", "", "", {}, 20));
  {
    // The inner block destroys the TagLib file, and so closes it, before the program's readers
    // open the same path.
    TagLib::MPEG::File file(world.root.Host("A/both.mp3").c_str());
    file.APETag(true)->setTitle("Ape Title");
    file.APETag(true)->setArtist("Ape Artist");
    // Saves the APE tag alone; StripNone keeps the ID3v2 tag, without which the file could not
    // show which title wins.
    ASSERT_TRUE(file.save(TagLib::MPEG::File::APE, TagLib::File::StripNone));
  }
  // Each file with tags only TagLib finds is read under both settings: with 0 the result is false
  // and every field empty. For both.mp3 the artist stays empty although its APE tag has one,
  // because a title found by the own reader ends the search and the tags are not merged.
  struct Case {
    const char16_t* path;
    uint8_t setting;
    bool ok;
    std::u16string title, artist, album;
    int32_t track;
    Bytes picture;  // empty: no picture file
  } cases[] = {
      {u"\\A\\info.wav", 1, true, u"Info Title", u"Info Artist", u"", 3, {}},
      {u"\\A\\info.wav", 0, false, u"", u"", u"", 0, {}},
      {u"\\A\\ape.mp3", 1, true, u"Ape Title", u"", u"Ape Album", 0, Magenta()},
      {u"\\A\\ape.mp3", 0, false, u"", u"", u"", 0, {}},
      {u"\\A\\both.mp3", 1, true, u"Id3 Title", u"", u"", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(A(c.path) + " setting " + std::to_string(c.setting));
    AppSettings().MoreMusicFormats = c.setting;
    // A picture left by the case before would break the check that none is written. Removing a
    // file that is not there is no error.
    fs::remove(world.root.Host("prog/pic.out"));
    TagInfo info = {};
    EXPECT_EQ(c.ok, ReadTags(c.path, &info, true, u"\\prog\\pic.out"));
    EXPECT_EQ(c.title, std::u16string(info.title));
    EXPECT_EQ(c.artist, std::u16string(info.artist));
    EXPECT_EQ(c.album, std::u16string(info.album));
    EXPECT_EQ(c.track, info.track);
    if (c.picture.empty()) EXPECT_FALSE(fs::exists(world.root.Host("prog/pic.out")));
    else EXPECT_EQ(c.picture, world.root.Read("prog/pic.out"));
    // The probe's tag read of an open file takes the same way.
    ProbeLock();
    // Opens under setting 0 too: WAVE and MP3 are known to the own readers, and missing tags do
    // not make a file unplayable.
    ASSERT_TRUE(ProbeOpen(c.path));
    TagInfo probed = {};
    EXPECT_EQ(c.ok, ProbeReadTags(&probed, true, nullptr));
    EXPECT_EQ(c.title, std::u16string(probed.title));
    ProbeClose();
    ProbeUnlock();
  }
}

TEST_F(Formats, BrokenFilesOfEachFormatAreNoMusicToTheProbeAndLeaveNoPicture) {
  CoverWorld world;
  for (const formats::Format& format : formats::All()) {
    SCOPED_TRACE(format.extension);
    const std::string whole = world.root.Host(std::string("A/whole") + format.extension);
    fs::create_directories(world.root.Host("A"));
    // Made whole first, since the "head" case is cut from its bytes.
    ASSERT_TRUE(formats::MakeFile(format, whole, 10, TagsFor(format.extension, 1, Magenta())));
    const std::string bytes = ReadHostFile(whole);
    // Three ways to fail: no bytes at all, 4000 equal bytes with no valid start, and the first 40
    // bytes of a real file, which begin correctly but hold no complete stream.
    struct Broken {
      const char* name;
      std::string bytes;
    } broken[] = {
        {"empty", ""},
        {"noise", std::string(4000, '\x5A')},
        {"head", bytes.substr(0, 40)},
    };
    for (const Broken& b : broken) {
      const std::string relative = std::string("A/") + b.name + format.extension;
      WriteHostFile(world.root.Host(relative), b.bytes);
      // Cleared for each file, so a picture found below can only come from this read.
      fs::remove(world.root.Host("prog/pic.out"));
      ProbeLock();
      EXPECT_FALSE(ProbeOpen(Device(relative).c_str())) << b.name;
      EXPECT_EQ(0u, ProbeDurationMs()) << b.name;
      ProbeUnlock();
      TagInfo info = {};
      // ReadTags opens the path by itself, so it has to refuse the file independently of the probe
      // above.
      EXPECT_FALSE(ReadTags(Device(relative).c_str(), &info, true, u"\\prog\\pic.out")) << b.name;
      EXPECT_FALSE(fs::exists(world.root.Host("prog/pic.out"))) << b.name;
    }
  }
}

TEST_F(Formats, InspectReadsTagsPictureAndLengthOfAFlacFile) {
  TempFolder tmp;
  const std::string track = tmp / "01 Song.flac";
  ASSERT_TRUE(formats::MakeFile(formats::All()[0], track, 20, {"Song", "Band", "Disc", 4, Magenta()}));
  const char* build = std::getenv("ORVANE_BUILD_DIR");
  // Without the variable the tool is looked for in the current folder, so the test then has to be
  // started where the binary lies.
  const std::string binary = std::string(build ? build : ".") + "/orvane-inspect";
  auto run = [&](const std::string& arguments) {
    // The single quotes keep a path with a space, such as "01 Song.flac", one argument. Error
    // output joins the same file, so a stray warning also fails the exact comparison of the tags.
    const std::string command = "'" + binary + "' " + arguments + " >'" + (tmp / "out") + "' 2>&1";
    // std::system returns a wait status, not an exit code, so it is taken apart before comparing
    // with 0; a tool ended by a signal fails too.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments;
    return ReadHostFile(tmp / "out");
  };
  const std::string tags = run("tags '" + track + "' --picture '" + (tmp / "pic.out") + "'");
  // No year was written, so it prints as 0. The comparison covers the whole output with its line
  // end, and so fixes the order of the fields.
  EXPECT_EQ("{\"ok\": true, \"title\": \"Song\", \"artist\": \"Band\", \"album\": \"Disc\", \"year\": 0, \"track\": 4}\n",
            tags);
  const std::string picture = ReadHostFile(tmp / "pic.out");
  EXPECT_EQ(Magenta(), Bytes(picture.begin(), picture.end()));
  const std::string probe = run("probe '" + track + "'");
  // 20 tenths are 2000 ms. The length can be matched exactly because FLAC stores its sample count
  // and adds no encoder padding.
  EXPECT_NE(std::string::npos, probe.find("\"ok\": true, \"type\": 4, \"duration_ms\": 2000")) << probe;
}

// LeakSanitizer: GLib's and the encoders' own allocations kept for the life of the
// process (made by GStreamer's start-up and by libav) are not leaks of the program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\nleak:libavutil.so\n"; }
