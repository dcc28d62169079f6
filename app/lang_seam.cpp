// LoadLanguage is defined in app/lang_load.cpp.
#include "app/lang_seam.h"
