#include "KeyCodes.h"

#include <array>
#include <QKeyEvent>
#include <Qt>
#include <utility>

#include <X11/keysym.h>

namespace {

// Keys whose keysym is not a letter, digit or function key; the first row for a code is the one
// KeysymFromKey types.
constexpr std::pair<unsigned long, int> KeysymTable[] = {
    {XK_space, vk::Space},
    {XK_Escape, vk::Escape},
    {XK_Return, vk::Return},
    {XK_KP_Enter, vk::KeypadEnter}, // apart from the main Enter, as the shortcuts need
    {XK_Tab, 0x09},
    {XK_BackSpace, 0x08},
    {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},
    {XK_Prior, 0x21},
    {XK_Next, 0x22},
    {XK_End, 0x23},
    {XK_Home, 0x24},
    {XK_Left, 0x25},
    {XK_Up, 0x26},
    {XK_Right, 0x27},
    {XK_Down, 0x28},
    {XK_Print, 0x2C},
    {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},
    {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},
    {XK_KP_Multiply, vk::Multiply},
    {XK_KP_Add, vk::Add},
    {XK_KP_Subtract, vk::Subtract},
    {XK_KP_Decimal, vk::Decimal},
    {XK_KP_Separator, vk::Decimal},
    {XK_KP_Divide, vk::Divide},
    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91},
    {XK_Shift_L, vk::LShift},
    {XK_Shift_R, vk::RShift},
    {XK_Control_L, vk::LControl},
    {XK_Control_R, vk::RControl},
    {XK_Alt_L, vk::LMenu},
    {XK_Meta_L, vk::LMenu},
    {XK_Alt_R, vk::RMenu},
    {XK_ISO_Level3_Shift, vk::RMenu}, // the right Alt of most European layouts
    {XK_Meta_R, vk::RMenu},
    {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},
    {XK_comma, 0xBC},
    {XK_minus, 0xBD},
    {XK_period, 0xBE},
    {XK_slash, 0xBF},
    {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
};

} // namespace

int KeyFromKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return vk::LetterA + static_cast<int>(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return vk::LetterA + static_cast<int>(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return vk::Digit0 + static_cast<int>(keysym - XK_0);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return vk::Numpad0 + static_cast<int>(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24) return vk::F1 + static_cast<int>(keysym - XK_F1);
    for (const auto& [sym, key] : KeysymTable)
        if (sym == keysym) return key;
    return 0;
}

int KeyFromLevels(const unsigned long* keysyms, int count) {
    const auto letterOrDigit = [](int key) {
        return (key >= vk::LetterA && key < vk::LetterA + 26) || (key >= vk::Digit0 && key < vk::Digit0 + 10);
    };
    for (int level = 0; level < count; ++level) {
        const int key = KeyFromKeysym(keysyms[level]);
        if (letterOrDigit(key)) return key;
    }
    if (count <= 0) return 0;
    const int key = KeyFromKeysym(keysyms[0]);
    if (key != 0 || count < 2) return key;
    // Keypad digits are KP_End, KP_Down... at level 0 and KP_1, KP_2... one level up.
    const int shifted = KeyFromKeysym(keysyms[1]);
    return shifted >= vk::Numpad0 && shifted <= vk::Decimal ? shifted : 0;
}

unsigned long KeysymFromKey(int Key) {
    if (Key >= vk::LetterA && Key < vk::LetterA + 26)
        return XK_a + static_cast<unsigned long>(Key - vk::LetterA);
    if (Key >= vk::Digit0 && Key < vk::Digit0 + 10)
        return XK_0 + static_cast<unsigned long>(Key - vk::Digit0);
    if (Key >= vk::Numpad0 && Key < vk::Numpad0 + 10)
        return XK_KP_0 + static_cast<unsigned long>(Key - vk::Numpad0);
    if (Key >= vk::F1 && Key < vk::F1 + 24) return XK_F1 + static_cast<unsigned long>(Key - vk::F1);
    // The generic modifiers type their left key.
    if (Key == vk::Shift) return XK_Shift_L;
    if (Key == vk::Control) return XK_Control_L;
    if (Key == vk::Menu) return XK_Alt_L;
    for (const auto& [sym, key] : KeysymTable)
        if (key == Key) return sym;
    return 0;
}

int KeyFromQtKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vk::LetterA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? vk::Numpad0 + (qtKey - Qt::Key_0) : vk::Digit0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Return:
        return vk::Return;
    case Qt::Key_Enter:
        return vk::KeypadEnter; // Qt's name for the keypad's Enter
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Shift:
        return vk::LShift;
    case Qt::Key_Control:
        return vk::LControl;
    case Qt::Key_Alt:
        return vk::LMenu;
    case Qt::Key_AltGr:
        return vk::RMenu;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_Asterisk:
        return keypad ? vk::Multiply : 0;
    case Qt::Key_Plus:
        return keypad ? vk::Add : 0xBB;
    case Qt::Key_Minus:
        return keypad ? vk::Subtract : 0xBD;
    case Qt::Key_Slash:
        return keypad ? vk::Divide : 0xBF;
    case Qt::Key_Period:
        return keypad ? vk::Decimal : 0xBE;
    case Qt::Key_Comma:
        return keypad ? vk::Decimal : 0xBC;
    default:
        return 0;
    }
}

int KeyFromQtKeyEvent(const QKeyEvent& event) {
    const quint32 keysym = event.nativeVirtualKey();
    const bool keypadSym = keysym >= XK_KP_Space && keysym <= XK_KP_9;
    return KeyFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier) || keypadSym);
}
