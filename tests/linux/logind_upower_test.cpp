// The machine's power back ends against python3-dbusmock's logind and upower
// templates on a private bus: the keep-awake inhibitor, the backlight through
// the session's SetBrightness, sleep, idle and lock as screen notifications, and
// UPower's display device and OnBattery as power information.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbus.h"
#include "platform/display_power.h"
#include "platform/linux/backlight.h"
#include "platform/linux/logind.h"
#include "platform/linux/upower.h"
#include "platform/power_notify.h"
#include "platform/sysfs.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace plat;

constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";
constexpr const char* kMockIface = "org.freedesktop.DBus.Mock";

// One queue message decoded; line and percent stay 0 when the message is too short to carry
// battery information.
struct PowerMessage {
  uint32_t type, flags;
  uint8_t line, percent;
};

// The power notifications the back ends hand over, as the power thread reads them.
class Notifications {
 public:
  // The queue is asked for every kind of notification at construction, so a test creates this
  // object before it installs a back end; otherwise the messages sent during the installation
  // would be missed.
  Notifications() {
    queue_ = CreatePowerMessageQueue(0, kPowerMessageMax);
    RequestPowerNotifications(queue_, POWER_NOTIFY_ALL);
  }
  ~Notifications() { ClosePowerMessageQueue(queue_); }
  // Empties the queue without waiting and returns the messages in order of arrival. Type and flags
  // are the first two 32-bit words, copied with memcpy because the byte buffer promises no
  // alignment.
  std::vector<PowerMessage> Take() {
    std::vector<PowerMessage> out;
    uint8_t m[kPowerMessageMax];
    uint32_t n = 0;
    while (ReadPowerMessage(queue_, m, sizeof m, &n)) {
      PowerMessage p{};
      std::memcpy(&p.type, m, 4);
      std::memcpy(&p.flags, m + 4, 4);
      // The percent byte exists only if the length goes past its offset; a bare transition message
      // leaves both fields at zero.
      if (n > kPowerInfoPercentOffset) {
        p.line = m[kPowerInfoLineStatusOffset];
        p.percent = m[kPowerInfoPercentOffset];
      }
      out.push_back(p);
    }
    return out;
  }
  // Waits until a message for which match holds arrives (messages before it are dropped).
  template <typename Match>
  bool WaitFor(Match match) {
    // Every poll takes the whole queue, so messages that arrived behind the match in the same
    // batch are lost too. Two expected messages that can come close together can't be awaited with
    // two calls in a row.
    return testbus::WaitUntil([&] {
      for (const PowerMessage& m : Take())
        if (match(m)) return true;
      return false;
    });
  }

 private:
  PowerQueue queue_;
};

// Each test gets its own bus and an empty sysfs tree, then starts just the mock services it needs
// before installing a back end. What a back end does is observed from outside: in the mock's call
// log, in logind's list of inhibitors or in the notification queue.
class MachinePower : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Up());
    // Must name the same session as kSessionPath and the AddSession call, as the tests look for
    // the back end's calls on that object.
    setenv("XDG_SESSION_ID", "c1", 1);
    SetSysfsRoot(sysfs_.path);
    PowerNotifyReset();
  }
  // Runs before the members are destroyed, so the bus and the mocks still exist while the back
  // ends are uninstalled and the D-Bus thread stops.
  void TearDown() override {
    LinuxPowerManagerUninstall();
    LinuxPowerStatusUninstall();
    DbusStop();
    SetDisplayPowerBackend(nullptr);
    SetSysfsRoot("");
    unsetenv("XDG_SESSION_ID");
    PowerNotifyReset();
  }

  // A logind mock with the session c1, which also takes SetBrightness.
  void StartLogind() {
    logind_ = std::make_unique<testbus::MockService>(bus_, "logind", "org.freedesktop.login1");
    ASSERT_TRUE(logind_->Up());
    // The arguments are session id, seat, user id, user name and whether the session is active.
    ASSERT_TRUE(logind_->CallOk(kLogindPath, kMockIface, "AddSession",
                                g_variant_new("(ssusb)", "c1", "seat0", 1000u, "someone", TRUE)));
    // The "ssu" signature is subsystem, device name and value, which is how the logged calls read
    // later, for example 'backlight', 'intel_backlight', 700.
    ASSERT_TRUE(logind_->CallOk(kSessionPath, kMockIface, "AddMethod",
                                g_variant_new("(sssss)", "org.freedesktop.login1.Session", "SetBrightness", "ssu", "",
                                              "")));
  }
  void MakeBacklight(const std::string& name, const std::string& brightness, const std::string& max) {
    const std::string dir = sysfs_.path + "/class/backlight/" + name;
    std::filesystem::create_directories(dir);
    WriteHostFile(dir + "/brightness", brightness + "\n");
    WriteHostFile(dir + "/max_brightness", max + "\n");
  }
  // Counts the inhibitors that carry exactly the expected words. Failures give numbers no test
  // expects: 99 if the call fails, and 100 more for each foreign inhibitor, so one right and one
  // wrong make 101.
  size_t Inhibitors() const {
    GVariant* r = logind_->Call(kLogindPath, "org.freedesktop.login1.Manager", "ListInhibitors", nullptr);
    if (!r) return 99;
    GVariant* list = g_variant_get_child_value(r, 0);
    size_t n = 0;
    for (size_t i = 0; i < g_variant_n_children(list); ++i) {
      const gchar *what, *who, *why, *mode;
      guint32 uid, pid;
      // The "&s" formats borrow the strings from the variant instead of copying them, so they are
      // not freed and are used only while the list is still referenced.
      g_variant_get_child(list, i, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid);
      if (!strcmp(what, "idle:sleep") && !strcmp(who, "Orvane") && !strcmp(why, "Playing music") &&
          !strcmp(mode, "block"))
        ++n;
      else
        n += 100;  // an inhibitor with other words
    }
    g_variant_unref(list);
    g_variant_unref(r);
    return n;
  }

  // Declared before the mocks, and so destroyed after them: a mock service never outlives its bus.
  testbus::PrivateBus bus_;
  TempFolder sysfs_;
  std::unique_ptr<testbus::MockService> logind_;
  std::unique_ptr<testbus::MockService> upower_;
};

TEST_F(MachinePower, TheInhibitorIsHeldExactlyWhileMusicPlays) {
  StartLogind();
  ASSERT_TRUE(LogindAnswers());
  const PowerManagerBackend* pm = LinuxPowerManagerInstall();
  EXPECT_EQ(Inhibitors(), 0u);
  pm->keepAwake(true);
  EXPECT_TRUE(testbus::WaitUntil([&] { return Inhibitors() == 1; }));
  pm->keepAwake(true);  // playing on: still one
  // Work on the D-Bus thread runs in order, so once this empty call returns, anything the second
  // keepAwake posted there has run. Waiting for a count of 1 would prove nothing, since it is 1
  // already.
  DbusCall([] {}, kInfinite);
  EXPECT_EQ(Inhibitors(), 1u);
  EXPECT_TRUE(LinuxInhibitorHeld());
  pm->keepAwake(false);  // paused: the descriptor is closed
  EXPECT_TRUE(testbus::WaitUntil([&] { return Inhibitors() == 0; }));
  EXPECT_FALSE(LinuxInhibitorHeld());
  pm->keepAwake(true);
  EXPECT_TRUE(testbus::WaitUntil([&] { return Inhibitors() == 1; }));
  // Uninstalling with the inhibitor still held must release it. TearDown uninstalls once more, so
  // a repeated uninstall has to be harmless.
  LinuxPowerManagerUninstall();  // exit
  EXPECT_TRUE(testbus::WaitUntil([&] { return Inhibitors() == 0; }));
}

TEST_F(MachinePower, TheBacklightIsSwitchedThroughTheSessionAndRestoredToItsBrightness) {
  StartLogind();
  MakeBacklight("intel_backlight", "700", "1000");
  LinuxPowerManagerInstall();
  SetDisplayPowerBackend(LinuxDisplayBackend());
  const uint32_t code = SETPOWERMANAGEMENT;
  // The query passes the escape code itself as its 4 bytes of input; 1 means supported and 0 not
  // supported.
  EXPECT_EQ(ExtEscape(QUERYESCSUPPORT, 4, &code, 0, nullptr), 1);
  const VideoPowerManagement off{12, 1, VideoPowerOff}, on{12, 1, VideoPowerOn};
  EXPECT_EQ(ExtEscape(SETPOWERMANAGEMENT, 12, &off, 0, nullptr), 1);
  EXPECT_EQ(ExtEscape(SETPOWERMANAGEMENT, 12, &on, 0, nullptr), 1);
  // Read without waiting, so both calls must have reached the mock by the time ExtEscape returns.
  // The second must carry 700, the value in the brightness file, and not the maximum of 1000.
  const std::vector<std::string> calls = logind_->MethodCalls(kSessionPath, "SetBrightness");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "'backlight', 'intel_backlight', 0");
  EXPECT_EQ(calls[1], "'backlight', 'intel_backlight', 700");
  // A malformed record switches nothing.
  const VideoPowerManagement bad{8, 1, VideoPowerOff};
  // The record's first field says 8 although 12 bytes are passed. The answer is -1, distinct from
  // the 0 of an unsupported escape, and the log still holds two calls.
  EXPECT_EQ(ExtEscape(SETPOWERMANAGEMENT, 12, &bad, 0, nullptr), -1);
  EXPECT_EQ(logind_->MethodCalls(kSessionPath, "SetBrightness").size(), 2u);
}

TEST_F(MachinePower, WithoutABacklightDeviceTheEscapeIsNotSupported) {
  StartLogind();
  std::filesystem::create_directories(sysfs_.path + "/class/backlight/broken");  // no max_brightness
  LinuxPowerManagerInstall();
  SetDisplayPowerBackend(LinuxDisplayBackend());
  const uint32_t code = SETPOWERMANAGEMENT;
  EXPECT_EQ(ExtEscape(QUERYESCSUPPORT, 4, &code, 0, nullptr), 0);
  const VideoPowerManagement off{12, 1, VideoPowerOff};
  // With no usable device even a well-formed record gets 0, and the session is never called.
  EXPECT_EQ(ExtEscape(SETPOWERMANAGEMENT, 12, &off, 0, nullptr), 0);
  EXPECT_TRUE(logind_->MethodCalls(kSessionPath, "SetBrightness").empty());
}

TEST_F(MachinePower, SleepIdleAndLockTurnTheScreenOffAndOnAgain) {
  StartLogind();
  Notifications notes;
  LinuxPowerManagerInstall();
  constexpr uint32_t kOn = 0x12010000u;
  auto transition = [](uint32_t flags) {
    // The flags are captured by value because the returned matcher outlives this call's parameter.
    return [flags](const PowerMessage& m) { return m.type == PBT_TRANSITION && m.flags == flags; };
  };
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&args, "v", g_variant_new_boolean(TRUE));
  // logind sends PrepareForSleep with TRUE before sleeping and FALSE after waking. The mock takes
  // the signal's arguments as an array of variants; ending the builder uses it up, hence the new
  // init before the second signal.
  ASSERT_TRUE(logind_->EmitSignal(kLogindPath, "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                                  g_variant_builder_end(&args)));
  EXPECT_TRUE(notes.WaitFor(transition(POWER_STATE_IDLE)));
  g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&args, "v", g_variant_new_boolean(FALSE));
  ASSERT_TRUE(logind_->EmitSignal(kLogindPath, "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                                  g_variant_builder_end(&args)));
  EXPECT_TRUE(notes.WaitFor(transition(kOn)));

  // Each hint is set back to FALSE before the next is tried, so each is shown to switch the screen
  // by itself.
  for (const char* hint : {"LockedHint", "IdleHint"}) {
    ASSERT_TRUE(logind_->SetProperty(kSessionPath, "org.freedesktop.login1.Session", hint, g_variant_new_boolean(TRUE)));
    EXPECT_TRUE(notes.WaitFor(transition(POWER_STATE_IDLE))) << hint;
    ASSERT_TRUE(logind_->SetProperty(kSessionPath, "org.freedesktop.login1.Session", hint, g_variant_new_boolean(FALSE)));
    EXPECT_TRUE(notes.WaitFor(transition(kOn))) << hint;
  }
  // Locked and idle at once: the screen comes on only when both ended.
  logind_->SetProperty(kSessionPath, "org.freedesktop.login1.Session", "LockedHint", g_variant_new_boolean(TRUE));
  logind_->SetProperty(kSessionPath, "org.freedesktop.login1.Session", "IdleHint", g_variant_new_boolean(TRUE));
  logind_->SetProperty(kSessionPath, "org.freedesktop.login1.Session", "IdleHint", g_variant_new_boolean(FALSE));
  DbusCall([] {}, kInfinite);
  // The condition is never true, so this waits out the full limit. Property changes arrive over
  // the bus in their own time, and checking at once could miss a wrong screen-on message that is
  // still on its way.
  testbus::WaitUntil([] { return false; }, 300);
  for (const PowerMessage& m : notes.Take()) EXPECT_NE(m.flags, kOn) << "still locked";
}

TEST_F(MachinePower, UpowersDisplayDeviceAndOnBatteryBecomePowerInformation) {
  upower_ = std::make_unique<testbus::MockService>(bus_, "upower", "org.freedesktop.UPower");
  ASSERT_TRUE(upower_->Up());
  EXPECT_FALSE(UpowerHasBattery());  // the template's display device is not present
  Notifications notes;
  const PowerBackend* status = LinuxPowerStatusInstall();
  auto info = [](uint8_t percent, uint8_t line) {
    return [=](const PowerMessage& m) { return m.type == PBT_POWERINFOCHANGE && m.percent == percent && m.line == line; };
  };
  // Installing alone already reports the state: no battery gives an unknown percentage, on mains.
  EXPECT_TRUE(notes.WaitFor(info(BATTERY_PERCENTAGE_UNKNOWN, AC_LINE_ONLINE)));

  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&props, "{sv}", "IsPresent", g_variant_new_boolean(TRUE));
  // In UPower's numbering Type 2 is a battery and State 2 is discharging.
  g_variant_builder_add(&props, "{sv}", "Type", g_variant_new_uint32(2));
  g_variant_builder_add(&props, "{sv}", "State", g_variant_new_uint32(2));
  g_variant_builder_add(&props, "{sv}", "Percentage", g_variant_new_double(42.6));
  ASSERT_TRUE(upower_->CallOk("/org/freedesktop/UPower", kMockIface, "SetDeviceProperties",
                              g_variant_new("(o@a{sv})", "/org/freedesktop/UPower/devices/DisplayDevice",
                                            g_variant_builder_end(&props))));
  // 42.6 is rounded to 43, not cut to 42. The line stays online although the battery is
  // discharging, because it follows OnBattery, which changes only in the next step.
  EXPECT_TRUE(notes.WaitFor(info(43, AC_LINE_ONLINE)));
  EXPECT_TRUE(UpowerHasBattery());

  ASSERT_TRUE(upower_->SetProperty("/org/freedesktop/UPower", "org.freedesktop.UPower", "OnBattery",
                                   g_variant_new_boolean(TRUE)));
  EXPECT_TRUE(notes.WaitFor(info(43, AC_LINE_OFFLINE)));
  SystemPowerStatus now{};
  ASSERT_TRUE(status->getStatus(&now));
  EXPECT_EQ(now.acLineStatus, AC_LINE_OFFLINE);
  EXPECT_EQ(now.batteryLifePercent, 43);
  EXPECT_EQ(now.batteryFlag, 0);  // neither high nor low, not charging
}

// No upower mock is started here, so the values have to come from the sysfs tree.
TEST_F(MachinePower, WithoutUpowerThePowerSuppliesAreRead) {
  const std::string bat = sysfs_.path + "/class/power_supply/BAT0";
  std::filesystem::create_directories(bat);
  WriteHostFile(bat + "/type", "Battery\n");
  WriteHostFile(bat + "/capacity", "64\n");
  // The tree has no mains supply, so the offline line state expected below can come only from this
  // status.
  WriteHostFile(bat + "/status", "Discharging\n");
  Notifications notes;
  const PowerBackend* status = LinuxPowerStatusInstall();
  SystemPowerStatus now{};
  ASSERT_TRUE(status->getStatus(&now));
  EXPECT_EQ(now.batteryLifePercent, 64);
  EXPECT_EQ(now.acLineStatus, AC_LINE_OFFLINE);
  const std::vector<PowerMessage> messages = notes.Take();
  // Taken without waiting: the installation itself must have queued exactly one message before it
  // returned.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].percent, 64);
}

}  // namespace
