// The simulated G-sensor service. On the phone the sensor announces itself with
// the DWORD "EventChanged" of HKEY_LOCAL_MACHINE\Software\HTC\HTCSensor\GSensor
// (low four bits: the orientation code) and two named events of its service.
// A Linux machine has no such sensor, so the value is absent by default; the
// simulated twin writes it (present) or deletes it (absent).
#pragma once
#include <cstdint>

namespace plat {

inline constexpr const char16_t* kGSensorKey = u"Software\\HTC\\HTCSensor\\GSensor";
inline constexpr const char16_t* kGSensorValue = u"EventChanged";

// Present = the value can be read as a DWORD (the registry must be open).
bool GSensorPresent();

// The simulated twin: makes the sensor present with an orientation code, or
// absent; writes the registry (flushed).
bool SimSetGSensorPresent(bool present, uint32_t orientation = 0);

}  // namespace plat
