// The cursor set: what a press on the drawing surface will do, shown as the mouse cursor. Fixed
// cursors are our own 32x32 artwork; pen and marker cursors are tinted with the ink, the laser
// pointer is a glowing ring. At most one generated cursor is alive at a time.
#pragma once

#include "uDZCommand.h"

#include <array>
#include <cstdint>

class QCursor;
class QImage;
class QWidget;

// Chooses or builds the cursor for a kind (AValue: the colour for drawing and pointer kinds, 0 or 1
// for DzViewMove: button up or down) and sets it on the attached surface.
void SelectCursor(TDzType AKind, std::uint32_t AValue);
// The surface whose cursor SelectCursor sets; the form's other widgets get the arrow.
void AttachCursor(QWidget* AForm, QWidget* AImage);

// The 32x32 picture of a cursor as built (for tests and the toolbar): fixed ones by name.
QImage CursorImage(const char* ResName);
QImage TintCursor(const QImage& ABase, TAlphaColor AColor);
QImage MakeRingCursor(TAlphaColor AColor);
// Alpha of the ring at column x, row y (rows counted from the top).
const std::array<std::uint8_t, 32 * 32>& RingAlphaTable();
// The cursor SelectCursor made current last (for tests).
const QCursor& CurrentCursor();
