// The overlay on scaled displays (QT_SCALE_FACTOR 1.5 and 2) with two monitors, one left of the
// primary at a negative origin: monitors are counted in device pixels, the window in logical ones,
// the canvas, the input region and the strokes in device pixels again. Run in child processes,
// since the scale is fixed when the application starts.
#include "AppFixture.h"
#include "OverlayShape.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The offscreen platform's screens, in device pixels.
constexpr const char* ScreensJson =
    R"({"screens": [{"name": "LEFT", "x": -1200, "y": 0, "width": 1200, "height": 900},
                    {"name": "MAIN", "x": 0, "y": 0, "width": 1920, "height": 1080}]})";

} // namespace

TEST_F(AppTest, ScaledChild) {
    if (qEnvironmentVariableIsEmpty("HALVINE_SCALED_CHILD")) GTEST_SKIP() << "run by ScaledDisplays";
    const double s = QGuiApplication::primaryScreen()->devicePixelRatio();
    ASSERT_GT(s, 1.0);
    MonitorsEnum();
    ASSERT_EQ(MonitorCount, 2);
    const std::vector<TRect> device{{-1200, 0, 0, 900}, {0, 0, 1920, 1080}};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE("monitor " + std::to_string(m));
        const TRect& r = device[static_cast<size_t>(m)];
        EXPECT_EQ(MonitorRects[static_cast<size_t>(m)], r);
        SetupValues.CaptureMonitor = m;
        TFrmMain& f = Make();
        // The origin stays, the size is divided by the scale.
        const QRect logical(r.Left, r.Top, qRound(r.Width() / s), qRound(r.Height() / s));
        EXPECT_EQ(f.geometry(), logical);
        const QSize pixels(r.Width(), r.Height());
        EXPECT_EQ(f.DzImage->Bitmap().size(), pixels) << "the surface shows device pixels";
        EXPECT_EQ(f.DzImage->CanvasSize(), pixels) << "the desktop canvas has the monitor's resolution";
        EXPECT_TRUE(f.LayoutImage->rect().contains(f.GridLayoutMenu->geometry())) << "toolbar outside";
        EXPECT_EQ(f.ImgItem[10]->Bitmap().size(), QSize(60, 60)) << "the buttons' large pictures";

        // The input region: the monitor's device pixels, the menu button taking input where it is.
        const QImage shown = f.InputShapeShown();
        EXPECT_EQ(shown.size(), pixels);
        const QRect menu(f.ImgItem[10]->mapTo(&f, QPoint(0, 0)), f.ImgItem[10]->size());
        EXPECT_NE(qAlpha(shown.pixel(qRound(menu.center().x() * s), qRound(menu.center().y() * s))), 0);
        EXPECT_EQ(qAlpha(shown.pixel(pixels.width() / 2, pixels.height() / 2)), 0);

        // A stroke on the whiteboard lands at the pointer's device pixels with its width scaled.
        f.DzModeSet(2);
        Drag({100, 100}, {200, 100});
        ASSERT_EQ(Strokes(1), 1u);
        const TDzCommand& c = *f.DzMngs[1]->UndoList().back();
        EXPECT_FLOAT_EQ(c.DzHead.DzWidth, static_cast<float>(SetupValues.StockPens[0].DzWidth * s));
        EXPECT_NEAR(c.DzPoints.front().X, 100 * s, 1.0);
        EXPECT_NEAR(c.DzPoints.front().Y, 100 * s, 1.0);
        EXPECT_NEAR(c.DzPoints.back().X, 200 * s, 1.0);
        EXPECT_EQ(f.DzImage->CanvasSize(), pixels) << "the whiteboard too";
        // Shown one canvas pixel on one device pixel: the stroke's row in the window's own picture.
        const QImage window = f.grab().toImage();
        EXPECT_EQ(window.size(), pixels);
        EXPECT_EQ(window.pixel(qRound(150 * s), qRound(100 * s)), SetupValues.StockPens[0].DzColor);
        // The grid keeps its spacing in logical pixels, its lines one device pixel thin.
        const int line = qRound(SetupValues.WbHInterval * s);
        EXPECT_EQ(f.DzImage->SrcBitmap.pixel(5, line), SetupValues.WbLineColor);
        EXPECT_NE(f.DzImage->SrcBitmap.pixel(5, line + 1), SetupValues.WbLineColor);

        // A smaller window (a monitor change in the setup dialog) takes its toolbar along.
        f.resize(f.width() / 2, f.height() / 2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.LayoutImage->rect().contains(f.GridLayoutMenu->geometry())) << "toolbar left behind";
        EXPECT_EQ(f.GridLayoutMenu->geometry().right(), f.LayoutImage->rect().right());
    }
}

TEST(ScaledDisplays, GeometryAt150And200Percent) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ScreensJson);
    file.close();
    for (const char* scale : {"1.5", "2"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        env.insert(QStringLiteral("HALVINE_SCALED_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AppTest.ScaledChild")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << "scale " << scale << ": " << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}
