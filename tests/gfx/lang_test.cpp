// lang.ini: values by key as UTF-16LE lines, and the label images start-up renders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/lang.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

// Writes each code unit low byte first, so u'J' becomes 4A 00. With bom false the two leading
// bytes are left out and the text starts at byte 0.
std::vector<uint8_t> Utf16Le(const std::u16string& text, bool bom = true) {
  std::vector<uint8_t> bytes;
  if (bom) bytes = {0xFF, 0xFE};
  for (char16_t c : text) {
    bytes.push_back(uint8_t(c & 0xFF));
    bytes.push_back(uint8_t(c >> 8));
  }
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The capacity must not exceed the 64 units of the local buffer; the cases use 10 and 30. The
// returned string ends at the first zero in the buffer.
std::u16string Read(const std::vector<uint8_t>& file, const char16_t* key, size_t capacity, const char16_t* fallback) {
  char16_t value[64];
  ReadLangValueFromBytes(file.data(), file.size(), key, value, fallback, capacity);
  return value;
}

// Seeds for the lang.ini fuzz target, written when the tests run under CTest.
void WriteSeed(const char* name, const std::vector<uint8_t>& bytes) {
  // Without the variable no seeds are written and the test runs on as usual.
  const char* build = std::getenv("ORVANE_BUILD_DIR");
  if (!build) return;
  std::filesystem::path dir = std::filesystem::path(build) / "seeds" / "lang_fuzz";
  std::error_code ec;
  // The error code is not looked at: if the folder can't be made, the stream below fails to open
  // and the write does nothing, so seed trouble fails no test.
  std::filesystem::create_directories(dir, ec);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct LangCase {
  const char* name;
  std::vector<uint8_t> file;
  const char16_t* key;
  // Counted in UTF-16 units with the terminating zero included: 10 leaves room for nine
  // characters, which is why "Einverstanden" is expected as "Einversta".
  size_t capacity;
  std::u16string expected;
};

TEST(ReadLangValue, Cases) {
  // With 255 units in front and no byte order mark, "s_OK=" takes units 255 to 259 counted from 0,
  // so a first read of 259 units ends just before the "=". Four dots more move the key to unit
  // 259, the start of the second read.
  std::u16string longLine(255, u'x');
  std::vector<uint8_t> odd = Utf16Le(u"s_OK=Ja");
  // Half a code unit after "Ja"; the expected value shows that it must not become a character.
  odd.push_back(0x41);
  // The fallback is "OK" throughout, so an expected "OK" means that no key matched. An empty value
  // is a match: it gives "" and neither the fallback nor a later line with the same key. The
  // length 10 in stops_at_zero is needed because a string built from the bare literal would end at
  // the embedded zero.
  const LangCase cases[] = {
      {"truncated_to_nine", Utf16Le(u"s_NoService=Kein Netz\r\ns_OK=Einverstanden\r\n"), u"s_OK=", 10, u"Einversta"},
      {"first_line_wins", Utf16Le(u"s_Quit=Ende\r\ns_Quit=Schluss\r\n"), u"s_Quit=", 30, u"Ende"},
      {"key_inside_a_word", Utf16Le(u"xs_OK=Ja\r\n"), u"s_OK=", 10, u"Ja"},
      {"eight_bit_file", Bytes("s_OK=Ja\r\ns_Quit=Ende\r\n"), u"s_OK=", 10, u"OK"},
      {"missing_key", Utf16Le(u"s_Quit=Ende\r\n"), u"s_OK=", 10, u"OK"},
      {"empty_value", Utf16Le(u"s_OK=\r\ns_OK=Ja\r\n"), u"s_OK=", 10, u""},
      {"case_sensitive", Utf16Le(u"S_OK=Ja\r\n"), u"s_OK=", 10, u"OK"},
      {"no_line_end", Utf16Le(u"s_Cancel=Abbrechen"), u"s_Cancel=", 30, u"Abbrechen"},
      // A file saved with bare line feeds: the line feed ends the value, it is not a
      // character of the label.
      {"bare_line_feeds", Utf16Le(u"s_OK=Ja\ns_Quit=Ende\n"), u"s_OK=", 10, u"Ja"},
      {"bare_line_feed_empty_value", Utf16Le(u"s_OK=\ns_OK=Ja\n"), u"s_OK=", 10, u""},
      {"no_bom", Utf16Le(u"s_Cancel=Abbrechen\r\n", false), u"s_Cancel=", 30, u"Abbrechen"},
      {"stops_at_zero", Utf16Le(std::u16string(u"s_OK=J\0a\r\n", 10)), u"s_OK=", 10, u"J"},
      {"later_line", Utf16Le(u"; comment\r\n\r\ns_NowPlaying=Läuft gerade\r\n"), u"s_NowPlaying=", 30,
       u"Läuft gerade"},
      // Lines are read 259 units at a time: a key across that limit is not seen.
      {"key_across_the_read_limit", Utf16Le(longLine + u"s_OK=Ja\r\n", false), u"s_OK=", 10, u"OK"},
      {"key_after_the_read_limit", Utf16Le(longLine + u"....s_OK=Ja\r\n", false), u"s_OK=", 10, u"Ja"},
      {"odd_byte_at_the_end", odd, u"s_OK=", 10, u"Ja"},
      {"empty_file", {}, u"s_OK=", 10, u"OK"},
  };
  for (const LangCase& c : cases) {
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(plat::ToUtf8(Read(c.file, c.key, c.capacity, u"OK")), plat::ToUtf8(c.expected)) << c.name;
    WriteSeed(c.name, c.file);
  }
}

TEST(ReadLangValue, NoFileGivesTheDefaultCutToCapacity) {
  char16_t value[8];
  ReadLangValue(nullptr, u"s_Cancel=", value, u"Cancel", 8);
  EXPECT_EQ(std::u16string(value), u"Cancel");
  // Capacity 4 holds three characters and the zero, so the fallback is cut just as a value from
  // the file would be.
  ReadLangValueFromBytes(nullptr, 0, u"s_Cancel=", value, u"Cancel", 4);
  EXPECT_EQ(std::u16string(value), u"Can");
}

class LoadLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvane-lang-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    std::filesystem::create_directories(root + "/prog");
    plat::FilesSetDeviceRoot(root);
    // Kept for TearDown. The changed copy differs only in programDir, so the other folders stay as
    // they were.
    saved = plat::SystemGetFolders();
    plat::SystemFolders folders = saved;
    folders.programDir = root + "/prog";
    plat::SystemSetFolders(folders);
    ResetProgramScreen();
    ResetSkin();
    ProgramScreen& screen = Screen();
    // The display has to be open before a test renders labels; LabelWidth draws with this same
    // display.
    ASSERT_TRUE(DisplayOpenMemory(screen.display, 480, 640, plat::PixelFormat::Rgb565));
    screen.displayOpen = true;
    screen.layout.TextHeight = 26;
    screen.layout.BoldTextHeight = 30;
    // The menu button picture: three frames of 150 x 76.
    Surface& button = Skin().MenuButtonImage;
    // Two bytes for each of the 450 x 76 pixels.
    ASSERT_TRUE(SurfaceGrowPixels(button, 450 * 76 * 2));
    button.width = 450;
    button.height = 76;
    // One frame of three, 450 / 3. The Now Playing label is expected 8 narrower, 142.
    Skin().MenuButtonWidth = 150;
    ResetLanguageState();
  }
  void TearDown() override {
    ResetLanguageState();
    ResetSkin();
    ResetProgramScreen();
    plat::SystemSetFolders(saved);
    plat::FilesSetDeviceRoot("/");
    std::filesystem::remove_all(root);
  }
  void WriteLang(const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // LoadLanguage runs. An earlier lang.ini is replaced.
    std::ofstream(root + "/prog/lang.ini", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // The label font's rendering of a text, for comparison.
  int LabelWidth(const char16_t* text) {
    // Expected widths are measured instead of written down, so they hold for whatever font is in
    // use. The 30 equals the BoldTextHeight given in SetUp.
    SurfaceHandle s;
    RenderText(s, Screen().display, 30, 700, 0x0A0A0A, text, 0, 0, 0, 0, 0xC8C8C8);
    int w = s.width;
    return w;
  }

  std::string root;
  plat::SystemFolders saved;
};

TEST_F(LoadLanguageTest, ValuesFromTheFileBesideTheProgram) {
  WriteLang(Utf16Le(u"s_NoService=Kein Netz\r\ns_FlightMode=Flugmodus\r\ns_OK=Einverstanden\r\n"
                    u"s_Quit=Beenden\r\ns_NowPlaying=Aktueller Titel\r\n"));
  LoadLanguage();
  EXPECT_EQ(std::u16string(Language().NoServiceText), u"Kein Netz");
  EXPECT_EQ(std::u16string(Language().FlightModeText), u"Flugmodus");
  // The file says "Einverstanden"; the label keeps nine characters.
  EXPECT_EQ(Skin().OkLabelText.width, LabelWidth(u"Einversta"));
  EXPECT_EQ(Skin().CancelLabelText.width, LabelWidth(u"Cancel"));  // no key: the default
  EXPECT_EQ(Skin().QuitLabelText.width, LabelWidth(u"Beenden"));
  EXPECT_EQ(Skin().QuitPromptText.width, Skin().QuitLabelText.width);
  EXPECT_EQ(Skin().QuitPromptText.pixels[0], 0x0000);  // white on black
  // The corner pixel shows the background: 200 becomes 25, 50 and 25 in 5, 6 and 5 bits, which
  // packs to 0xCE59.
  EXPECT_EQ(Skin().QuitLabelText.pixels[0], 0xCE59);   // dark on (200, 200, 200)
  EXPECT_EQ(Skin().MoreLabelText.width, LabelWidth(u"..."));
  EXPECT_EQ(Skin().QuitMarkText.width, LabelWidth(u" ?"));
  EXPECT_EQ(Skin().NowPlayingLabelText.width, 150 - 8);  // centred and wrapped in the button's box
  // "Aktueller Titel" needs two lines of TextHeight 26.
  EXPECT_EQ(Skin().NowPlayingLabelText.height, 2 * 26);
}

TEST_F(LoadLanguageTest, MissingFileGivesTheEnglishDefaults) {
  LoadLanguage();
  EXPECT_EQ(std::u16string(Language().NoServiceText), u"No Service");
  EXPECT_EQ(std::u16string(Language().FlightModeText), u"Flight Mode");
  EXPECT_EQ(Skin().OkLabelText.width, LabelWidth(u"OK"));
  EXPECT_EQ(Skin().QuitLabelText.width, LabelWidth(u"Quit"));
  EXPECT_EQ(Skin().NowPlayingLabelText.width, 142);
  EXPECT_EQ(Skin().NowPlayingLabelText.height, 26);  // "Now Playing" fits on one line
}

TEST_F(LoadLanguageTest, EightBitFileMatchesNoKey) {
  // Read as UTF-16LE, the bytes of "s_" join into the single unit 0x5F73, so no key can match.
  WriteLang(Bytes("s_NoService=Kein Netz\r\ns_OK=Ja\r\n"));
  LoadLanguage();
  EXPECT_EQ(std::u16string(Language().NoServiceText), u"No Service");
  EXPECT_EQ(Skin().OkLabelText.width, LabelWidth(u"OK"));
}

// A lang.ini that is a link to a device, a FIFO or a file far larger than any word
// list gives the defaults at once instead of being read for ever.
TEST_F(LoadLanguageTest, AFileThatIsNoWordListGivesTheDefaults) {
  const std::string lang = root + "/prog/lang.ini";
  WriteLang(Utf16Le(u"s_NoService=Kein Netz\r\ns_OK=Ja\r\n"));
  // Growing the file keeps the valid lines at its start, so getting the defaults shows that it was
  // turned down as a whole and not read in part.
  ASSERT_EQ(truncate(lang.c_str(), 2ll << 30), 0);  // sparse: 2 GiB
  LoadLanguage();
  EXPECT_EQ(std::u16string(Language().NoServiceText), u"No Service");
  EXPECT_EQ(Skin().OkLabelText.width, LabelWidth(u"OK"));

  // The name must be free first, as symlink and mkfifo both fail on an existing path.
  unlink(lang.c_str());
  ASSERT_EQ(symlink("/dev/zero", lang.c_str()), 0);
  LoadLanguage();
  EXPECT_EQ(std::u16string(Language().NoServiceText), u"No Service");

  unlink(lang.c_str());
  ASSERT_EQ(mkfifo(lang.c_str(), 0600), 0);
  // Held open until LoadLanguage returns: an empty FIFO with a writer never reports its end, so a
  // blocking read would hang here.
  const int holder = open(lang.c_str(), O_RDWR | O_NONBLOCK);  // a writer is there: an open would not wait
  ASSERT_GE(holder, 0);
  LoadLanguage();
  EXPECT_EQ(std::u16string(Language().NoServiceText), u"No Service");
  close(holder);
}

}  // namespace
