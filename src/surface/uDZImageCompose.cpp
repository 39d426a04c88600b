// Layers and composition: the full composition after every change of the history, and the partial
// one of a live preview frame.
#include "uDZImage.h"

#include "DzPixelRect.h"

#include <cmath>
#include <cstring>
#include <QPainter>

namespace {

constexpr QImage::Format LayerFormat = QImage::Format_ARGB32_Premultiplied;

// Gives Image the size and format of a layer, reallocating only when the size changes.
void EnsureLayer(QImage& Image, QSize Size) {
    if (Image.size() != Size || Image.format() != LayerFormat) Image = QImage(Size, LayerFormat);
}

// Copies the pixel words of Rows x Columns of R from Source to Target (both the same size).
void CopyRect(const QImage& Source, QImage& Target, const QRect& R) {
    const QRect r = R & Source.rect() & Target.rect();
    if (r.isEmpty()) return;
    const auto bytes = static_cast<size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(Target.scanLine(y) + r.left() * 4, Source.constScanLine(y) + r.left() * 4, bytes);
}

} // namespace

void TDZImage::LayerSizeSet(int AWidth, int AHeight) {
    const QSize s(AWidth, AHeight);
    for (QImage* layer : {&PenBitmap, &TmpBitmap, &SelBitmap, &Bitmap0}) {
        EnsureLayer(*layer, s);
        layer->fill(0);
    }
    FTmpUsed = QRegion();
    FBitmap0Composed = false;
    FSelArea = QRect();
    FShownValid = false;
    FPreviewTouched = QRegion();
    FBitmap0Part = false;
    FOrgInSync = false;
}

void TDZImage::PixelsCopy(const QImage& ASource, QImage& ATarget) {
    if (ASource.isNull()) {
        ATarget = QImage();
        return;
    }
    EnsureLayer(ATarget, ASource.size());
    if (ASource.bytesPerLine() == ATarget.bytesPerLine()) {
        std::memcpy(ATarget.bits(), ASource.constBits(), static_cast<size_t>(ASource.sizeInBytes()));
        return;
    }
    CopyRect(ASource, ATarget, ASource.rect());
}

void TDZImage::ClearRectPixels(QImage& ABitmap, const QRectF& R) {
    const int x0 = std::clamp(static_cast<int>(std::lround(R.left() + 1)), 0, ABitmap.width() - 1);
    const int x1 = std::clamp(static_cast<int>(std::lround(R.right() - 1)), 0, ABitmap.width() - 1);
    const int y0 = std::clamp(static_cast<int>(std::lround(R.top() + 1)), 0, ABitmap.height() - 1);
    const int y1 = std::clamp(static_cast<int>(std::lround(R.bottom() - 1)), 0, ABitmap.height() - 1);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y <= y1; ++y)
        std::memset(ABitmap.scanLine(y) + x0 * 4, 0, static_cast<size_t>(x1 - x0 + 1) * 4);
}

void TDZImage::LayersRender() {
    if (!FDzManager || PenBitmap.isNull()) return;
    const bool hadSelection = !SelectedList.empty();
    FDzManager->Execute(PenBitmap, SelectedList);
    std::vector<QRect> changed = FDzManager->ExecuteChanged();
    if (!SelectedList.empty())
        changed.push_back(SelLayerRender());
    else if (hadSelection)
        changed.push_back(FSelArea); // the selection leaves the picture
    if (!ComposeChanged(changed)) {
        FBitmap0Composed = false;
        BitmapUpdate();
    }
}

bool TDZImage::ComposeChanged(const std::vector<QRect>& AChanged) {
    if (!FShownValid || isMouseDown || SrcBitmap.isNull() || PenBitmap.size() != SrcBitmap.size())
        return false;
    const TShownView now{DzZoom, DzOffset, FBitmap.size(), SrcBitmap.size(), FDzMode, SrcBitmap.cacheKey()};
    if (!(now == FShown)) return false;
    const bool withSel = !SelectedList.empty();
    if (withSel && SelFrameWidth(DzZoom) != FSelFrameWidth) return false;
    const bool atOne = IsDesktopAtOne();
    // Away from the desktop at zoom 1 only a view at zoom 1 and a whole-pixel offset is composed in
    // part: there the scaled draw is a plain copy, pixel for pixel.
    QPoint shift;
    if (atOne) {
        if (FBitmap.size() != PenBitmap.size()) return false;
    } else {
        if (DzZoom != 1.0f || DzOffset.X != std::floor(DzOffset.X) || DzOffset.Y != std::floor(DzOffset.Y) ||
            std::abs(DzOffset.X) > 1e6f || std::abs(DzOffset.Y) > 1e6f || !FBitmap0Part)
            return false;
        shift = QPoint(static_cast<int>(DzOffset.X), static_cast<int>(DzOffset.Y));
    }

    QRegion area = FPreviewTouched;
    for (const QRect& r : AChanged)
        area |= r;
    area &= SrcBitmap.rect();
    FPreviewTouched = QRegion();
    QRegion shown;
    if (atOne) {
        // The very steps of the whole composition, over the area only.
        for (const QRect& r : area)
            CopyRect(PenBitmap, FBitmap, r);
        if (withSel) {
            QPainter painter(&FBitmap);
            for (const QRect& r : area)
                painter.drawImage(r.topLeft(), SelBitmap, r);
        }
        shown = area;
        FBitmap0Composed = false;
    } else {
        for (const QRect& r : area)
            CopyRect(SrcBitmap, Bitmap0, r);
        {
            QPainter painter(&Bitmap0);
            for (const QRect& r : area) {
                painter.drawImage(r.topLeft(), PenBitmap, r);
                if (withSel) painter.drawImage(r.topLeft(), SelBitmap, r);
            }
        }
        FBitmap0Composed = true;
        QPainter painter(&FBitmap);
        for (const QRect& r : area) {
            const QRect v = r.translated(shift) & FBitmap.rect();
            if (v.isEmpty()) continue;
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(v, QColor::fromRgba(0xFF000000));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(v.topLeft(), Bitmap0, v.translated(-shift));
            shown |= v;
        }
    }
    // The press snapshot follows, so the next press need not copy the whole display.
    if (FOrgInSync && OrgBitmap.size() == FBitmap.size())
        for (const QRect& v : shown)
            CopyRect(FBitmap, OrgBitmap, v);
    else
        FOrgInSync = false;
    for (const QRect& v : shown)
        ShowRect(v);
    return true;
}

void TDZImage::BitmapUpdate() {
    const QSize view = ViewSize();
    if (SrcBitmap.isNull()) {
        EnsureLayer(FBitmap, view);
        FBitmap.fill(0);
        update();
        return;
    }
    const bool withSel = !SelectedList.empty();
    // The selection frame keeps its width on screen: a zoom that needs it thicker or thinner draws
    // the selection layer again.
    if (withSel && SelFrameWidth(DzZoom) != FSelFrameWidth) {
        SelLayerRender();
        FBitmap0Composed = false;
    }
    if (IsDesktopAtOne()) {
        // The live desktop shows through the window: only the strokes are drawn, straight into the
        // display bitmap.
        PixelsCopy(PenBitmap, FBitmap);
        if (withSel) {
            QPainter painter(&FBitmap);
            painter.drawImage(0, 0, SelBitmap);
        }
    } else {
        if (!FBitmap0Composed) {
            PixelsCopy(SrcBitmap, Bitmap0);
            QPainter painter(&Bitmap0);
            painter.drawImage(0, 0, PenBitmap);
            if (withSel) painter.drawImage(0, 0, SelBitmap);
            FBitmap0Composed = true;
        }
        EnsureLayer(Bitmap1, view);
        const QRectF D(BitmapToView({0, 0}), BitmapToView({static_cast<float>(SrcBitmap.width()),
                                                           static_cast<float>(SrcBitmap.height())}));
        // Outside the desktop the uncovered view is black. A zoomed desktop capture covers the whole
        // view, so there the fill is needed only when it does not.
        if (FDzMode != pmDesktop || !D.contains(QRectF(Bitmap1.rect()))) Bitmap1.fill(0xFF000000);
        {
            QPainter painter(&Bitmap1);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(D, Bitmap0, QRectF(Bitmap0.rect()));
        }
        // Bitmap1 is rewritten whole by the next composition, so the two can trade places.
        std::swap(Bitmap1, FBitmap);
    }
    FShown = {DzZoom, DzOffset, FBitmap.size(), SrcBitmap.size(), FDzMode, SrcBitmap.cacheKey()};
    FShownValid = true;
    FPreviewTouched = QRegion();
    FBitmap0Part = !IsDesktopAtOne();
    FOrgInSync = false;
    update();
    if (isMouseDown && CrDzHead.DzType != DzViewMove) {
        // The view changed under a drag (a zoom or a resize): the snapshot the preview is laid on
        // is taken afresh and the next frame redraws the whole drag.
        PixelsCopy(FBitmap, OrgBitmap);
        FOrgInSync = true;
        FShownCount = 0;
        FShownRect = QRectF();
        FLastShapeArea = QRegion(Bitmap0.rect());
        isTmpDraw = true;
        if (!FIdleTimer.isActive()) FIdleTimer.start();
    }
}

void TDZImage::TmpCompose(const QRectF& A, const QRectF& B, double AOpacity) {
    if (B.isEmpty() || OrgBitmap.size() != FBitmap.size()) return;
    // D: the view pixels to recompose, one pixel wider on each side than B so that interpolated
    // edges are redone too; S: the canvas area they show.
    const QPointF tl = BitmapToView({static_cast<float>(B.left()), static_cast<float>(B.top())});
    const QPointF br = BitmapToView({static_cast<float>(B.right()), static_cast<float>(B.bottom())});
    const int dl = static_cast<int>(std::lround(tl.x())) - 1;
    const int dt = static_cast<int>(std::lround(tl.y())) - 1;
    const int dr = static_cast<int>(std::lround(br.x())) + 1;
    const int db = static_cast<int>(std::lround(br.y())) + 1;
    const QRect D = QRect(QPoint(dl, dt), QPoint(dr - 1, db - 1)) & FBitmap.rect();
    if (D.isEmpty()) return;
    const TPointF s0 = ViewToBitmap(D.topLeft());
    const TPointF s1 = ViewToBitmap(QPointF(D.left() + D.width(), D.top() + D.height()));
    const QRectF S(QPointF(s0.X, s0.Y), QPointF(s1.X, s1.Y));

    // Bitmap0 is recomposed only over S, with a margin of one canvas pixel that the interpolation
    // of the scaled draw may sample.
    const QRect S0 = Covering(S).adjusted(-1, -1, 1, 1) & Bitmap0.rect();
    const bool atOne = IsDesktopAtOne();
    FBitmap0Composed = false;
    {
        QPainter painter(&Bitmap0);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (atOne)
            painter.fillRect(S0, Qt::transparent);
        else
            painter.drawImage(S0.topLeft(), SrcBitmap, S0);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(S0.topLeft(), PenBitmap, S0);
        const QRect a = Covering(A) & S0;
        if (!a.isEmpty()) {
            painter.setOpacity(AOpacity);
            painter.drawImage(a.topLeft(), TmpBitmap, a);
        }
    }

    // Bitmap1 is the press snapshot over D. Everything outside D already shows what it should: a
    // growing stroke only adds, and a shape frame also recomposes the area of the frame before.
    EnsureLayer(Bitmap1, FBitmap.size());
    CopyRect(OrgBitmap, Bitmap1, D);
    {
        QPainter painter(&Bitmap1);
        if (atOne) {
            // Strokes in the snapshot are replaced, not drawn twice over themselves, so a marker
            // crossed by the new stroke keeps its own opacity. The clear keeps a one-pixel inner
            // margin, so it is given S widened by one pixel on the top left.
            ClearRectPixels(Bitmap1, QRectF(D).adjusted(-1, -1, 0, 0));
            painter.drawImage(D.topLeft(), Bitmap0, D);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(D), Bitmap0, S);
        }
    }
    CopyRect(Bitmap1, FBitmap, D);
    // Both the display and Bitmap0 now hold the preview there, until the next composition. In the
    // display's pixels, which are the canvas's at zoom 1 less the offset.
    const QPoint shift =
        atOne ? QPoint()
              : QPoint(static_cast<int>(std::floor(DzOffset.X)), static_cast<int>(std::floor(DzOffset.Y)));
    FPreviewTouched |= QRegion(S0) | QRegion(D.translated(-shift).adjusted(-1, -1, 1, 1));
    ShowRect(D);
}
