/*
 * Looks the companion window up anew on each call and posts without waiting for an answer.
 */
#include "app/companion.h"

#include "app/app_state.h"

void PostCompanionRegister() {
  if (const plat::HWND companion = plat::FindWindow(kCompanionWindow, kCompanionWindow)) {
    plat::PostMessage(companion, CompanionRegisterMessage, App().MainWindow, 0);
  }
}
