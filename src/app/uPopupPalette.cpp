#include "uPopupPalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

TPopupShadow::TPopupShadow(QWidget* AParent) : QWidget(AParent) {
    setFocusPolicy(Qt::NoFocus);
}

void TPopupShadow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (Backdrop.isNull()) {
        painter.fillRect(event->rect(), QColor::fromRgba(TPopupPalette::ShadowColor));
        return;
    }
    // The picture covers the window whatever its pixel ratio; the grey lies over it as a
    // compositing manager would lay it over the screen.
    painter.drawImage(rect(), Backdrop);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(event->rect(), QColor::fromRgba(TPopupPalette::ShadowColor));
}

void TPopupShadow::mousePressEvent(QMouseEvent* event) {
    FPressed = true;
    event->accept();
}

void TPopupShadow::mouseReleaseEvent(QMouseEvent* event) {
    // Qt keeps sending to the widget that took the press: a press on the shadow released over the
    // panel lands here too, and is no click on the shadow.
    const bool click =
        FPressed && rect().contains(event->position().toPoint()) && !childAt(event->position().toPoint());
    FPressed = false;
    event->accept();
    if (click && OnClick) OnClick();
}

TPopupPanel::TPopupPanel(QWidget* AParent) : QWidget(AParent) {
    setFocusPolicy(Qt::NoFocus);
}

void TPopupPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke lies inside the bounds, so the panel covers exactly its rectangle.
    const double t = TPopupPalette::PanelStrokeThickness;
    const QRectF r = QRectF(rect()).adjusted(t / 2, t / 2, -t / 2, -t / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(TPopupPalette::PanelColor));
    painter.drawRoundedRect(r, TPopupPalette::PanelRadius, TPopupPalette::PanelRadius);
    // The half-transparent stroke lies over the panel's edge, not instead of it.
    painter.setPen(QPen(QColor::fromRgba(TPopupPalette::PanelStrokeColor), t));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, TPopupPalette::PanelRadius, TPopupPalette::PanelRadius);
}

void TPopupPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void TPopupPanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

TPopupPalette::TPopupPalette(QWidget* AOwner)
    // Override-redirect like the overlay, which stacks it above itself: a managed window would stay
    // under a full-screen window the manager puts above everything.
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Opening a palette must not take the keyboard from the application the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    RectShadow = new TPopupShadow(this);
    RectPopup = new TPopupPanel(RectShadow);
    GridLayoutPopup = new QWidget(RectPopup);
    for (TFlatBtn*& b : FlatBtnCol) {
        b = new TFlatBtn(GridLayoutPopup);
        b->setFlatBtnType(mtSingle);
        // The grid makes every tile 60 x 60 whatever its style says.
        b->resize(CellSize - 2 * TileMargin, CellSize - 2 * TileMargin);
        b->hide();
    }
}

void TPopupPalette::TilesUse(int ACount) {
    for (int i = 0; i < TileCount; ++i) {
        TFlatBtn* b = FlatBtnCol[static_cast<size_t>(i)];
        const bool used = i < ACount;
        if (used) b->setEnabled(true);
        b->setVisible(used);
    }
}

void TPopupPalette::PanelSizeSet(QSize ASize) {
    RectPopup->resize(ASize);
    Realign();
}

void TPopupPalette::ShowOn(const QRect& AScreenRect) {
    setGeometry(AScreenRect);
    Realign();
    show();
}

void TPopupPalette::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Realign();
}

void TPopupPalette::Realign() {
    RectShadow->setGeometry(rect());
    const QSize s = RectPopup->size();
    RectPopup->move((width() - s.width()) / 2, (height() - s.height()) / 2);
    GridLayoutPopup->setGeometry(PanelMargin, PanelMargin, std::max(0, s.width() - 2 * PanelMargin),
                                 std::max(0, s.height() - 2 * PanelMargin));
    // Horizontal flow: visible tiles fill a row of whole cells, then the next row.
    const int cols = std::max(1, GridLayoutPopup->width() / CellSize);
    int cell = 0;
    for (TFlatBtn* b : FlatBtnCol) {
        if (b->isHidden()) continue;
        b->setGeometry((cell % cols) * CellSize + TileMargin, (cell / cols) * CellSize + TileMargin,
                       CellSize - 2 * TileMargin, CellSize - 2 * TileMargin);
        ++cell;
    }
}
