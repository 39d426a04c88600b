// The program's key numbering: one byte per key, the values the settings and the shortcuts use.
#pragma once

class QKeyEvent;

namespace vk {
inline constexpr int Shift = 0x10, Control = 0x11, Menu = 0x12; // generic, merged from left and right
inline constexpr int Return = 0x0D, Escape = 0x1B, Space = 0x20;
inline constexpr int Digit0 = 0x30;  // '0'..'9' are 0x30..0x39
inline constexpr int LetterA = 0x41; // 'A'..'Z' are 0x41..0x5A
inline constexpr int Numpad0 = 0x60; // keypad digits 0x60..0x69
inline constexpr int Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D, Decimal = 0x6E,
                     Divide = 0x6F;
inline constexpr int KeypadEnter = Separator; // told apart from the main Enter key
inline constexpr int F1 = 0x70;               // F1..F12 are 0x70..0x7B
inline constexpr int LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3, LMenu = 0xA4,
                     RMenu = 0xA5;
} // namespace vk

// Translation into the program's numbering; 0 for a key the program has no code for.
// An X keysym (level 0 of the key, as the keyboard shows it: 'a', not 'A').
int KeyFromKeysym(unsigned long keysym);
// The X keysym that types a key code (the inverse of KeyFromKeysym), 0 when there is none.
unsigned long KeysymFromKey(int Key);
// A key by the keysyms of its levels under the active layout (unshifted first): the first level
// that gives a letter or digit, so the French digit row (eacute at level 0, 2 at level 1) gives
// its digits; else the unshifted keysym, and for a keypad key its digit or operator one level up.
int KeyFromLevels(const unsigned long* keysyms, int count);
// An X key code (a key event's native scan code) under the layout the keyboard has now, by
// KeyFromLevels; 0 where there is no X server or the key types nothing the program knows.
int KeyFromKeycode(unsigned keycode);
// A Qt key of a key event; keypad tells the keypad's + - * / and digits from the main keyboard's.
// Qt does not tell left from right modifiers: Shift, Ctrl and Alt count as the left ones.
int KeyFromQtKey(int qtKey, bool keypad);
// The key of a key event by KeyFromQtKey. Qt's wayland platform leaves the keypad flag off, so a
// keypad keysym (the event's native virtual key, on X11 and Wayland alike) counts as well.
int KeyFromQtKeyEvent(const QKeyEvent& event);
