// The scratch pictures in the program folder, where an embedded cover is written
// to be decoded (the now-playing one, and the album flow's on the window thread
// and on the cover-cache thread): program-wide paths, set when the skin's program
// folder is known, read by the library and the views.
#pragma once
#include <string>

struct WorkFiles {
  std::u16string EmbeddedCoverFile;        // "orvane.bmp"
  std::u16string FlowCoverFile;            // "orvaneaf.bmp"
  std::u16string FlowBackgroundCoverFile;  // "orvaneafbg.bmp"
};
WorkFiles& ScratchPictures();
void ResetWorkFiles();
