// Any bytes as an input script: parsing never fails hard, every accepted
// command is within its ranges, and every rejected line is reported once.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const plat::ScriptParse p = plat::ParseScript(text);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (p.commands.size() + p.errors.size() > lines) std::abort();
  int previous = 0;
  for (const plat::ScriptCommand& c : p.commands) {
    if (c.line <= previous || static_cast<size_t>(c.line) > lines) std::abort();
    previous = c.line;
    switch (c.op) {
      case plat::ScriptOp::Wait:
        if (c.a[0] < 0 || c.a[0] > 0x7FFFFFFF) std::abort();
        break;
      case plat::ScriptOp::Tap:
      case plat::ScriptOp::Down:
      case plat::ScriptOp::Move:
      case plat::ScriptOp::Up:
        if (c.a[0] < -32768 || c.a[0] > 32767 || c.a[1] < -32768 || c.a[1] > 32767) std::abort();
        break;
      case plat::ScriptOp::Key:
      case plat::ScriptOp::KeyDown:
      case plat::ScriptOp::KeyUp:
        if (c.a[0] < 0 || c.a[0] > 255) std::abort();
        break;
      default:
        break;
    }
  }
  return 0;
}
