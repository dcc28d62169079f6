// The machine's phone services behind the same program: calls from a ModemManager
// and orientation from iio-sensor-proxy, both python3-dbusmock on a private system
// bus, and shakes from an IIO accelerometer in a generated sysfs folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/window_timers.h"
#include "device/gsensor.h"
#include "platform/dbus.h"
#include "platform/gsensor.h"
#include "platform/linux/iio_accel.h"
#include "platform/linux/linux_sensor.h"
#include "platform/linux/modem_calls.h"
#include "platform/module.h"
#include "platform/sysfs.h"
#include "platform/telephony.h"
#include "playback/playback_state.h"
#include "tests/app/playback_fixture.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_folder.h"
#include "views/view_state.h"

namespace {

constexpr const char* kMm = "org.freedesktop.ModemManager1";
constexpr const char* kModem = "/org/freedesktop/ModemManager1/Modem/0";
constexpr const char* kCall = "/org/freedesktop/ModemManager1/Call/1";
// Calls on this interface go to the mock itself, which then adds objects, changes properties or
// sends signals as the real service would.
constexpr const char* kMock = "org.freedesktop.DBus.Mock";

bool Paused() { return Playback().PlaybackPaused != 0; }

// Runs the program's loop until done() holds (the D-Bus thread's posts arrive in
// real time); false after timeoutMs of real time.
template <typename Done>
bool RunUntil(Done done, int timeoutMs = 10000) {
  // The 0 ms run lets the program handle what was posted without using up program time. The tests
  // count that time afterwards, for instance the 490 + 20 ms around the half second.
  return testbus::WaitUntil(
      [&] {
        harness::RunFor(0);
        return done();
      },
      timeoutMs);
}

// Starts the program on the test library with the given backends and plays from index 0. The
// setting is written and the module folder set before backends() runs. The result is true only if
// playback still runs after 2 s, so a pause seen later comes from what the test does next.
bool StartPlayingWith(const std::function<void()>& backends, int shakeAction = 0) {
  pb::LibrarySetup setup;
  setup.debugLog = true;
  setup.prepare = [backends, shakeAction] {
    harness::WriteSettingDword(u"ShakeAction", shakeAction);
    plat::SetModuleFolder(ORVANE_DEFAULT_BUILD_DIR);
    backends();
  };
  if (!pb::Start(setup)) return false;
  pb::Begin(0);
  harness::RunFor(2000);
  return !Paused();
}

// The bus is a member and so outlives TearDown, while the mocked services are locals of the test
// bodies and are gone before TearDown begins.
class MachinePhone : public ::testing::Test {
 protected:
  // The program stops first, while its backends are still installed, and the D-Bus connection goes
  // after both of them. A test installs at most one backend, so each uninstall also has to cope
  // with nothing being installed. The sysfs root is reset because it would otherwise carry over
  // into the next test.
  void TearDown() override {
    harness::Stop();
    plat::LinuxTelephonyUninstall();
    plat::LinuxSensorUninstall();
    plat::DbusStop();
    plat::SetSysfsRoot("");
  }
  testbus::PrivateBus bus;
};

TEST_F(MachinePhone, AModemCallRingingInThenTerminatedPausesAndResumesThreeSecondsLater) {
  testbus::MockService mm(bus, kMm, {"/org/freedesktop/ModemManager1", "org.freedesktop.ModemManager1", true});
  ASSERT_TRUE(mm.Up());
  ASSERT_TRUE(plat::ModemManagerAnswers());
  ASSERT_TRUE(StartPlayingWith([] { plat::SetTelephonyBackend(plat::LinuxTelephonyInstall()); }));

  // The modem appears after the program has started and its Calls list is empty, so there is no
  // call to be found at start.
  ASSERT_TRUE(mm.CallOk("/org/freedesktop/ModemManager1", kMock, "AddObject",
                        g_variant_new_parsed("(%o, 'org.freedesktop.ModemManager1.Modem.Voice', "
                                             "@a{sv} {'Calls': <@ao []>}, @a(ssss) [])",
                                             kModem)));
  // State 3 is ringing in and Direction 1 is incoming. The object has to exist before CallAdded
  // names its path, or there would be no state to read.
  ASSERT_TRUE(mm.CallOk("/org/freedesktop/ModemManager1", kMock, "AddObject",
                        g_variant_new_parsed("(%o, 'org.freedesktop.ModemManager1.Call', "
                                             "@a{sv} {'State': <int32 3>, 'Direction': <int32 1>}, @a(ssss) [])",
                                             kCall)));
  ASSERT_TRUE(mm.CallOk(kModem, kMock, "EmitSignal",
                        g_variant_new_parsed("('org.freedesktop.ModemManager1.Modem.Voice', 'CallAdded', 'o', "
                                             "[<objectpath %o>])",
                                             kCall)));
  EXPECT_TRUE(RunUntil(Paused)) << "the ringing call pauses";

  // State 7 is terminated; the mock announces the change with a PropertiesChanged signal.
  ASSERT_TRUE(mm.CallOk(kCall, kMock, "UpdateProperties",
                        g_variant_new_parsed("('org.freedesktop.ModemManager1.Call', @a{sv} {'State': <int32 7>})")));
  // The signal arrives in real time, so the test waits for the timer itself. Running the 3000 ms
  // before the timer had started would use them up without a resume.
  EXPECT_TRUE(RunUntil([] { return plat::TimerRunning(harness::MainWindow(), ResumeAfterCallTimer); }));
  harness::RunFor(3000);
  EXPECT_FALSE(Paused());

  // A dialled call that is deleted before it connects resumes too.
  ASSERT_TRUE(mm.CallOk("/org/freedesktop/ModemManager1", kMock, "AddObject",
                        g_variant_new_parsed("('/org/freedesktop/ModemManager1/Call/2', "
                                             "'org.freedesktop.ModemManager1.Call', "
                                             "@a{sv} {'State': <int32 1>, 'Direction': <int32 2>}, @a(ssss) [])")));
  ASSERT_TRUE(mm.CallOk(kModem, kMock, "EmitSignal",
                        g_variant_new_parsed("('org.freedesktop.ModemManager1.Modem.Voice', 'CallAdded', 'o', "
                                             "[<objectpath '/org/freedesktop/ModemManager1/Call/2'>])")));
  EXPECT_TRUE(RunUntil(Paused));
  // The call object stays in the mock with State 1 (dialing), so this signal alone has to count as
  // the end of the call.
  ASSERT_TRUE(mm.CallOk(kModem, kMock, "EmitSignal",
                        g_variant_new_parsed("('org.freedesktop.ModemManager1.Modem.Voice', 'CallDeleted', 'o', "
                                             "[<objectpath '/org/freedesktop/ModemManager1/Call/2'>])")));
  EXPECT_TRUE(RunUntil([] { return plat::TimerRunning(harness::MainWindow(), ResumeAfterCallTimer); }));
  harness::RunFor(3000);
  EXPECT_FALSE(Paused());
}

TEST_F(MachinePhone, TheProxysLeftUpOpensTheAlbumFlowAfterHalfASecondAndNormalLeavesIt) {
  testbus::MockService proxy(bus, "iio-sensors-proxy", "net.hadess.SensorProxy", true,
                             "{\"has_accelerometer\": true, \"accelerometer_orientation\": \"normal\"}");
  ASSERT_TRUE(proxy.Up());
  // True means that the mock took the new position, not that the program has seen it, so each use
  // is followed by a RunUntil.
  auto orient = [&](const char* o) {
    return proxy.CallOk("/net/hadess/SensorProxy", kMock, "SetInternalProperty",
                        g_variant_new("(ssv)", "net.hadess.SensorProxy", "AccelerometerOrientation",
                                      g_variant_new_string(o)));
  };
  ASSERT_TRUE(StartPlayingWith([] { ASSERT_TRUE(plat::LinuxSensorInstall()); }));
  ASSERT_EQ(Views().ViewMode, NowPlayingView);

  // The service answers the subscription with the proxy's position, which the
  // program only remembers; then the turn counts.
  ASSERT_TRUE(RunUntil([] { return Sensor().OrientationState == 2; }));
  // Sent before the first position was taken in, "left-up" could itself become the position that
  // is only remembered, and no timer would start.
  ASSERT_TRUE(orient("left-up"));
  ASSERT_TRUE(RunUntil([] { return plat::TimerRunning(harness::MainWindow(), OrientationTimer); }));
  // 490 ms is just short of the half second and 490 + 20 = 510 ms just past it, so a delay that is
  // too short fails as well as one that is too long.
  harness::RunFor(490);
  EXPECT_EQ(Views().ViewMode, NowPlayingView);
  harness::RunFor(20);
  EXPECT_EQ(Views().ViewMode, AlbumFlowView);

  ASSERT_TRUE(orient("normal"));
  ASSERT_TRUE(RunUntil([] { return plat::TimerRunning(harness::MainWindow(), OrientationTimer); }));
  harness::RunFor(600);
  EXPECT_EQ(Views().ViewMode, NowPlayingView);
}

// An accelerometer of the kernel's IIO sysfs, written by the test.
struct IioFolder {
  TempFolder root;
  std::string device() const { return root.path + "/bus/iio/devices/iio:device0"; }
  IioFolder() {
    std::filesystem::create_directories(device());
    // Raw value times scale is in m/s², so a raw 1000 gives 1000 x 0.009807 = 9.807, which is 1 g.
    // The device starts out lying flat, with 1 g on z.
    Write("in_accel_scale", "0.009807\n");
    Set(0, 0, 1000);
  }
  // The temporary stream replaces the old content and closes at the end of the statement, so the
  // text is in the file when Write returns.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(device() + "/" + name) << text; }
  void Set(int x, int y, int z) const {
    Write("in_accel_x_raw", std::to_string(x) + "\n");
    Write("in_accel_y_raw", std::to_string(y) + "\n");
    Write("in_accel_z_raw", std::to_string(z) + "\n");
  }
};

TEST_F(MachinePhone, AnIioAccelerometerSwingingThreePollsInARowSkipsATrack) {
  IioFolder iio;
  plat::SetSysfsRoot(iio.root.path);
  ASSERT_TRUE(StartPlayingWith([] { ASSERT_TRUE(plat::LinuxSensorInstall()); }, 1));
  ASSERT_EQ(pb::Index(), 0);
  // The sensor library counts its readings: each position is held for one poll.
  plat::ModuleHandle library = plat::LoadModule(plat::kSensorLibraryName);
  // The count is of use only if this handle leads to the library instance that the program polls,
  // not to a second copy.
  auto readings = reinterpret_cast<plat::SensorReadingsProc>(plat::GetModuleSymbol(library, plat::kSensorReadingsSymbol));
  ASSERT_NE(readings, nullptr);
  // The count is taken after Set has written the position, so the reading waited for comes later
  // than the write. Steps of 10 ms keep further readings of the same position few.
  auto onePoll = [&] {
    const uint32_t before = readings();
    return testbus::WaitUntil([&] {
      harness::RunFor(10);
      return readings() > before;
    });
  };
  // Lying flat, then tipped 90 degrees on both axes and back, one poll each.
  for (int i = 0; i < 4; ++i) {
    // The positions are tipped, flat, tipped, flat: three swings between them, even without the
    // one from the flat start.
    if (i % 2 == 0) iio.Set(1000, 1000, 0);
    else iio.Set(0, 0, 1000);
    ASSERT_TRUE(onePoll());
  }
  // readings points into this library and must not be called from here on.
  plat::FreeModule(library);
  harness::RunFor(500);
  EXPECT_EQ(pb::Index(), 1);
}

struct AngleCase {
  double x, y, z;
  int a, b;
};

TEST(IioAngles, AccelerationsTurnIntoTheTwoAnglesAndBadNumbersAreRefused) {
  // The angles are those of x against z and of y against z, in whole degrees from 0 up to 359. For
  // (0, -1, 1) the second is -45, which becomes 315.
  for (const AngleCase& c : {AngleCase{0, 0, 1, 0, 0}, AngleCase{1, 0, 0, 90, 0}, AngleCase{-1, 0, 0, 270, 0},
                             AngleCase{0, 1, -1, 180, 135}, AngleCase{0, -1, 1, 0, 315}}) {
    // No case expects -1, so an output left unwritten fails.
    int32_t a = -1, b = -1;
    plat::AnglesOfAcceleration(c.x, c.y, c.z, &a, &b);
    EXPECT_EQ(a, c.a) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(b, c.b) << c.x << " " << c.y << " " << c.z;
  }
  double v = 0;
  // The length counts the newline that sysfs files end with; the next number has none.
  EXPECT_TRUE(plat::ParseSysfsNumber("-123\n", 5, &v));
  EXPECT_EQ(v, -123);
  EXPECT_TRUE(plat::ParseSysfsNumber("0.009807", 8, &v));
  // General C parsers would take "1e9", "nan" and "0x10". The last entry holds a zero byte within
  // its length of 2, so reading it as a C string would wrongly see a plain "1".
  for (const std::string& bad : std::vector<std::string>{"", "\n", "12a", "1e9", "nan", "0x10", std::string(40, '1'), std::string("1\0", 2)})
    EXPECT_FALSE(plat::ParseSysfsNumber(bad.data(), bad.size(), &v)) << bad;
  EXPECT_EQ(plat::OrientationCodeOf("left-up"), 0);
  EXPECT_EQ(plat::OrientationCodeOf("undefined"), -1);
  EXPECT_EQ(plat::LineStateOfModemCall(plat::MmCallRingingIn), plat::LINECALLSTATE_OFFERING);
  EXPECT_EQ(plat::LineStateOfModemCall(plat::MmCallRingingOut), plat::LINECALLSTATE_DIALING);
  EXPECT_EQ(plat::LineStateOfModemCall(plat::MmCallHeld), 0u);
}

}  // namespace
