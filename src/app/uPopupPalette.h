// uPopupPalette: the one window every palette of the overlay opens in. It covers a whole monitor
// with a half-transparent grey shadow and shows, in its centre, a rounded dark panel with up to
// eighteen flat tiles flowing left to right in 70-pixel cells. The palette code fills the tiles,
// sizes the panel and wires the clicks; this window only places and paints. A click on the shadow
// asks the owner to close it, a click on the panel between tiles does nothing.
#pragma once

#include "uDZCommand.h"
#include "uFlatBtn.h"

#include <array>
#include <functional>
#include <QImage>
#include <QSize>
#include <QWidget>

// The grey that dims the monitor; a click on it closes the palette.
class TPopupShadow : public QWidget {
    Q_OBJECT

public:
    explicit TPopupShadow(QWidget* AParent);
    // Raised by a press and release both on the shadow itself, not on the panel.
    std::function<void()> OnClick;
    // What the shadow dims when the window system cannot show what lies below the window (no
    // compositing manager): the screen as it was when the palette opened. Null: the live screen.
    QImage Backdrop;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool FPressed = false;
};

// The rounded panel behind the tiles. It takes the clicks that fall between tiles (or on a
// disabled one), so they never reach the shadow.
class TPopupPanel : public QWidget {
    Q_OBJECT

public:
    explicit TPopupPanel(QWidget* AParent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TPopupPalette : public QWidget {
    Q_OBJECT

public:
    static constexpr TAlphaColor ShadowColor = 0x88888888;
    static constexpr TAlphaColor PanelColor = 0xFF666666;
    static constexpr TAlphaColor PanelStrokeColor = 0x88333333;
    static constexpr double PanelStrokeThickness = 3;
    static constexpr double PanelRadius = 10;
    static constexpr int PanelMargin = 20;
    static constexpr int CellSize = 70;
    static constexpr int TileMargin = 5;
    static constexpr int TileCount = 18;

    // A window of its own, owned by AOwner and kept above it; hidden until ShowOn.
    explicit TPopupPalette(QWidget* AOwner);

    TPopupShadow* RectShadow = nullptr;
    TPopupPanel* RectPopup = nullptr;
    QWidget* GridLayoutPopup = nullptr;
    // FlatBtnCol00 .. FlatBtnCol17, in grid order.
    std::array<TFlatBtn*, TileCount> FlatBtnCol{};

    // The panel for ACols tiles per row and ARows rows.
    static QSize PanelSize(int ACols, int ARows) {
        return {ACols * CellSize + 2 * PanelMargin, ARows * CellSize + 2 * PanelMargin};
    }

    // Tiles 0 .. ACount - 1 become visible and enabled, the rest hidden.
    void TilesUse(int ACount);
    // Sizes the panel, centres it and flows the visible tiles into its cells.
    void PanelSizeSet(QSize ASize);
    // Opens the window over AScreenRect, not modal.
    void ShowOn(const QRect& AScreenRect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Realign();
};
