// The virtual-key numbers of the phone's keys, as the front ends deliver them in
// WM_KEYDOWN and WM_KEYUP.
#pragma once
#include <cstdint>

namespace plat {

enum VirtualKey : uint32_t {
  VK_RETURN = 0x0D,  // the action key
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_LWIN = 0x5C,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F3 = 0x72,
  VK_F4 = 0x73,
  VK_F5 = 0x74,
  VK_F6 = 0x75,  // volume up
  VK_F7 = 0x76,  // volume down
  VK_BACKLIGHT = 0xC3,
};

}  // namespace plat
