// The canvas saved as SVG and PDF and drawn back (QtSvg; pdftoppm from poppler) looks like the PNG
// of the same canvas, and crossing markers lie in one translucent layer, as on screen.
#include "SurfaceFixture.h"

#include <functional>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace {

TDzHead Head(TDzType k, TAlphaColor c, float w) {
    TDzHead h;
    h.DzType = k;
    h.DzColor = c;
    h.DzWidth = w;
    h.DzCap = FlatCapKinds.Contains(k) ? TStrokeCap::Flat : TStrokeCap::Round;
    return h;
}

// Pixels of a that no pixel of b within one pixel comes near, outside skip: what antialiasing, which
// each renderer does its own way along an edge (seen up to 80 apart), does not explain. A stroke
// missing, moved or of another colour gives whole rows of them.
int BadPixels(const QImage& a, const QImage& b, const std::function<bool(int, int)>& skip = {}) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size()) return -1;
    auto diff = [](QRgb p, QRgb q) {
        return std::max(
            {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    };
    int bad = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            if (skip && skip(i, j)) continue;
            int best = 255;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di)
                    if (y.rect().contains(i + di, j + dj))
                        best = std::min(best, diff(x.pixel(i, j), y.pixel(i + di, j + dj)));
            if (best > 96) ++bad;
        }
    return bad;
}

} // namespace

class SurfaceVectorTest : public SurfaceTest {
protected:
    // A whiteboard with pens, an arrow and two yellow markers crossing at (200, 150), the arrow
    // selected.
    void Scene(bool withSelection) {
        SetupValues.WbBackColor = 0xFFFFFFFF;
        SetupValues.WbHInterval = 0;
        SetupValues.WbVInterval = 0;
        Make(400, 300);
        TDzManager& m = *History;
        m.Add(Head(DzPen, 0xFFFF0000, 6), {{20, 40}, {200, 60}, {380, 40}}, false);
        m.Add(Head(DzMarker, 0xFFFFD000, 30), {{100, 150}, {300, 150}}, false);
        m.Add(Head(DzMarker, 0xFFFFD000, 30), {{200, 60}, {200, 260}}, false);
        m.Add(Head(DzSArPen, 0xFF0000FF, 4), {{40, 260}, {160, 220}}, false);
        if (withSelection) m.AddSelect(DzSelect, {IdToPoint(3)});
        Surface->SetDzManager(nullptr);
        Surface->SetDzManager(History.get());
    }
    QImage Png() const { return Surface->CanvasImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST_F(SurfaceVectorTest, PdfLooksLikeThePngAndMarkersDoNotDarken) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    for (bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "with a selection" : "without");
        Scene(selection);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("canvas.pdf"));
        Surface->CaptureFile(pdf);
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {"-r", "72", "-png", "-singlefile", pdf, dir.filePath("back")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QImage back(dir.filePath(QStringLiteral("back.png")));
        ASSERT_EQ(back.size(), QSize(400, 300));
        // The selection frame is a one-pixel dashed line: Qt spreads it over two pixels where
        // poppler gives one; those pixels are left out.
        const QRectF f(Surface->DzManager()->SelectedRect().Left, Surface->DzManager()->SelectedRect().Top,
                       Surface->DzManager()->SelectedRect().Right - Surface->DzManager()->SelectedRect().Left,
                       Surface->DzManager()->SelectedRect().Bottom -
                           Surface->DzManager()->SelectedRect().Top);
        auto onFrame = [&](int x, int y) {
            if (!selection) return false;
            const bool nearX = std::abs(x - f.left()) <= 2 || std::abs(x - f.right()) <= 2;
            const bool nearY = std::abs(y - f.top()) <= 2 || std::abs(y - f.bottom()) <= 2;
            return (nearX && y >= f.top() - 2 && y <= f.bottom() + 2) ||
                   (nearY && x >= f.left() - 2 && x <= f.right() + 2);
        };
        EXPECT_LT(BadPixels(back, Png(), onFrame), 50) << "more than antialiasing differs";
        const QRgb crossing = back.pixel(200, 150), single = back.pixel(130, 150);
        EXPECT_LE(std::abs(qBlue(crossing) - qBlue(single)), 3) << "the crossing is darker";
        EXPECT_LE(std::abs(qRed(crossing) - qRed(single)), 3);
    }
}

TEST_F(SurfaceVectorTest, SvgLooksLikeThePngWithMarkersInOneTranslucentGroup) {
    Scene(true);
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("canvas.svg"));
    Surface->CaptureFile(fn);
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray svg = f.readAll();
    EXPECT_TRUE(svg.contains("<image")) << "the background is a picture";
    EXPECT_TRUE(svg.contains("<path") || svg.contains("<polyline")) << "strokes are paths";
    // Both markers lie in the one group of marker opacity: a viewer lays the group as a whole, so
    // the crossing is no darker than one marker. No path carries an opacity of its own.
    EXPECT_EQ(svg.count("opacity=\"0.5\""), 1);
    EXPECT_FALSE(svg.contains("stroke-opacity=\"0.5\"") || svg.contains("fill-opacity=\"0.5\""));
    const qsizetype group = svg.indexOf("<g opacity=\"0.5\">");
    const qsizetype groupEnd = svg.indexOf("</g>\n<g", group);
    ASSERT_GE(group, 0);
    EXPECT_EQ(svg.mid(group, groupEnd - group).count("#ffd000"), 2) << "both markers in the group";

    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage back(400, 300, QImage::Format_ARGB32);
    back.fill(0);
    QPainter painter(&back);
    renderer.render(&painter);
    painter.end();
    // QtSvg lays a group's opacity on each of its elements, which darkens the crossing; a browser
    // does not. Away from it the picture is the PNG's.
    EXPECT_LT(BadPixels(back, Png(), [](int x, int y) { return QRect(180, 130, 41, 41).contains(x, y); }),
              50);
}
