// Draws the program's 32x32 cursor pictures into PNG files. Run through draw_cursors.sh; the PNGs
// are committed, so building the program never needs this.
//
// Every picture is white with a black outline so it reads on dark and light backgrounds alike.
// The pen and marker pictures keep 33 fixed pixels opaque: the cursor set paints the ink colour
// into exactly those pixels, so they must stay where the tint expects them.
#include <cmath>
#include <cstdio>
#include <functional>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

namespace {

const QColor Ink(0, 0, 0);
const QColor Paper(255, 255, 255);

// The ink window of the pen and marker cursors: row, first column, last column.
constexpr int InkRows[][3] = {{6, 4, 5},  {7, 2, 5},  {8, 2, 6},  {9, 3, 6}, {10, 3, 7},
                              {11, 4, 7}, {12, 4, 8}, {13, 5, 7}, {14, 5, 5}};

QImage Blank() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Outlined(QPainter& p, const QPainterPath& path, const QColor& fill = Paper) {
    p.setPen(QPen(Ink, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(fill);
    // Overlapping parts (fingers over the palm, crossing arrows) join into one shape.
    QPainterPath joined = path;
    joined.setFillRule(Qt::WindingFill);
    p.drawPath(joined.simplified());
}

QPainterPath Polygon(const QPolygonF& points) {
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

// A double-headed arrow through (cx, cy) along the angle (degrees), reaching half its length
// either side of the centre.
QPainterPath DoubleArrow(double cx, double cy, double angle, double half) {
    const double shaft = 2.0, head = 5.0, headLength = 5.5;
    const QPolygonF local{{-half, 0},
                          {-half + headLength, -head},
                          {-half + headLength, -shaft},
                          {half - headLength, -shaft},
                          {half - headLength, -head},
                          {half, 0},
                          {half - headLength, head},
                          {half - headLength, shaft},
                          {-half + headLength, shaft},
                          {-half + headLength, head}};
    QTransform t;
    t.translate(cx, cy);
    t.rotate(angle);
    return Polygon(t.map(local));
}

// A small magnifier badge in the lower right corner: the zoom-zone variants of the resize cursors.
void ZoomBadge(QPainter& p) {
    QPainterPath handle;
    handle.addPolygon(QPolygonF{{27.0, 25.5}, {30.5, 29.0}, {29.0, 30.5}, {25.5, 27.0}});
    handle.closeSubpath();
    Outlined(p, handle, Ink);
    QPainterPath lens;
    lens.addEllipse(QPointF(24, 24), 4.5, 4.5);
    Outlined(p, lens);
    p.setPen(QPen(Ink, 1.2));
    p.drawLine(QPointF(21.8, 24), QPointF(26.2, 24));
    p.drawLine(QPointF(24, 21.8), QPointF(24, 26.2));
}

QImage Arrow() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Outlined(
        p, Polygon({{0.5, 0.5}, {0.5, 18.5}, {5, 14.5}, {8.2, 21.5}, {11, 20.3}, {7.9, 13.4}, {13.5, 13.4}}));
    return image;
}

// Pen and marker share the layout: tip at (0, 0), body running down and right at a steep angle,
// the ink window just behind the tip.
QImage Writer(double bodyHalfWidth, bool chisel, const std::function<QColor(int row)>& inkOfRow) {
    QImage image = Blank();
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF axis(1 / std::sqrt(5.0), 2 / std::sqrt(5.0));
        const QPointF across(axis.y(), -axis.x());
        auto at = [&](double along, double side) { return axis * along + across * side; };
        // Body from behind the ink window to the end of the picture.
        Outlined(p, Polygon({at(15.5, -bodyHalfWidth), at(15.5, bodyHalfWidth), at(34, bodyHalfWidth),
                             at(34, -bodyHalfWidth)}));
        // Grip ring.
        Outlined(p,
                 Polygon({at(19, -bodyHalfWidth), at(19, bodyHalfWidth), at(21.5, bodyHalfWidth),
                          at(21.5, -bodyHalfWidth)}),
                 QColor(150, 150, 150));
        // Nib: a point for the pen, a slanted chisel for the marker.
        const QPolygonF nib = chisel ? QPolygonF{at(0.3, -1.2), at(0.3, 1.8), at(7, 3.2), at(7, -2.6)}
                                     : QPolygonF{QPointF(0.5, 0.5), at(7, 2.6), at(7, -2.6)};
        Outlined(p, Polygon(nib), QColor(60, 60, 60));
    }
    // The ink window with a one-pixel black rim wherever it meets nothing.
    auto isInk = [](int x, int y) {
        for (const auto& r : InkRows)
            if (r[0] == y && x >= r[1] && x <= r[2]) return true;
        return false;
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (isInk(x, y)) {
                image.setPixelColor(x, y, inkOfRow(y));
                continue;
            }
            const bool touches = isInk(x - 1, y) || isInk(x + 1, y) || isInk(x, y - 1) || isInk(x, y + 1);
            if (touches && qAlpha(image.pixel(x, y)) < 128) image.setPixelColor(x, y, Ink);
        }
    return image;
}

QColor NeutralInk(int) {
    return QColor(90, 90, 90);
}

QColor RainbowInk(int row) {
    static const QColor stripes[] = {QColor(0xFF00FF), QColor(0xFF0000), QColor(0xFF6600), QColor(0xFFFF00),
                                     QColor(0x00FF00), QColor(0x0000FF), QColor(0x6666CC)};
    return stripes[(row - 6) * 7 / 9];
}

QImage Eraser() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The hot spot sits in the middle of the rubbing edge, at the top.
    Outlined(p, Polygon({{1.5, 0.5}, {16.5, 0.5}, {16.5, 8.5}, {1.5, 8.5}}), QColor(250, 190, 200));
    Outlined(p, Polygon({{1.5, 8.5}, {16.5, 8.5}, {16.5, 22.5}, {1.5, 22.5}}), QColor(70, 110, 200));
    p.setPen(QPen(Paper, 1.0));
    p.drawLine(QPointF(4, 12), QPointF(4, 19));
    return image;
}

QImage Lasso() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The loop, drawn white under black dashes so it shows everywhere.
    const QRectF loop(9.5, 9.5, 20, 13);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Paper, 3.0));
    p.drawEllipse(loop);
    p.setPen(QPen(Ink, 1.2, Qt::DashLine));
    p.drawEllipse(loop);
    // The rope from the loop to the point that selects.
    QPainterPath rope;
    rope.moveTo(1, 1);
    rope.cubicTo(3, 8, 6, 13, 11.5, 17);
    p.setPen(QPen(Paper, 3.0));
    p.drawPath(rope);
    p.setPen(QPen(Ink, 1.2));
    p.drawPath(rope);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(1.5, 1.5), 1.5, 1.5);
    return image;
}

QImage Hand(bool grabbing) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // Fingers: tops of index, middle, ring and little finger; the middle one carries the hot spot.
    const double fingerTops[] = {3.5, 1.0, 3.0, 7.0};
    const double fingerLefts[] = {9.0, 13.5, 18.0, 22.5};
    for (int i = 0; i < 4; ++i) {
        const double top = grabbing ? fingerTops[i] + 8.0 : fingerTops[i];
        hand.addRoundedRect(QRectF(fingerLefts[i], top, 4.0, 20.0 - top), 2.0, 2.0);
    }
    // Thumb.
    QTransform thumb;
    thumb.translate(9.5, 18.5);
    thumb.rotate(grabbing ? -70 : -45);
    QPainterPath thumbPath;
    thumbPath.addRoundedRect(QRectF(-2, -9, 4.5, 10), 2.0, 2.0);
    hand.addPath(thumb.map(thumbPath));
    hand.addRoundedRect(QRectF(8.0, 12.0, 18.5, 17.5), 5.0, 5.0);
    Outlined(p, hand);
    if (grabbing) {
        // Knuckle creases of the closed fingers.
        p.setPen(QPen(Ink, 1.0));
        for (double x : {13.0, 17.5, 22.0})
            p.drawLine(QPointF(x, 12.5), QPointF(x, 16.0));
    }
    return image;
}

QImage Resize(double angle, double cy = 11, bool zoom = false) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = (static_cast<int>(angle) % 90 == 0) ? 10.5 : 12.0;
    Outlined(p, DoubleArrow(11.5, cy + 0.5, angle, half));
    if (zoom) ZoomBadge(p);
    return image;
}

QImage MoveAll() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath both = DoubleArrow(11.5, 11.5, 0, 11);
    both.addPath(DoubleArrow(11.5, 11.5, 90, 11));
    Outlined(p, both);
    return image;
}

QImage Rotate() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(17.5, 14.5);
    const double r = 9.5;
    // An open circle around the hot spot with an arrow head at its end.
    QPainterPath arc;
    arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120);
    arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120, 280);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink, 4.5, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
    p.setPen(QPen(Paper, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
    const double end = qDegreesToRadians(120.0);
    const QPointF tip = c + QPointF(r * std::cos(end), -r * std::sin(end));
    const QPointF tangent(std::sin(end), std::cos(end)); // counter-clockwise travel, y down
    const QPointF normal(std::cos(end), -std::sin(end));
    Outlined(p, Polygon({tip + normal * 4.5, tip - normal * 4.5, tip - tangent * 5.0}));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(c - QPointF(0.5, 0.5), 1.3, 1.3);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const struct {
        const char* name;
        QImage image;
    } cursors[] = {
        {"CRARROW", Arrow()},
        {"CRPEN", Writer(3.5, false, NeutralInk)},
        {"CRMARKER", Writer(5.0, true, NeutralInk)},
        {"CRRBPEN", Writer(3.5, false, RainbowInk)},
        {"CRRBMARKER", Writer(5.0, true, RainbowInk)},
        {"CRERASER", Eraser()},
        {"CRLASSO", Lasso()},
        {"CRHAND0", Hand(false)},
        {"CRHAND1", Hand(true)},
        {"CRALL", MoveAll()},
        {"CRNWSE", Resize(45)},
        {"CRNESW", Resize(-45)},
        {"CREW", Resize(0)},
        {"CRNS", Resize(90)},
        {"BTNWSE", Resize(45, 11, true)},
        {"BTNESW", Resize(-45, 11, true)},
        {"BTEW", Resize(0, 12, true)},
        {"BTNS", Resize(90, 11, true)},
        {"CRROTATE", Rotate()},
    };
    for (const auto& c : cursors) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".png");
        if (!c.image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
