/*
 * Defines PostCompanionRegister as a function that does nothing, for a program linked without the
 * sending definition.
 */
#include "app/companion_seams.h"

void PostCompanionRegister() {}
