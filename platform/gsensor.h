// The G-sensor as the phone offers it. The sensor service announces itself with
// the DWORD "EventChanged" of HKEY_LOCAL_MACHINE\Software\HTC\HTCSensor\GSensor
// (low four bits: the orientation code) and two named events that exist while it
// runs. The sensor library ("HTCSensorSDK.dll", loaded at run time by the program)
// has three entry points and a 20-byte data record whose two signed 32-bit angle
// fields (degrees 0...359) stand at byte offsets 8 (angle B) and 12 (angle A).
//
// Our library (platform/sim/sensor_library/) takes its angles from a source that
// the device back end hands it through kSensorSourceSymbol: the simulated phone's
// angles, or this machine's accelerometer (platform/linux/).
#pragma once
#include <cstdint>

namespace plat {

inline constexpr const char16_t* kGSensorKey = u"Software\\HTC\\HTCSensor\\GSensor";
inline constexpr const char16_t* kGSensorValue = u"EventChanged";
inline constexpr const char16_t* kGSensorServiceStart = u"HTC_GSENSOR_SERVICESTART";
inline constexpr const char16_t* kGSensorServiceStop = u"HTC_GSENSOR_SERVICESTOP";

// The service's value for the n-th change (n from 1) to an orientation code: the
// code in the low four bits, the change's number above them, so that every
// change is a new value and none is 0 (the program reads 0 as "not known").
constexpr uint32_t GSensorEventValue(uint32_t change, uint32_t code) {
  return ((change & 0x0FFFFFFFu) << 4) | (code & 0xFu);
}

inline constexpr const char16_t* kSensorLibraryName = u"HTCSensorSDK.dll";
inline constexpr const char* kSensorOpenSymbol = "HTCSensorOpen";
inline constexpr const char* kSensorCloseSymbol = "HTCSensorClose";
inline constexpr const char* kSensorDataSymbol = "HTCSensorGetDataOutput";
inline constexpr const char* kSensorSourceSymbol = "OrvaneSensorSetSource";
inline constexpr const char* kSensorReadingsSymbol = "OrvaneSensorReadings";

inline constexpr uint32_t kSensorRecordSize = 20;
inline constexpr uint32_t kSensorAngleBOffset = 8;
inline constexpr uint32_t kSensorAngleAOffset = 12;

extern "C" {
using SensorOpenProc = uint32_t (*)(uint32_t kind);
using SensorCloseProc = void (*)(uint32_t handle);
using SensorDataProc = uint32_t (*)(uint32_t handle, uint8_t* record);
// Fills the two angles (degrees 0...359); false when there is no reading now.
using SensorAngleSource = bool (*)(int32_t* angleA, int32_t* angleB);
using SensorSetSourceProc = void (*)(SensorAngleSource source);
using SensorReadingsProc = uint32_t (*)();
}

}  // namespace plat
