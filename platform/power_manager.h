// The power manager's system calls besides device requirements
// (platform/power_requirement.h) and the power status (platform/power.h): the
// system power state, power policy notifications (unattended mode), the system
// idle timer, and keeping the machine awake while music plays. A back end is
// chosen once at start-up by the executable: the simulated power manager
// (platform/sim/power_system.h) or the machine's (platform/linux/, logind).
// Without a back end every call fails (or does nothing).
#pragma once
#include <cstdint>

namespace plat {

// System power state flags (the phone's numbers).
enum : uint32_t {
  POWER_STATE_ON = 0x00010000u,
  POWER_STATE_OFF = 0x00020000u,
  POWER_STATE_IDLE = 0x00100000u,        // the screen is off, the system idles
  POWER_STATE_SUSPEND = 0x00200000u,
  POWER_STATE_UNATTENDED = 0x00400000u,  // the screen is off, programs run on
  POWER_STATE_BACKLIGHTON = 0x02000000u,
  POWER_STATE_PASSWORD = 0x10000000u,
};
// Power policy notifications.
enum : uint32_t { PPN_UNATTENDEDMODE = 3 };
// The longest system power state name the program reads (characters, with the end).
constexpr uint32_t kPowerStateNameMax = 260;

struct PowerManagerBackend {
  // Fills the current state's name (terminated, cut to nameChars) and flags; 0 on success.
  uint32_t (*getSystemPowerState)(char16_t* name, uint32_t nameChars, uint32_t* flags);
  // Requests the state by name or by flags (name null); 0 on success.
  uint32_t (*setSystemPowerState)(const char16_t* name, uint32_t flags, uint32_t options);
  bool (*powerPolicyNotify)(uint32_t message, uint32_t data);
  void (*idleTimerReset)();
  // Music plays (true) or stopped playing: the machine must not idle or sleep
  // while it plays.
  void (*keepAwake)(bool playing);
};
void SetPowerManagerBackend(const PowerManagerBackend* backend);

// 0 (ERROR_SUCCESS) or an error code; without a back end 50 (not supported).
uint32_t GetSystemPowerState(char16_t* name, uint32_t nameChars, uint32_t* flags);
uint32_t SetSystemPowerState(const char16_t* name, uint32_t flags, uint32_t options);
bool PowerPolicyNotify(uint32_t message, uint32_t data);
void SystemIdleTimerReset();
void KeepAwakeWhilePlaying(bool playing);

}  // namespace plat
