#include "GlobalInput.h"

#include "GlobalInputBackend.h"
#include "KeyCodes.h"
#include "X11Display.h"

#include <array>
#include <cstdio>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <utility>

namespace {

std::array<bool, 256> KeyDownTable{};
// Presses counted per key (a held key's auto-repeat does not count), so a poll that runs less often
// than a quick tap still learns that the key went down in between.
std::array<unsigned, 256> KeyPressTable{};
bool MouseLeftDown = false;
bool MouseRightDown = false;
bool MouseMiddleDown = false;
QPointer<TInputBackend> Backend;

} // namespace

void InputKeySet(int Key, bool Down) {
    if (Key <= 0 || Key >= static_cast<int>(KeyDownTable.size())) return;
    const auto k = static_cast<size_t>(Key);
    if (Down && !KeyDownTable[k]) ++KeyPressTable[k];
    KeyDownTable[k] = Down;
}

void InputButtonSet(int Bit, bool Down) {
    if (Bit & 1) MouseLeftDown = Down;
    if (Bit & 2) MouseRightDown = Down;
    if (Bit & 4) MouseMiddleDown = Down;
}

void InputStateClear() {
    KeyDownTable.fill(false);
    MouseLeftDown = MouseRightDown = MouseMiddleDown = false;
}

void HooksInstall() {
    HooksRemove();
    InputStateClear();
    if (!qApp) {
        std::fputs("Global keys are not followed: the application object does not exist yet.\n", stderr);
        return;
    }
    QString why;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        Backend = MakeX11InputBackend(why);
    else
        why = QStringLiteral("the window system is not X11 (%1)").arg(QGuiApplication::platformName());
    if (!Backend) {
        // On Wayland this is how it must be; the program says there which key binding to add.
        static bool told = QGuiApplication::platformName() == QLatin1String("wayland");
        if (!std::exchange(told, true))
            std::fprintf(stderr,
                         "Global keys are limited: %s; keys and buttons are seen only while this program has "
                         "the focus.\n",
                         qPrintable(why));
        Backend = MakeFallbackInputBackend();
    }
}

void HooksRemove() {
    // The backend is owned by the application object; deleting it here only ends it early.
    delete Backend.data();
    Backend = nullptr;
}

bool HooksAreGlobal() {
    return Backend && Backend->IsGlobal();
}

bool KeyIsDown(int Key) {
    switch (Key) {
    case vk::Shift:
        return KeyDownTable[vk::LShift] || KeyDownTable[vk::RShift];
    case vk::Control:
        return KeyDownTable[vk::LControl] || KeyDownTable[vk::RControl];
    case vk::Menu:
        return KeyDownTable[vk::LMenu] || KeyDownTable[vk::RMenu];
    default:
        return Key >= 0 && Key < static_cast<int>(KeyDownTable.size()) &&
               KeyDownTable[static_cast<size_t>(Key)];
    }
}

unsigned KeyPressCount(int Key) {
    return Key >= 0 && Key < static_cast<int>(KeyPressTable.size()) ? KeyPressTable[static_cast<size_t>(Key)] : 0;
}

int MouseButtonMask() {
    return (MouseLeftDown ? 1 : 0) | (MouseRightDown ? 2 : 0) | (MouseMiddleDown ? 4 : 0);
}

TPointF MousePosGet() {
    // The server's own answer is in device pixels already; Qt's is in logical ones, which on a
    // scaled display cannot name every device pixel.
    int x = 0, y = 0;
    if (X11PointerPos(x, y)) return {static_cast<float>(x), static_cast<float>(y)};
    const QPoint p = QCursor::pos();
    if (const QScreen* screen = QGuiApplication::screenAt(p)) {
        const QPointF o = screen->geometry().topLeft();
        const QPointF device = o + (QPointF(p) - o) * screen->devicePixelRatio();
        return {static_cast<float>(device.x()), static_cast<float>(device.y())};
    }
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}
