// The COM stand-in: apartment counts per thread and the declared class objects.
#include "platform/com.h"

#include <mutex>
#include <vector>

#include "platform/text.h"

namespace plat {

namespace {

// Keeps a COM initialisation count for each thread and one process-wide list of class entries,
// which registering, finding and revoking reach under a single mutex. The list copies the entry
// structs but not their strings, which stay the caller's.
thread_local int t_initCount = 0;

struct ComState {
  std::mutex lock;
  std::vector<ComClassEntry> classes;
};

ComState& Com() {
  // Allocated once and not deleted, so the list can still be used while static objects are
  // destroyed at exit.
  static ComState* state = new ComState;
  return *state;
}

}  // namespace

HRESULT CoInitializeEx(uint32_t model) {
  if (model != COINIT_MULTITHREADED && model != COINIT_APARTMENTTHREADED) return E_INVALIDARG;
  ++t_initCount;
  // S_FALSE passes Succeeded() too, so a nested call also has to be paired with its own
  // CoUninitialize.
  return t_initCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

bool CoInitialized() { return t_initCount > 0; }

HRESULT ComRegisterClassObjects(const ComClassEntry* entries, size_t count) {
  if (!entries && count) return E_INVALIDARG;
  ComState& s = Com();
  std::lock_guard<std::mutex> guard(s.lock);
  for (size_t i = 0; i < count; ++i) {
    if (!entries[i].classId) return E_INVALIDARG;
    s.classes.push_back(entries[i]);
  }
  return S_OK;
}

void ComRevokeClassObjects() {
  ComState& s = Com();
  std::lock_guard<std::mutex> guard(s.lock);
  s.classes.clear();
}

const ComClassEntry* ComFindClassObject(const char16_t* classId) {
  if (!classId) return nullptr;
  ComState& s = Com();
  std::lock_guard<std::mutex> guard(s.lock);
  for (const ComClassEntry& e : s.classes) {
    // Registration does not filter duplicates, so the entry declared first wins.
    if (EqualsNoCase(e.classId, classId)) return &e;
  }
  return nullptr;
}

void ComReset() {
  ComRevokeClassObjects();
  t_initCount = 0;
}

}  // namespace plat
