// Localised texts: "lang.ini" beside the executable (UTF-16LE, lines ending in
// CR LF) replaces the few words the program shows besides file names and tags.
// Read once at start-up; the two status texts are kept for the status bar and the
// button and prompt labels are rendered into label images.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/files.h"

constexpr int LangLineUnits = 259;  // code units of a line examined per read
constexpr int LangStatusCapacity = 30;
constexpr int LangOkCapacity = 10;
constexpr int LangLabelCapacity = 30;

struct LanguageState {
  char16_t NoServiceText[LangStatusCapacity];   // status bar without service
  char16_t FlightModeText[LangStatusCapacity];  // status bar in flight mode
};
LanguageState& Language();
// The English defaults (start-up and tests).
void ResetLanguageState();

// The value of key in the open file (null: none): the characters after the key on
// the first line that contains it, up to a 0, a carriage return, a line feed or the
// end of the line read, at most capacity - 1 of them; the default when no line has the key.
// The destination is always terminated (capacity > 0).
void ReadLangValue(plat::FileHandle file, const char16_t* key, char16_t* destination, const char16_t* fallback,
                   size_t capacity);
// The same over the bytes of a file in memory (null: none).
void ReadLangValueFromBytes(const uint8_t* bytes, size_t size, const char16_t* key, char16_t* destination,
                            const char16_t* fallback, size_t capacity);

// Reads "lang.ini" from the program folder: the two status texts, then renders the
// label images of the skin with the label font, on the program's display (after the
// skin pictures and the start-up metrics are known).
void LoadLanguage();
