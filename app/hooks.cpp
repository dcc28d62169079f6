// The hooks of the lower layers, filled with the functions of the layers above
// them: the one place where a lower layer's event reaches a higher one.
#include "app/app_state.h"
#include "app/dispatch_targets.h"
#include "library/library_hooks.h"
#include "views/list_screen.h"

void InstallProgramHooks() {
  Dispatch() = ProgramDispatchTargets();
  OnLibrary() = {};
  OnLibrary().browseListRebuilt = InvalidateRowTextCacheForBrowseList;
}
