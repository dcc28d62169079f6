// The localised texts as start-up loads them (LoadLanguage): see app/lang.h.
#pragma once
#include "app/lang.h"
