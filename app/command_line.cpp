// The registration words of the command line.
#include "app/startup.h"
#include "platform/text.h"

namespace {

bool WordEnd(char16_t c) { return c == 0 || c == u' ' || c == u'\t'; }

// The text must end where the word ends: "regserver" matches "RegServer", "RegServerX" does not. A
// shorter text stops the loop at its terminator, so nothing behind it is read.
bool WordIs(const char16_t* at, const char16_t* word) {
  size_t i = 0;
  for (; word[i]; ++i) {
    if (WordEnd(at[i]) || plat::FoldCase(at[i]) != plat::FoldCase(word[i])) return false;
  }
  return WordEnd(at[i]);
}

}  // namespace

// The first matching word decides: "/RegServer -UnregServer" gives 1. The result 0 lets the normal
// start go on.
int RegistrationRequest(const char16_t* commandLine) {
  if (!commandLine) return 0;
  for (const char16_t* p = commandLine; *p; ++p) {
    if (*p != u'-' && *p != u'/') continue;
    if (WordIs(p + 1, u"UnregServer")) return 2;
    if (WordIs(p + 1, u"RegServer")) return 1;
  }
  return 0;
}
