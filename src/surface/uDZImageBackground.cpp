// Backgrounds of the three canvases (whiteboard, picture, desktop capture), opening them, and
// saving the canvas to a file.
#include "uDZImage.h"

#include "DzError.h"
#include "Monitors.h"
#include "SetupStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

std::string FileText(const QString& fn) {
    return QDir::toNativeSeparators(fn).toStdString();
}

// The extension in lower case with its dot, or empty.
QString Extension(const QString& fn) {
    const QString suffix = QFileInfo(fn).suffix().toLower();
    return suffix.isEmpty() ? QString() : "." + suffix;
}

} // namespace

bool TDZImage::PictFileCheck(const QString& fn) {
    static const QStringList accepted{".png", ".jpeg", ".jpg", ".gif", ".bmp"};
    return accepted.contains(Extension(fn));
}

void TDZImage::Open(TDzMode ADzMode, const QString& fn) {
    // A new background changes the canvas under any drag: the drag is dropped.
    isMouseDown = false;
    isTmpDraw = false;
    FIdleTimer.stop();

    switch (ADzMode) {
    case pmWbrd:
        FDzMode = pmWbrd;
        WhiteboardDraw();
        break;
    case pmPict:
        // A missing file or another extension opens the whiteboard. A file that cannot be read
        // throws before anything changes: the previous mode, background and layers stay.
        if (QFileInfo::exists(fn) && PictFileCheck(fn)) {
            PictLoad(fn);
            FDzMode = pmPict;
        } else {
            FDzMode = pmWbrd;
            WhiteboardDraw();
        }
        break;
    case pmDesktop:
        FDzMode = pmDesktop;
        DesktopCapture();
        break;
    case pmNone:
        break;
    }
    BitmapCenter();
    if (FDzManager) LayersRender();
}

void TDZImage::WhiteboardDraw() {
    const int W = std::max(1, ViewSize().width());
    const int H = std::max(1, ViewSize().height());
    QImage board(W, H, QImage::Format_ARGB32_Premultiplied);
    board.fill(QColor::fromRgba(SetupValues.WbBackColor));
    {
        QPainter painter(&board);
        // Grid lines are one pixel wide and sit on whole pixel rows and columns.
        painter.setPen(QPen(QColor::fromRgba(SetupValues.WbLineColor), 1.0, Qt::SolidLine, Qt::FlatCap));
        // The spacing is in logical pixels, like the pen widths; the lines stay one device pixel.
        const int hi = qRound(SetupValues.WbHInterval * ViewRatio());
        const int vi = qRound(SetupValues.WbVInterval * ViewRatio());
        if (hi > 0)
            for (int i = 1; i <= H / hi; ++i)
                painter.drawLine(QPointF(0, i * hi), QPointF(W, i * hi));
        if (vi > 0)
            for (int i = 1; i <= W / vi; ++i)
                painter.drawLine(QPointF(i * vi, 0), QPointF(i * vi, H));
    }
    SrcBitmap = std::move(board);
    LayerSizeSet(W, H);
}

void TDZImage::PictLoad(const QString& fn) {
    QImageReader reader(fn);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > MaxCanvasPixels)
        throw EDzError("Cannot open " + FileText(fn) + ": the picture has " + std::to_string(size.width()) +
                       " x " + std::to_string(size.height()) +
                       " pixels, more than the 64 megapixels a canvas can hold.");
    // Our own limit above governs; Qt's default allocation limit would refuse some of the pictures
    // it lets through.
    reader.setAllocationLimit(static_cast<int>(MaxCanvasPixels * 4 / (1024 * 1024)) + 16);
    QImage picture = reader.read();
    if (picture.isNull())
        throw EDzError("Cannot open " + FileText(fn) + ": " + reader.errorString().toStdString() + ".");
    if (static_cast<qint64>(picture.width()) * picture.height() > MaxCanvasPixels)
        throw EDzError("Cannot open " + FileText(fn) + ": the picture has " +
                       std::to_string(picture.width()) + " x " + std::to_string(picture.height()) +
                       " pixels, more than the 64 megapixels a canvas can hold.");
    SrcBitmap = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    LayerSizeSet(SrcBitmap.width(), SrcBitmap.height());
}

void TDZImage::DesktopCapture() {
    QImage shot;
    MonitorCapture(SetupValues.CaptureMonitor, shot);
    if (shot.isNull()) {
        // No screen to copy (no display at all): an opaque black canvas of the view's size keeps
        // drawing possible.
        shot = QImage(std::max(1, ViewSize().width()), std::max(1, ViewSize().height()),
                      QImage::Format_ARGB32_Premultiplied);
        shot.fill(0xFF000000);
    }
    SrcBitmap = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    LayerSizeSet(SrcBitmap.width(), SrcBitmap.height());
}

void TDZImage::CaptureFile(const QString& fn) const {
    static const QStringList writable{".png", ".jpg", ".jpeg", ".bmp"};
    const QString ext = Extension(fn);
    if (!writable.contains(ext))
        throw EDzError(
            "Cannot save " + FileText(fn) + ": pictures are saved as .png, .jpg, .jpeg or .bmp, not as " +
            (ext.isEmpty() ? std::string("a file without an extension") : ext.toStdString()) + ".");
    if (SrcBitmap.isNull()) throw EDzError("Cannot save " + FileText(fn) + ": there is no canvas yet.");

    QImage canvas(SrcBitmap.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, SrcBitmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, PenBitmap);
        if (!SelectedList.empty()) painter.drawImage(0, 0, SelBitmap);
    }
    // Written beside the target and renamed over it, so a failed save never leaves a half file.
    QSaveFile file(fn);
    if (!file.open(QIODevice::WriteOnly))
        throw EDzError("Cannot save " + FileText(fn) + ": " + file.errorString().toStdString() + ".");
    QImageWriter writer(&file, ext.mid(1).toLatin1());
    if (!writer.write(canvas)) {
        file.cancelWriting();
        throw EDzError("Cannot save " + FileText(fn) + ": " + writer.errorString().toStdString() + ".");
    }
    if (!file.commit())
        throw EDzError("Cannot save " + FileText(fn) + ": " + file.errorString().toStdString() + ".");
}
