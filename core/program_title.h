// The program's name and version as it shows it: the first log line, the title
// of the first-run licence notice and the credits line of the list screens.
#pragma once

constexpr const char16_t* kProgramTitle = u"Orvane v0.55 by Vantrel";
