// What every toolbar button and palette tile carries besides its picture: the click callback and
// the two markers that say what the button shows right now. Painters compare the markers with
// the content they are asked for and skip the work when nothing changed; click handlers read the
// user's choice from them.
#pragma once

#include <cstdint>
#include <functional>
#include <QWidget>

// A click handler; the sender is the button that was clicked.
using TNotifyEvent = std::function<void(QWidget* Sender)>;

// TagFloat says what Tag holds: a colour (-1), a dash (-2), a kind (-3), a stocked-pen index (-4),
// a command (-5), or, when 1 or more, TagFloat itself is a width and Tag is 0. Tag is wide enough
// for a whole 0xAARRGGBB colour without going negative.
struct TButtonMarkers {
    std::int64_t Tag = 0;
    float TagFloat = 0;
};

inline constexpr float TagFloatColor = -1;
inline constexpr float TagFloatDash = -2;
inline constexpr float TagFloatKind = -3;
inline constexpr float TagFloatStock = -4;
inline constexpr float TagFloatCommand = -5;

// The markers of a toolbar button or palette tile handed to a click handler as its sender; null
// for any other widget.
inline TButtonMarkers* ButtonMarkersOf(QWidget* ASender) {
    return dynamic_cast<TButtonMarkers*>(ASender);
}
