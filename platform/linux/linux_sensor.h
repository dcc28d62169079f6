// The machine's G-sensor for the program: orientation from iio-sensor-proxy
// (net.hadess.SensorProxy on the system bus: ClaimAccelerometer, then
// AccelerometerOrientation "normal", "bottom-up", "left-up", "right-up" as the codes
// 2, 3, 0, 1), written to the sensor service's value as the simulated service
// does (platform/gsensor.h), with the service's named events held while it is
// followed; and the two angles of the sensor library from the IIO accelerometer
// (platform/linux/iio_accel.h), so that the shake detector runs as on the phone.
// The value is written where either exists (the sensor is then present); the D-Bus
// work runs on the D-Bus thread.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// iio-sensor-proxy has an accelerometer, or the sysfs root holds one.
bool LinuxSensorAnswers();
// Follows what there is; false when there is neither.
bool LinuxSensorInstall();
void LinuxSensorUninstall();

// The orientation code of iio-sensor-proxy's orientation (-1: none).
int OrientationCodeOf(const std::string& proxyOrientation);

}  // namespace plat
