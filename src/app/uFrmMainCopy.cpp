// Copy to the clipboard: the canvas leaves the program the way a paste into an image editor or a
// chat expects it.
#include "uFrmMain.h"

#include "uDZImage.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void TFrmMain::AcCopyExecute() {
    // In pass-through the keys belong to the applications below, not to the canvas.
    if (DzMode == 0) return;
    const QImage canvas = DzImage->CanvasImage();
    if (canvas.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "PNG")) {
        ErrorShow(QStringLiteral("Cannot copy the canvas: it could not be made into a PNG picture."));
        return;
    }
    // The PNG bytes as made here, and the picture itself for programs that ask for another format.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(canvas);
    QGuiApplication::clipboard()->setMimeData(data);
}
