// The built orvane-inspect's cover and cache commands on a generated folder, as a
// user checks the covers before the album flow exists.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/library/cover_world.h"
#include "tests/support/temp_folder.h"

namespace {

struct InspectRun {
  int status;
  std::string out;
};

// Runs the tool through the shell with both output streams in the file "out", which each run
// replaces. The arguments are pasted in as they are, so callers quote their paths. The status is
// -1 when the shell did not exit normally.
InspectRun Inspect(const TempFolder& tmp, const std::string& arguments) {
  const char* build = std::getenv("ORVANE_BUILD_DIR");
  const std::string binary = std::string(build ? build : ".") + "/orvane-inspect";
  const std::string command = "'" + binary + "' " + arguments + " >'" + (tmp / "out") + "' 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadHostFile(tmp / "out")};
}

void Write(const std::string& path, const Bytes& bytes) {
  WriteHostFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// The runs build on each other: the first cover run finds no cache files and leaves them behind,
// the cache command prints them, and the second cover run must read them.
TEST(InspectCover, TheSearchTheCacheFilesAndWhatTheyHold) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "Music/A");
  std::filesystem::create_directories(tmp / "prog");
  const std::string folder = tmp / "Music/A", track = tmp / "Music/A/01 Song.mp3";
  // 40 frames of 1152 samples at 44100 Hz last 1.04 s, which gives the duration of 1 expected from
  // the cache below; the default 4 frames would last about 0.1 s.
  Write(track, TaggedMp3("Song", "Band", "Disc", SolidPng(4, 4, 255, 0, 255), 40));
  const std::string common = " --program-dir '" + (tmp / "prog") + "' --screen 320 480";

  InspectRun first = Inspect(tmp, "cover '" + folder + "' --track '" + track + "' --panel" + common);
  ASSERT_EQ(0, first.status) << first.out;
  // Turns a host path into the text the tool prints: slashes become backslashes, and each is then
  // doubled as JSON escapes it, so /tmp/a is expected as \\tmp\\a.
  auto device = [](std::string host) {
    for (char& c : host)
      if (c == '/') c = '\\';
    std::string quoted;
    for (char c : host) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return quoted;
  };
  // With no cache files yet, the embedded picture comes out as the scratch picture in the program
  // folder.
  EXPECT_NE(std::string::npos, first.out.find("\"picture\": \"" + device(tmp / "prog/orvaneaf.bmp") +
                                              "\", \"cover_file\": false, \"tag_file\": false, \"album\": \"Disc\""))
      << first.out;
  EXPECT_NE(std::string::npos, first.out.find("\"width\": 164, \"height\": 164, \"folder_jpg_written\": true"))
      << first.out;
  // Later in the same run, the folder.jpg written by the load is what the search finds.
  EXPECT_NE(std::string::npos, first.out.find("\"picture\": \"" + device(folder + "/folder.jpg") +
                                              "\", \"cover_present\": true"))
      << first.out;
  EXPECT_NE(std::string::npos, first.out.find("{\"panel_rows\": 1, \"from_cache\": false}")) << first.out;

  InspectRun cache = Inspect(tmp, "cache '" + folder + "'");
  ASSERT_EQ(0, cache.status) << cache.out;
  EXPECT_EQ(
      "{\"file\": \"orvane1.tag\", \"album\": \"Disc\", \"artist\": \"Band\"}\n"
      "{\"file\": \"orvane2.tag\", \"N\": 1}\n"
      "{\"position\": 1, \"title\": \"Song\", \"duration\": 1}\n",
      cache.out);

  // The same command again: both cache files are now found, and the panel row comes from them.
  InspectRun again = Inspect(tmp, "cover '" + folder + "' --track '" + track + "' --panel" + common);
  EXPECT_NE(std::string::npos, again.out.find("\"cover_file\": true, \"tag_file\": true")) << again.out;
  EXPECT_NE(std::string::npos, again.out.find("{\"panel_rows\": 1, \"from_cache\": true}")) << again.out;

  // A folder without cache files still gets one line for each, marked as not present.
  InspectRun missing = Inspect(tmp, "cache '" + (tmp / "prog") + "'");
  EXPECT_EQ("{\"file\": \"orvane1.tag\", \"present\": false}\n{\"file\": \"orvane2.tag\", \"present\": false}\n",
            missing.out);
  // A command without its folder exits with 2, a folder that does not exist with 1.
  EXPECT_EQ(2, Inspect(tmp, "cover").status);
  EXPECT_EQ(1, Inspect(tmp, "cache '" + (tmp / "none") + "'").status);
}

// The program folder lies outside the device root here, so it has no device path of its own. The
// output names it as \Program Files\Orvane, while the scratch picture must really land in the host
// folder given; folder.jpg still goes beside the track.
TEST(InspectCover, AProgramFolderOutsideTheDeviceRootHoldsTheScratchPictures) {
  TempFolder tmp, program;
  std::filesystem::create_directories(tmp / "B");
  Write(tmp / "B/t.mp3", TaggedMp3("T", "Band", "Disc", SolidPng(4, 4, 0, 0, 255)));
  InspectRun run = Inspect(tmp, "cover '" + (tmp / "B") + "' --device-root '" + tmp.path + "' --program-dir '" +
                                    program.path + "'");
  ASSERT_EQ(0, run.status) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("\"folder\": \"\\\\B\", \"picture\": \"\\\\Program Files\\\\Orvane\\\\orvaneaf.bmp\""))
      << run.out;
  EXPECT_TRUE(std::filesystem::exists(program / "orvaneaf.bmp"));
  EXPECT_TRUE(std::filesystem::exists(tmp / "B/folder.jpg"));
}
