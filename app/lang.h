// Localised texts: "lang.ini" beside the executable (UTF-16LE, lines ending in
// CR LF) replaces the few words the program shows besides file names and tags.
// Read once at start-up; the two status texts are kept for the status bar and the
// button and prompt labels are rendered into label images.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/display.h"
#include "gfx/surface.h"
#include "platform/files.h"

constexpr int LangLineUnits = 259;  // code units of a line examined per read
constexpr int LangStatusCapacity = 30;
constexpr int LangOkCapacity = 10;
constexpr int LangLabelCapacity = 30;

// Where the label images go (the skin's program-wide Surfaces; start-up points these
// at them). A null target is skipped.
struct LabelImages {
  Surface* QuitMarkText = nullptr;
  Surface* OkLabelText = nullptr;
  Surface* CancelLabelText = nullptr;
  Surface* QuitPromptText = nullptr;
  Surface* QuitLabelText = nullptr;
  Surface* MoreLabelText = nullptr;
  Surface* NowPlayingLabelText = nullptr;
};

// What the labels need from the display and the layout; start-up fills it before
// LoadLanguage.
struct LanguageInputs {
  const Display* display = nullptr;
  int32_t MenuButtonWidth = 0;   // one frame of the menu button picture
  int32_t MenuButtonHeight = 0;  // height of the menu button picture
  int32_t TextHeight = 26;
  int32_t BoldTextHeight = 30;
  LabelImages labels;
};

struct LanguageState {
  char16_t NoServiceText[LangStatusCapacity];   // status bar without service
  char16_t FlightModeText[LangStatusCapacity];  // status bar in flight mode
  LanguageInputs inputs;
};
LanguageState& Language();
// The English defaults, no inputs (start-up and tests).
void ResetLanguageState();

// The value of key in the open file (null: none): the characters after the key on
// the first line that contains it, up to a 0, a carriage return or the end of the
// line read, at most capacity - 1 of them; the default when no line has the key.
// The destination is always terminated (capacity > 0).
void ReadLangValue(plat::FileHandle file, const char16_t* key, char16_t* destination, const char16_t* fallback,
                   size_t capacity);
// The same over the bytes of a file in memory (null: none).
void ReadLangValueFromBytes(const uint8_t* bytes, size_t size, const char16_t* key, char16_t* destination,
                            const char16_t* fallback, size_t capacity);

// Reads "lang.ini" from the program folder: the two status texts, then renders the
// label images with the label font.
void LoadLanguage();
