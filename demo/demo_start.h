// The demo library at start-up: before the program starts, on a start that has no
// music folder configured and finds no music where the program's first start
// looks (the storage card, else the user's XDG music folder), or on request, the
// demo library is made once and the program starts on it as if the user had
// chosen that folder.
#pragma once
#include <cstdio>

enum class DemoStart : unsigned char {
  NotNeeded,  // a music folder is configured, or the folder the program would take has music
  Ready,      // the program starts on the demo library
  Failed,     // wanted but not possible (said on the messages stream)
};

// regenerate (--demo): make the library anew and start on it in any case.
// Needs the registry open and the device root chosen. Points the program at the
// library: with the settings key present, "LastFolder" is written now; on the very
// first start (no settings key yet) the library becomes the My Music folder, which
// the program's first start takes as its music folder and stores as "LastFolder".
DemoStart DemoPrepareStart(bool regenerate, std::FILE* messages);

// The settings key holds a "LastFolder" of at least one character.
bool DemoMusicFolderConfigured();

// A music file (.mp3, .mp2, .wav, .wma, any letter case) in the device folder or
// its subfolders, at most maxDepth levels down and maxEntries entries looked at.
bool DemoFolderHasMusic(const char16_t* deviceFolder, int maxDepth, int maxEntries);
