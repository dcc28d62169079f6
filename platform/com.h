// The COM stand-in: apartment initialisation, the class objects a program
// declares at start-up, and the registration of its classes in
// HKEY_CLASSES_ROOT ("CLSID\{...}" with the server path and ProgID, and the
// ProgID key pointing back at the class id).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/player_plugin.h"

namespace plat {

using HRESULT = int32_t;
enum : HRESULT {
  S_OK = 0,
  S_FALSE = 1,
  E_NOTIMPL = static_cast<HRESULT>(0x80004001u),
  E_NOINTERFACE = static_cast<HRESULT>(0x80004002u),
  E_POINTER = static_cast<HRESULT>(0x80004003u),
  E_FAIL = static_cast<HRESULT>(0x80004005u),
  E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu),
  E_INVALIDARG = static_cast<HRESULT>(0x80070057u),
  CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u),
  SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u),
  REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u),
  CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u),
  CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u),
  CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u),
  DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu),
  DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu),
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

// Class ids as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of
// either case). Parsing fails with CO_E_CLASSSTRING on anything else; the text
// written is upper case with braces (39 characters with the terminator).
HRESULT ClassIdFromString(const char16_t* text, ComClassId* id);
void ClassIdToString(const ComClassId& id, char16_t (&text)[39]);

// Creates an object of an in-process class and answers it as iid (see
// platform/player_plugin.h): the shared object named by the default value of
// HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32 (an absolute host path) is loaded
// with dlopen once and stays loaded; its create function makes the object.
// Results: S_OK, CO_E_NOTINITIALIZED (the calling thread did not initialise COM),
// E_POINTER, REGDB_E_CLASSNOTREG (no such class, or no usable path),
// CO_E_DLLNOTFOUND (the shared object cannot be loaded), CO_E_ERRORINDLL (it has
// no create function), or what the create function returned (a failure leaves
// *object null).
HRESULT CoCreateInstance(const ComClassId& classId, uint32_t iid, void** object);

// Forgets the declared classes and every thread's initialisation count of this
// thread (tests start again from a fresh process state).
void ComReset();

}  // namespace plat
