// The canvas leaving the real program: Ctrl+C puts it on the X clipboard as a PNG that another
// program (xclip) reads back equal to the canvas as the program saves it.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Ini =
    QStringLiteral("[StockedPen]\nType0=10\nColor0=FF00A0FF\nWidth0=30\nDash0=0\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=1\n"
                   "RecRect=1\n");

QByteArray ClipboardPng() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
    // The program answering the request needs no help from us, but our own windows keep answering
    // the X server while xclip waits.
    WaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

} // namespace

TEST(ExportE2E, CtrlCPutsTheCanvasOnTheClipboardAsPng) {
    REQUIRE_X11();
    QTemporaryDir dir;
    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown());
    HoldKey(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForPixel({960, 1}, 0xFFDC143C)) << "not drawing";
    // Two crossing markers: the picture has translucent ink over the desktop.
    XDrag({{400, 400}, {600, 450}, {800, 500}});
    XDrag({{400, 500}, {600, 450}, {800, 400}});
    QTest::qWait(300);
    Xdo({"key", "ctrl+c"});
    QByteArray png;
    ASSERT_TRUE(WaitFor([&] { return !(png = ClipboardPng()).isEmpty(); }, 10000))
        << "nothing on the clipboard";
    EXPECT_TRUE(png.startsWith("\x89PNG")) << "not PNG bytes";
    const QImage copied = QImage::fromData(png, "PNG");
    const QImage saved = SaveCanvas(dir.filePath(QStringLiteral("canvas.png")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(copied.size(), QSize(1920, 1080)) << "at canvas resolution";
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32), saved.convertToFormat(QImage::Format_ARGB32));
}
