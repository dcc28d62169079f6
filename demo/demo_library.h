// Where the demo library lives and whether it is there: made once, into the
// user's data folder, and then used like any other music folder.
#pragma once
#include <cstdio>
#include <string>

// $XDG_DATA_HOME/orvane/demo (an absolute XDG_DATA_HOME), else
// $HOME/.local/share/orvane/demo; empty when neither is set.
std::string DemoDefaultFolder();

// True when the host folder holds a finished demo library.
bool DemoLibraryPresent(const std::string& folder);

// Makes the library in the host folder unless a finished one is there (with
// regenerate: always, the old one replaced). The library is made beside the folder
// and moved into place when complete, so a start that is cut short never leaves a
// half library behind. A folder that exists and holds anything but a demo library
// is left alone. Messages and progress go to messages (may be null). *made tells
// whether it was generated now.
bool DemoMakeLibrary(const std::string& folder, bool regenerate, std::FILE* messages, bool* made);

// The longest device path the library adds below its folder, in UTF-16 units.
size_t DemoLongestRelativePath();
