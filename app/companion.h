// The start-up's message to the companion lock-screen window, sent while the
// skin is loaded, right after the first signal-strength reading. The
// application core fills it in.
#pragma once

// Posts CompanionRegisterMessage (wParam = the main window) to the window of
// class and title "Halvetwin" when one exists.
void PostCompanionRegister();
