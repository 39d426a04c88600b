// Life cycle of the surface, the current pen and the calls into the borrowed history.
#include "uDZImage.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

TDZImage::TDZImage(QWidget* AParent) : QWidget(AParent) {
    DzHead.DzType = DzPen;
    DzHead.DzColor = 0xFFFF0000;
    DzHead.DzWidth = 5.0f;
    DzHead.DzDash = TStrokeDash::Solid;
    DzHead.DzCap = TStrokeCap::Round;
    CrDzHead = DzHead;

    // Hover moves choose the cursor, so they must arrive without a button held. Qt grabs the
    // pointer while a button is held, so moves and the release keep coming outside the widget.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // The surface never takes the keyboard focus: the digit and keypad shortcuts belong to the
    // window that holds it.
    setFocusPolicy(Qt::NoFocus);

    if (AParent) {
        setGeometry(0, 0, AParent->width(), AParent->height());
        AParent->installEventFilter(this);
    }
    FBitmap = QImage(ViewSize(), QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(0);

    FIdleTimer.setSingleShot(true);
    FIdleTimer.setInterval(0);
    connect(&FIdleTimer, &QTimer::timeout, this, &TDZImage::IdleDraw);
}

TDZImage::~TDZImage() = default;

void TDZImage::DzHeadSet(TDzType ADzType, TAlphaColor ADzColor, float ADzWidth, TStrokeDash ADzDash) {
    DzHead.DzType = ADzType;
    DzHead.DzColor = ADzColor;
    DzHead.DzWidth = ADzWidth;
    DzHead.DzDash = ADzDash;
    DzHead.DzCap = FlatCapKinds.Contains(ADzType) ? TStrokeCap::Flat : TStrokeCap::Round;
}

void TDZImage::SetDzManager(TDzManager* AManager) {
    const bool changed = AManager != FDzManager;
    if (changed) {
        // A drag belongs to the history it started on; its release must not land in another one.
        isMouseDown = false;
        isTmpDraw = false;
        FIdleTimer.stop();
    }
    FDzManager = AManager;
    if (changed && AManager) LayersRender();
}

void TDZImage::Undo() {
    if (!FDzManager || !FDzManager->CanUndo()) return;
    FDzManager->Undo();
    LayersRender();
}

void TDZImage::Redo() {
    if (!FDzManager || !FDzManager->CanRedo()) return;
    FDzManager->Redo();
    LayersRender();
}

void TDZImage::EraseAll() {
    if (!FDzManager) return;
    FDzManager->Add(DzEraseAll);
    LayersRender();
}

void TDZImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The display bitmap is shown as it is, transparent pixels included: over the desktop they let
    // the monitor show through the translucent window.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect r = event->rect();
    painter.fillRect(r, Qt::transparent);
    const double ratio = ViewRatio();
    if (ratio == 1.0) {
        painter.drawImage(r.topLeft(), FBitmap, r);
        return;
    }
    // The bitmap's device pixels land one to one on the window's: the target is their own
    // rectangle in logical units, which the painter scales straight back.
    const QRect d =
        QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect() &
        FBitmap.rect();
    painter.drawImage(QRectF(d.x() / ratio, d.y() / ratio, d.width() / ratio, d.height() / ratio), FBitmap,
                      QRectF(d));
}

QSize TDZImage::ViewSize() const {
    const double ratio = ViewRatio();
    return {qRound(width() * ratio), qRound(height() * ratio)};
}

float TDZImage::WidthScale() const {
    return FDzMode == pmPict ? 1.0f : static_cast<float>(ViewRatio());
}

bool TDZImage::eventFilter(QObject* watched, QEvent* event) {
    // The surface fills its parent and follows its size.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    return QWidget::eventFilter(watched, event);
}

void TDZImage::keyPressEvent(QKeyEvent* event) {
    QApplication::beep();
    // The key still reaches the window, whose shortcuts may want it.
    event->ignore();
}

void TDZImage::leaveEvent(QEvent* event) {
    DzCursorState.isLeave = true;
    QWidget::leaveEvent(event);
}

void TDZImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SurfaceResize();
}

void TDZImage::ShowRect(const QRect& r) {
    if (r.isEmpty()) return;
    const double ratio = ViewRatio();
    if (ratio == 1.0)
        update(r);
    else
        update(QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect());
}
