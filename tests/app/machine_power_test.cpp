// The running program on the machine's own power services, mocked by
// python3-dbusmock on a private bus: the pause toggle holds and releases logind's
// inhibitor, and UPower's battery reaches the status bar's gauge.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>

#include "device/battery.h"
#include "device/power.h"
#include "platform/dbus.h"
#include "platform/linux/logind.h"
#include "platform/linux/upower.h"
#include "platform/power.h"
#include "platform/power_manager.h"
#include "tests/app/playback_fixture.h"
#include "tests/support/private_bus.h"

namespace {

// The mocks are declared after the bus and so are destroyed before it. TearDown runs earlier
// still, with the services up while the backends are uninstalled.
class MachineServices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Up());
    logind_ = std::make_unique<testbus::MockService>(bus_, "logind", "org.freedesktop.login1");
    upower_ = std::make_unique<testbus::MockService>(bus_, "upower", "org.freedesktop.UPower");
    // Both services have to be on the bus before pb::Start, whose prepare step installs the
    // backends that talk to them.
    ASSERT_TRUE(logind_->Up() && upower_->Up());
    pb::LibrarySetup setup;
    setup.prepare = [] {
      plat::SetPowerBackend(plat::LinuxPowerStatusInstall());
      plat::SetPowerManagerBackend(plat::LinuxPowerManagerInstall());
    };
    ASSERT_TRUE(pb::Start(setup));
    harness::RunFor(500);
  }
  // The inhibitor test has already stopped the program and uninstalled the power manager when this
  // runs, so both calls must bear being repeated.
  void TearDown() override {
    harness::Stop();
    plat::LinuxPowerManagerUninstall();
    plat::LinuxPowerStatusUninstall();
    plat::DbusStop();
  }
  size_t Inhibitors() const {
    GVariant* r = logind_->Call("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "ListInhibitors", nullptr);
    // No test waits for 99, so a failed call is not mistaken for an empty list.
    if (!r) return 99;
    // The reply is a tuple whose only member is the array of inhibitors. The child is a reference
    // of its own, so both are released.
    GVariant* list = g_variant_get_child_value(r, 0);
    const size_t n = g_variant_n_children(list);
    g_variant_unref(list);
    g_variant_unref(r);
    return n;
  }
  // Runs the program until done holds (real time bounded).
  template <typename Done>
  static bool RunUntil(Done done) {
    // Each try advances the program by 50 ms, so its timers fire while waiting, and the program
    // time used varies from run to run.
    return testbus::WaitUntil([&] {
      harness::RunFor(50);
      return done();
    });
  }

  testbus::PrivateBus bus_;
  std::unique_ptr<testbus::MockService> logind_, upower_;
};

TEST_F(MachineServices, ThePauseToggleHoldsTheInhibitorExactlyWhilePlaying) {
  EXPECT_EQ(Inhibitors(), 0u);
  pb::Begin(0);
  EXPECT_TRUE(RunUntil([&] { return Inhibitors() == 1; }));
  TogglePause();
  EXPECT_TRUE(RunUntil([&] { return Inhibitors() == 0; }));
  TogglePause();
  EXPECT_TRUE(RunUntil([&] { return Inhibitors() == 1; }));
  // Playback is running here with one inhibitor held, so only the exit and the uninstall can bring
  // the count to 0.
  harness::Stop();  // the program's exit
  plat::LinuxPowerManagerUninstall();
  // The program has stopped, so this waits without running its loop.
  EXPECT_TRUE(testbus::WaitUntil([&] { return Inhibitors() == 0; }));
}

TEST_F(MachineServices, UpowersPercentageReachesTheGaugeAndOnBatteryTheLineStatus) {
  const int gaugeX = 480 - 36;
  EXPECT_EQ(PowerStatus().batteryPercent.load(), 100);  // unknown at start is limited to 100
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&props, "{sv}", "IsPresent", g_variant_new_boolean(TRUE));
  // 17.4 gives 17 whether it is rounded or cut off.
  g_variant_builder_add(&props, "{sv}", "Percentage", g_variant_new_double(17.4));
  ASSERT_TRUE(upower_->CallOk("/org/freedesktop/UPower", "org.freedesktop.DBus.Mock", "SetDeviceProperties",
                              g_variant_new("(o@a{sv})", "/org/freedesktop/UPower/devices/DisplayDevice",
                                            g_variant_builder_end(&props))));
  EXPECT_TRUE(RunUntil([] { return PowerStatus().batteryPercent.load() == 17; }));
  // OnBattery has not been set yet, so the line status still reads 1, and the later 0 is a real
  // change.
  EXPECT_EQ(PowerStatus().acStatus.load(), 1);
  ASSERT_TRUE(upower_->SetProperty("/org/freedesktop/UPower", "org.freedesktop.UPower", "OnBattery",
                                   g_variant_new_boolean(TRUE)));
  EXPECT_TRUE(RunUntil([] { return PowerStatus().acStatus.load() == 0; }));
  harness::RunFor(200);
  // On battery at 17 % the gauge is red (RGB565: red high, green low), 5 pixels long.
  const uint16_t gauge = harness::Pixel(gaugeX + 1, 15);
  // Red has 5 bits (0 to 31) and green 6 (0 to 63): a pure red 0xF800 gives 31 and 0.
  EXPECT_GT(gauge >> 11, 20) << std::hex << gauge;
  EXPECT_LT((gauge >> 5) & 0x3F, 10) << std::hex << gauge;
  // The gauge covers x 444 to 448, so 452 lies beyond its end; a longer gauge would colour it too.
  EXPECT_NE(harness::Pixel(gaugeX + 8, 15), gauge);
}

}  // namespace
