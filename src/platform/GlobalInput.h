// Global input state: which keys and mouse buttons are held on the whole desktop, whichever
// application has the focus, and where the pointer is.
//
// On X11 the state follows XInput2 raw events read from a connection of its own; nothing is ever
// grabbed or swallowed. Without an X11 display (offscreen tests, Wayland) it follows the
// application's own key and mouse events instead, so it still works while the program has the
// focus. Keys use the program's own numbering (see KeyCodes.h).
#pragma once

#include "uDZCommand.h"

// Starts following input; needs the QGuiApplication (call it after creating the application and
// before the first window). Chooses the backend at run time and says once on stderr when global keys
// are limited. Keys already held read as up until pressed again.
void HooksInstall();
void HooksRemove();
bool KeyIsDown(int Key);
// How often Key has gone down since the hooks were installed (auto-repeat not counted; wraps).
// A poll compares it with the count it saw last, so a tap shorter than the poll is not lost.
unsigned KeyPressCount(int Key);
int MouseButtonMask(); // 1 left, 2 right, 4 middle
TPointF MousePosGet(); // screen coordinates in device pixels

// True when the X11 backend is active (global keys are seen whatever window has the focus).
bool HooksAreGlobal();
