// Synthesised desktop input through the XTest extension: keys, buttons and pointer moves that the
// X server handles exactly as if a person had used the devices, whatever window has the focus.
// For integration tests of the program against a real X server. Each call returns once the server
// has taken the event; without X11 (or without XTest) they do nothing and return false.
#pragma once

// Key in the program's numbering (KeyCodes.h): the right Shift is vk::RShift, the keypad's Enter
// vk::KeypadEnter.
bool FakeKey(int Key, bool Down);
// A physical key by its X key code, whatever the layout makes of it.
bool FakeKeycode(unsigned Keycode, bool Down);
// Button in X's numbering: 1 left, 2 middle, 3 right.
bool FakeButton(int Button, bool Down);
// Moves the pointer to (X, Y) of the virtual screen.
bool FakeMotion(int X, int Y);
