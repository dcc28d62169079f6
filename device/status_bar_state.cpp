// The status bar's values: the phone's state store at start-up, the operator and
// clock texts.
#include "core/settings.h"
#include "device/status_bar.h"
#include "gfx/lang.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

StatusBarState g_statusBar;

constexpr const char16_t* kPhoneKey = u"System\\State\\Phone";
constexpr const char16_t* kHardwareKey = u"System\\State\\Hardware";
constexpr const char16_t* kBluetoothStackKey = u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode";
constexpr const char16_t* kConnectionsKey = u"System\\State\\Connections";
constexpr const char16_t* kRingModeKey = u"ControlPanel\\Notifications\\ShellOverrides";

constexpr uint32_t kFlightModeBit = 0x10;
constexpr int32_t kOperatorXWithoutName = 2;
constexpr int32_t kOperatorXWithName = 44;
constexpr int32_t kStatusTextWeight = 400;

// A missing value and a stored 0 look the same to the caller; ReadRingMode, which must tell them
// apart, reads the registry itself.
uint32_t ReadDword(plat::HKEY root, const char16_t* key, const char16_t* name) {
  uint32_t value = 0;
  return plat::RegReadDword(root, key, name, &value) ? value : 0;
}

// The network type shown for the connected-system bits: the highest bit of the
// seven wins.
uint8_t CellularTypeFor(uint32_t connected) {
  // The result is the bit number plus one, leaving 0 for no network: 0x05 has bits 0 and 2 set and
  // gives 3. Bits above the seventh are ignored, so 0x80 alone gives 0.
  for (int bit = 6; bit >= 0; --bit) {
    if (connected & (1u << bit)) return static_cast<uint8_t>(bit + 1);
  }
  return 0;
}

void RenderStatusText(Surface& surface, const char16_t* text) {
  const ProgramScreen& screen = Screen();
  RenderText(surface, screen.display, screen.layout.TextHeight, kStatusTextWeight, WhiteTextColour, text,
             TextSingleLine, 0, 0, 0, BlackBackgroundColour);
}

}  // namespace

StatusBarState& StatusBar() { return g_statusBar; }
void ResetStatusBar() { g_statusBar = StatusBarState{}; }

void ReadSignalStrength() {
  const uint32_t raw = ReadDword(plat::HKEY_LOCAL_MACHINE, kPhoneKey, u"Signal Strength Raw");
  // The mask drops the higher bytes: 0x0155 counts as 0x55, 85, and gives 5 bars. A low byte of
  // 255 gives 15, which the drawing cuts to 5.
  StatusBar().signalBars = static_cast<uint8_t>((raw & 0xFF) / 17);
}

void ReadRingMode() {
  uint32_t mode = 0;
  StatusIcons& icons = StatusBar().icons;
  // A failed read must not pass for mode 0, which has an icon of its own.
  if (!plat::RegReadDword(plat::HKEY_CURRENT_USER, kRingModeKey, u"Mode", &mode)) {
    icons.ringMode = 0;
    return;
  }
  icons.ringMode = mode == 0 ? IconRingMode0 : mode == 1 ? IconRingMode1 : IconRingOther;
}

void ReadSystemState() {
  StatusBarState& bar = StatusBar();
  ReadRingMode();
  // The whole value is kept because bit 4 may decide the headset icon below.
  const uint32_t bluetooth = ReadDword(plat::HKEY_LOCAL_MACHINE, kHardwareKey, u"Bluetooth");
  bar.icons.bluetooth = (bluetooth & 1) ? IconBluetooth : 0;
  bar.icons.wifi = (ReadDword(plat::HKEY_LOCAL_MACHINE, kHardwareKey, u"Wifi") & 2) ? IconWifi : 0;

  plat::HKEY stack = nullptr;
  // The key is opened only to learn whether it exists. When it does, its profile mask alone
  // decides the headset icon, even if bit 4 of the Bluetooth value is set.
  if (plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, kBluetoothStackKey, &stack) == plat::ERROR_SUCCESS) {
    plat::RegCloseKey(stack);
    bar.icons.headset = ReadDword(plat::HKEY_LOCAL_MACHINE, kBluetoothStackKey, u"ActiveProfileMask") ? IconHeadset : 0;
  } else if (bluetooth & 4) {
    bar.icons.headset = IconHeadset;
  } else {
    bar.icons.headset = ReadDword(plat::HKEY_LOCAL_MACHINE, kHardwareKey, u"Headset") ? IconHeadset : 0;
  }

  // UpdateOperator takes the room for the name from this icon and cellularType, so both must be
  // current before it runs.
  bar.icons.connections = ReadDword(plat::HKEY_LOCAL_MACHINE, kConnectionsKey, u"Count") ? IconDataConnection : 0;
  bar.cellularType = CellularTypeFor(ReadDword(plat::HKEY_LOCAL_MACHINE, kPhoneKey, u"Cellular System Connected"));
}

void UpdateOperator() {
  StatusBarState& bar = StatusBar();
  // Only a name that was read moves the text to 44. DrawStatusBar compares this position with 2
  // and 44 to choose what follows the text, and draws the signal bars only at 44.
  bar.operatorX = kOperatorXWithoutName;
  plat::CopyText(bar.operatorText, kOperatorTextChars, u" ");
  const uint32_t status = ReadDword(plat::HKEY_LOCAL_MACHINE, kPhoneKey, u"Status");
  if (status & kFlightModeBit) {
    plat::CopyText(bar.operatorText, kOperatorTextChars, Language().FlightModeText);
  } else {
    char16_t name[kOperatorTextChars] = {};
    if (!plat::RegReadString(plat::HKEY_LOCAL_MACHINE, kPhoneKey, u"Current Operator Name", name,
                             kOperatorTextChars)) {
      plat::CopyText(bar.operatorText, kOperatorTextChars, Language().NoServiceText);
    } else {
      bar.operatorX = kOperatorXWithName;
      // Room for L characters beside the network icon, else for L + 3; a longer
      // name keeps its first L - 2 followed by "...".
      const size_t room = (bar.icons.connections != 0 || bar.cellularType != 0) ? 9 : 12;
      // With room 9, a name of 15 characters keeps characters 0 to 6, gets dots at 7 to 9 and ends
      // at 10. The shortest name cut has 10 characters, so the new end falls on its old terminator
      // and the writes stay inside the text.
      if (plat::TextLength(name) > room) {
        name[room - 2] = u'.';
        name[room - 1] = u'.';
        name[room] = u'.';
        name[room + 1] = 0;
      }
      plat::CopyText(bar.operatorText, kOperatorTextChars, name);
    }
  }
  RenderStatusText(Skin().OperatorText, bar.operatorText);
}

void UpdateClock() {
  StatusBarState& bar = StatusBar();
  char16_t text[kClockTextChars] = {};
  plat::FormatTime(plat::GetLocalTime(), AppSettings().TimeFormat, text, kClockTextChars);
  // The same text, compared without case over the whole of both (a shorter one
  // that starts like the shown one, "1" after "12", is a new text), is not
  // rendered again.
  if (plat::EqualsNoCase(text, bar.clockText)) return;
  // The stored text is also what the next call compares with, so it must change together with the
  // picture. After ResetStatusBar it is empty, and the next non-empty time is rendered.
  plat::CopyText(bar.clockText, kClockTextChars, text);
  RenderStatusText(Skin().ClockText, bar.clockText);
}
