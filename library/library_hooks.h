// What the library announces to the layers above it; app/ fills these at start-up
// and tests install their own. A null entry is not called.
#pragma once

struct LibraryHooks {
  // BuildBrowseList has filled a new browse list (the row cache must start over).
  void (*browseListRebuilt)() = nullptr;
};
LibraryHooks& OnLibrary();
