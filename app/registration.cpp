// "RegServer" and "UnregServer": the program's class objects in HKEY_CLASSES_ROOT.
#include "app/startup.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/system.h"
#include "playback/remote_bridge.h"

// Registers the program's COM classes under its own module path, or removes them for request 2;
// any other value, 0 included, registers, so callers must filter first.
int32_t RunRegistration(int request) {
  size_t count = 0;
  const plat::ComClassEntry* classes = ProgramClassObjects(&count);
  if (request == 2) return plat::ComUnregisterServer(classes, count);
  char16_t module[plat::kMaxPath] = {};
  if (!plat::GetModulePath(module, plat::kMaxPath)) return plat::E_FAIL;
  return plat::ComRegisterServer(classes, count, module);
}
