// The status bar's values: the phone's state store, the operator text and its
// cut, the clock text and when it is rendered again.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "core/settings.h"
#include "platform/clock.h"
#include "tests/device/status_fixture.h"

namespace {

using plat::HKEY_CURRENT_USER;
using plat::HKEY_LOCAL_MACHINE;
using statusbar_test::StatusRegistry;

// Writes values into the registry of a fresh config folder, calls the status bar's update
// functions and compares the shared state they fill. The operator text depends on the connection
// icon and the network type as well as on the registry, so those fields are set before
// UpdateOperator runs. The clock tests replace the real time with a virtual clock that moves only
// when advanced, and look at the rendered surface to tell whether a text was drawn again.
constexpr const char16_t* kPhone = u"System\\State\\Phone";
constexpr const char16_t* kHardware = u"System\\State\\Hardware";
constexpr const char16_t* kStack = u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode";
constexpr const char16_t* kRing = u"ControlPanel\\Notifications\\ShellOverrides";

class StatusBarValues : public StatusRegistry {};

struct OperatorCase {
  const char16_t* name;  // null: no "Current Operator Name"
  // Bit 0x10 alone decides flight mode: 0x1F, with the lower bits set too, gives the same text.
  uint32_t status;
  uint8_t connections, cellularType;
  const char16_t* shown;
  // An operator name stands at 44, to the right of the signal bars; the flight mode and no service
  // texts start at 2.
  int32_t x;
};

TEST_F(StatusBarValues, OperatorTextIsCutToFitBesideTheNetworkIcon) {
  // Without an icon, up to 12 characters stay whole and 13 become 10 plus "...". With a data
  // connection or a network type the limit drops to 9, so "Nine Char" stays whole and the 10
  // characters of "Ten Chars!" become "Ten Cha...".
  const OperatorCase cases[] = {
      {u"Vantrel Mobile", 0, 0, 0, u"Vantrel Mo...", 44},  // 14: the first 10 and "..."
      {u"Vantrel Mobile", 0, IconDataConnection, 0, u"Vantrel...", 44},  // the first 7 and "..."
      {u"Vantrel Mobile", 0, 0, 5, u"Vantrel...", 44},
      {u"Twelve Chars", 0, 0, 0, u"Twelve Chars", 44},  // 12: shown whole
      {u"Thirteen Char", 0, 0, 0, u"Thirteen C...", 44},
      {u"Nine Char", 0, 0, 1, u"Nine Char", 44},
      {u"Ten Chars!", 0, 0, 1, u"Ten Cha...", 44},
      {u"Vantrel Mobile", 0x10, 0, 0, u"Flight Mode", 2},  // flight mode wins
      {u"Vantrel Mobile", 0x1F, 0, 5, u"Flight Mode", 2},
      {nullptr, 0, 0, 0, u"No Service", 2},
      {nullptr, 0x10, 0, 0, u"Flight Mode", 2},
  };
  for (const OperatorCase& c : cases) {
    // The registry lasts through the whole loop, so a null name must remove the value the previous
    // case stored.
    if (c.name) SetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", c.name);
    else Delete(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name");
    SetDword(HKEY_LOCAL_MACHINE, kPhone, u"Status", c.status);
    StatusBarState& bar = StatusBar();
    // Both fields must be in place before UpdateOperator, which picks the length limit from them.
    bar.icons.connections = c.connections;
    bar.cellularType = c.cellularType;
    UpdateOperator();
    EXPECT_EQ(std::u16string(bar.operatorText), std::u16string(c.shown)) << plat::ToUtf8(c.shown);
    EXPECT_EQ(bar.operatorX, c.x) << plat::ToUtf8(c.shown);
    EXPECT_GT(Skin().OperatorText.width, 0) << "rendered";
  }
}

TEST_F(StatusBarValues, OperatorTextsComeFromTheLanguageAndAStatusThatCannotBeReadIsNoFlightMode) {
  plat::CopyText(Language().NoServiceText, LangStatusCapacity, u"Kein Netz");
  plat::CopyText(Language().FlightModeText, LangStatusCapacity, u"Flugmodus");
  Delete(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name");
  SetDword(HKEY_LOCAL_MACHINE, kPhone, u"Status", 0x10);
  UpdateOperator();
  EXPECT_EQ(std::u16string(StatusBar().operatorText), u"Flugmodus");
  // With the status value gone, the flight mode bit stored above no longer counts, and the missing
  // name decides the text.
  Delete(HKEY_LOCAL_MACHINE, kPhone, u"Status");
  UpdateOperator();
  EXPECT_EQ(std::u16string(StatusBar().operatorText), u"Kein Netz");
  SetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", u"Orvane");
  UpdateOperator();
  EXPECT_EQ(std::u16string(StatusBar().operatorText), u"Orvane");
  const int32_t shortWidth = Skin().OperatorText.width;
  // At 13 characters this name is itself cut, yet the cut text is still wider than "Orvane", so a
  // greater width shows that the picture was made anew.
  SetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", u"Orvane Orvane");
  UpdateOperator();
  EXPECT_GT(Skin().OperatorText.width, shortWidth) << "rendered again";
}

TEST_F(StatusBarValues, RingModeIconFollowsTheModeAndIsOffWithoutOne) {
  struct Case {
    bool stored;
    uint32_t mode;
    uint8_t icon;
  };
  // Modes 0 and 1 have their own icons, 2 and 3; any other stored value tried here, even
  // 0xFFFFFFFF, gives icon 1. Only a missing value gives 0, so it is not the same as a stored mode
  // 0.
  for (const Case c : {Case{true, 0, 2}, Case{true, 1, 3}, Case{true, 2, 1}, Case{true, 0xFFFFFFFF, 1},
                       Case{false, 0, 0}}) {
    if (c.stored) SetDword(HKEY_CURRENT_USER, kRing, u"Mode", c.mode);
    else Delete(HKEY_CURRENT_USER, kRing, u"Mode");
    // 9 is none of the expected results, so the case without a stored mode passes only if
    // ReadRingMode really writes the 0.
    StatusBar().icons.ringMode = 9;
    ReadRingMode();
    EXPECT_EQ(StatusBar().icons.ringMode, c.icon) << c.mode;
  }
}

struct HardwareCase {
  uint32_t bluetooth, wifi, headset, count, cellular;
  // 0 is a stored mask and differs from -1: it turns the headset icon off even when the other
  // values report a headset.
  int stackMask;  // -1: no Bluetooth stack key
  StatusIcons icons;
  uint8_t cellularType;
};

TEST_F(StatusBarValues, SystemStateSetsTheIconsAndTheNetworkType) {
  SetDword(HKEY_CURRENT_USER, kRing, u"Mode", 1);
  // The icons are listed as ring mode, Bluetooth, Wi-Fi, headset, connections. Bluetooth needs bit
  // 1 and Wi-Fi bit 2, so a Bluetooth value of 5 shows the icon and 4 does not. The network type
  // is the position of the highest set bit among the low seven, counted from 1: 0x14 has bits 0x04
  // and 0x10, types 3 and 5, and gives 5.
  const HardwareCase cases[] = {
      {0, 0, 0, 0, 0, -1, {3, 0, 0, 0, 0}, 0},
      {1, 2, 0, 3, 0x01, -1, {3, 4, 5, 0, 7}, 1},
      {2, 1, 0, 0, 0x02, -1, {3, 0, 0, 0, 0}, 2},     // other bits
      {4, 0, 0, 0, 0x7F, -1, {3, 0, 0, 6, 0}, 7},     // stereo headset bit; the highest type wins
      {0, 0, 1, 0, 0x14, -1, {3, 0, 0, 6, 0}, 5},     // "Headset"
      {5, 0, 1, 0, 0x08, 0, {3, 4, 0, 0, 0}, 4},      // the stack key decides: mask 0
      {0, 0, 0, 0, 0x20, 2, {3, 0, 0, 6, 0}, 6},      // mask not 0
      {0, 0, 0, 0, 0x80, -1, {3, 0, 0, 0, 0}, 0},     // no known type bit
  };
  for (const HardwareCase& c : cases) {
    SetDword(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth", c.bluetooth);
    SetDword(HKEY_LOCAL_MACHINE, kHardware, u"Wifi", c.wifi);
    SetDword(HKEY_LOCAL_MACHINE, kHardware, u"Headset", c.headset);
    SetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count", c.count);
    SetDword(HKEY_LOCAL_MACHINE, kPhone, u"Cellular System Connected", c.cellular);
    // The key's mere presence changes where the headset icon comes from, so one left by an earlier
    // case would override the Bluetooth and headset values of this one.
    plat::RegDeleteKey(HKEY_LOCAL_MACHINE, kStack);
    if (c.stackMask >= 0) SetDword(HKEY_LOCAL_MACHINE, kStack, u"ActiveProfileMask", uint32_t(c.stackMask));
    ReadSystemState();
    const StatusBarState& bar = StatusBar();
    const std::string what = std::to_string(c.bluetooth) + "/" + std::to_string(c.cellular);
    EXPECT_EQ(bar.icons.ringMode, c.icons.ringMode) << what;
    EXPECT_EQ(bar.icons.bluetooth, c.icons.bluetooth) << what;
    EXPECT_EQ(bar.icons.wifi, c.icons.wifi) << what;
    EXPECT_EQ(bar.icons.headset, c.icons.headset) << what;
    EXPECT_EQ(bar.icons.connections, c.icons.connections) << what;
    EXPECT_EQ(bar.cellularType, c.cellularType) << what;
  }
  // Nothing stored at all: every icon off.
  plat::RegDeleteKey(HKEY_LOCAL_MACHINE, u"System\\State");
  plat::RegDeleteKey(HKEY_CURRENT_USER, kRing);
  // All fields start above zero, so a single one that ReadSystemState left alone would show up in
  // the sum below.
  StatusBar().icons = StatusIcons{1, 4, 5, 6, 7};
  StatusBar().cellularType = 3;
  ReadSystemState();
  EXPECT_EQ(StatusBar().icons.ringMode + StatusBar().icons.bluetooth + StatusBar().icons.wifi +
                StatusBar().icons.headset + StatusBar().icons.connections + StatusBar().cellularType,
            0);
}

// The virtual clock starts at 08:00:00 on 15 June 2009.
class StatusBarClock : public StatusRegistry {
 protected:
  void SetUp() override {
    StatusRegistry::SetUp();
    setenv("LC_ALL", "C", 1);  // a 24-hour locale for the short form
    plat::ClockUseVirtual(true);
    ResetSettings();
  }
  // The settings, the clock and the environment variable belong to the whole process, so they are
  // put back for the tests that run afterwards.
  void TearDown() override {
    ResetSettings();
    plat::ClockUseVirtual(false);
    unsetenv("LC_ALL");
    StatusRegistry::TearDown();
  }
  static void Picture(const char16_t* format) { plat::CopyText(AppSettings().TimeFormat, kTimeFormatChars, format); }
  static std::u16string Clock() { return StatusBar().clockText; }
};

TEST_F(StatusBarClock, TimeFormatLettersAndQuotedText) {
  // The clock counts in milliseconds: 08:00:00 plus 5 h 5 min 9 s is 13:05:09. One-digit minutes
  // and seconds, and an hour past noon, make the padded and unpadded letters and the 12-hour and
  // 24-hour ones differ.
  plat::ClockAdvance((5 * 3600 + 5 * 60 + 9) * 1000u);  // 13:05:09
  struct Case {
    const char16_t* picture;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"h", u"1"},   {u"hh", u"01"}, {u"H", u"13"},  {u"HH", u"13"}, {u"m", u"5"},
      {u"mm", u"05"}, {u"s", u"9"},   {u"ss", u"09"}, {u"t", u"P"},   {u"tt", u"PM"},
      {u"h:mm tt", u"1:05 PM"}, {u"'at' H'h'", u"at 13h"},
      {u"", u"13:05"},  // the system's short form, without seconds
  };
  for (const Case& c : cases) {
    Picture(c.picture);
    UpdateClock();
    EXPECT_EQ(Clock(), std::u16string(c.shown)) << plat::ToUtf8(c.picture);
  }
  // Before noon, and at midnight in the 12-hour letters.
  plat::ClockUseVirtual(true);
  // Switching the virtual clock on again has put it back to 08:00, which undoes the advance above.
  Picture(u"hh t");
  UpdateClock();
  EXPECT_EQ(Clock(), u"08 A");
  // 08:00 plus 16 hours is midnight, where hour 0 is written as 12 with the morning mark.
  plat::ClockAdvance(16 * 3600 * 1000u);
  UpdateClock();
  EXPECT_EQ(Clock(), u"12 A");
}

TEST_F(StatusBarClock, RenderedOnlyWhenTheTextChanges) {
  Picture(u"");
  UpdateClock();
  EXPECT_EQ(Clock(), u"08:00");
  Surface& text = Skin().ClockText;
  ASSERT_GT(text.width, 0);
  // Blank the rendered text: the same minute does not render it again.
  SurfaceReset(text, false);
  // 08:00:59 still reads "08:00", so the width stays 0; one more second changes the text and
  // brings the picture back.
  plat::ClockAdvance(59 * 1000);
  UpdateClock();
  EXPECT_EQ(text.width, 0);
  plat::ClockAdvance(1000);
  UpdateClock();
  EXPECT_EQ(Clock(), u"08:01");
  EXPECT_GT(text.width, 0);

  // A shorter text that begins like the shown one is a new text: "1" after "12".
  Picture(u"h");
  // From 08:01 on, 4 h 58 min lead to 12:59, the last minute in which the hour reads "12".
  plat::ClockAdvance((4 * 3600 + 58 * 60) * 1000u);  // 12:59
  UpdateClock();
  EXPECT_EQ(Clock(), u"12");
  // Blanked again so that the width check at the end can only pass through a new rendering, not
  // through the picture of "12".
  SurfaceReset(text, false);
  plat::ClockAdvance(60 * 1000);  // 13:00
  UpdateClock();
  EXPECT_EQ(Clock(), u"1");
  EXPECT_GT(text.width, 0);
}

}  // namespace
