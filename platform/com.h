// The COM stand-in: apartment initialisation, the class objects a program
// declares at start-up, and the registration of its classes in
// HKEY_CLASSES_ROOT ("CLSID\{...}" with the server path and ProgID, and the
// ProgID key pointing back at the class id).
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

using HRESULT = int32_t;
enum : HRESULT {
  S_OK = 0,
  S_FALSE = 1,
  E_NOTIMPL = static_cast<HRESULT>(0x80004001u),
  E_FAIL = static_cast<HRESULT>(0x80004005u),
  E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu),
  E_INVALIDARG = static_cast<HRESULT>(0x80070057u),
  CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u),
  SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u),
};
enum : uint32_t { COINIT_MULTITHREADED = 0x0, COINIT_APARTMENTTHREADED = 0x2 };

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

// Per thread, counted like the phone's CoInitializeEx / CoUninitialize.
HRESULT CoInitializeEx(uint32_t model);
void CoUninitialize();
bool CoInitialized();  // on the calling thread

// A class the program serves: its class id in braces, ProgID and description.
struct ComClassEntry {
  const char16_t* classId;
  const char16_t* progId;
  const char16_t* description;
};

// Declares the class objects the process serves (the single-instance factories
// of start-up). Returns S_OK; the entries must live as long as the process.
HRESULT ComRegisterClassObjects(const ComClassEntry* entries, size_t count);
void ComRevokeClassObjects();
// The declared entry for a class id (matched without regard to case), or null.
const ComClassEntry* ComFindClassObject(const char16_t* classId);

// Records the classes in HKEY_CLASSES_ROOT with serverPath as their local
// server, or removes what such a registration wrote. Both flush the hive.
// Results: S_OK, SELFREG_E_CLASS when a key could not be written or removed.
HRESULT ComRegisterServer(const ComClassEntry* entries, size_t count, const char16_t* serverPath);
HRESULT ComUnregisterServer(const ComClassEntry* entries, size_t count);

// Forgets the declared classes and every thread's initialisation count of this
// thread (tests start again from a fresh process state).
void ComReset();

}  // namespace plat
