// Libraries loaded at run time by name (the phone's LoadLibrary and
// GetProcAddress): shared objects of ours found in the program folder first, then
// in the module folder the executable sets (the folder it was built or installed
// into). A name is a file name, never a path.
#pragma once
#include <string>

namespace plat {

using ModuleHandle = void*;

void SetModuleFolder(const std::string& folder);
// Null when no folder holds a loadable file of that name.
ModuleHandle LoadModule(const char16_t* name);
void* GetModuleSymbol(ModuleHandle module, const char* symbol);
void FreeModule(ModuleHandle module);
// The path LoadModule would load (empty when none).
std::string FindModule(const char16_t* name);

}  // namespace plat
