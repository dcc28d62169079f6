/*
 * Finds shared objects by bare file name, in the program folder first and then in the set module
 * folder, and opens them with dlopen. LoadModule takes its path from FindModule, so a name with a
 * slash gives null. A folder set later counts from the next search.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/system.h"
#include "platform/text.h"

namespace plat {

namespace {

std::string& ModuleFolder() {
  static std::string* folder = new std::string;
  return *folder;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void SetModuleFolder(const std::string& folder) { ModuleFolder() = folder; }

std::string FindModule(const char16_t* name) {
  if (!name || !*name) return {};
  const std::string file = ToUtf8(name);
  if (file.find('/') != std::string::npos || file == "." || file == "..") return {};
  for (const std::string& folder : {SystemGetFolders().programDir, ModuleFolder()}) {
    if (folder.empty()) continue;
    const std::string path = folder + "/" + file;
    if (IsFile(path)) return path;
  }
  return {};
}

ModuleHandle LoadModule(const char16_t* name) {
  const std::string path = FindModule(name);
  // The path contains a slash, so dlopen opens exactly this file and does not search the system's
  // library folders.
  return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetModuleSymbol(ModuleHandle module, const char* symbol) {
  return module && symbol ? dlsym(module, symbol) : nullptr;
}

void FreeModule(ModuleHandle module) {
  if (module) dlclose(module);
}

}  // namespace plat
