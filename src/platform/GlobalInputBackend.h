// Inside the global input state: the two ways of following keys and buttons, and the calls they
// make to record what they see. Only GlobalInput*.cpp include this.
#pragma once

#include <QObject>
#include <QString>

// A backend is a child of the application object, so it never outlives the event loop its
// socket notifier or event filter belongs to.
class TInputBackend : public QObject {
public:
    using QObject::QObject;
    virtual bool IsGlobal() const = 0;
};

// Records one key of the program's numbering (0 and codes above 255 are ignored).
void InputKeySet(int Key, bool Down);
// Records one button: 1 left, 2 right, 4 middle.
void InputButtonSet(int Bit, bool Down);
void InputStateClear();

// The XInput2 backend, or null with the reason in why.
TInputBackend* MakeX11InputBackend(QString& why);
// Follows the application's own key and mouse events.
TInputBackend* MakeFallbackInputBackend();
