// Draws every compiled-in picture of the program from the glyph drawings in glyphs/ and the app
// icon, at 1x ("NAME.png") and 2x ("NAME@2x.png"):
//   - toolbar buttons, 30 x 30, in three states: a disc with a dark edge and a white ring, filled
//     translucent grey (D, normal), khaki (H, hovered) or pale yellow (C, pressed), with the glyph
//     in white outlined in black so it reads on any background;
//   - palette tile pictures, 60 x 60: the glyph in white on transparency, the tile adds colour;
//   - the check marks of the current-choice swatches, the splash, the about-box art and icon.
// Every glyph is drawn on a 24-unit grid and rendered from its vector form at each size, so the
// large pictures are as sharp as the small ones.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <stdexcept>

namespace {

QString GlyphDir, SvgDir, OutDir;

// The stripe colours of the rainbow pen, in stripe order.
constexpr std::array<QRgb, 7> Rainbow{0xFFFF00FF, 0xFFFF0000, 0xFFFF6600, 0xFFFFFF00,
                                      0xFF00FF00, 0xFF0000FF, 0xFF6666CC};

struct TState {
    char Suffix;
    QColor Fill;
};
const std::array<TState, 3> States{{
    {'D', QColor(58, 62, 68, 150)},    // translucent grey: the desktop shows through
    {'H', QColor(189, 176, 112, 240)}, // khaki
    {'C', QColor(255, 243, 160, 250)}, // pale yellow
}};

QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage& image, const QString& name, int scale) {
    const QString file = OutDir + QLatin1Char('/') + name + (scale == 2 ? QStringLiteral("@2x") : QString()) +
                         QStringLiteral(".png");
    if (!image.save(file)) throw std::runtime_error("cannot write " + file.toStdString());
}

QImage RenderSvg(const QString& file, QSizeF size, QRectF box) {
    QSvgRenderer svg(file);
    if (!svg.isValid()) throw std::runtime_error("cannot read " + file.toStdString());
    QImage image = Blank(qRound(size.width()), qRound(size.height()));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, box);
    return image;
}

QImage Glyph(const QString& name, int side, QRectF box) {
    return RenderSvg(GlyphDir + QLatin1Char('/') + name + QStringLiteral(".svg"), QSizeF(side, side), box);
}

// The glyph's shape grown by radius pixels, in black: the outline that keeps a white glyph
// readable on the pale pressed disc.
QImage Outline(const QImage& glyph, double radius) {
    QImage out = Blank(glyph.width(), glyph.height());
    const int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < glyph.height(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
            double best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= glyph.height()) continue;
                const auto* src = reinterpret_cast<const QRgb*>(glyph.constScanLine(yy));
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = x + dx;
                    if (xx < 0 || xx >= glyph.width()) continue;
                    // Soft edge: full weight inside the radius, fading over the last pixel.
                    const double w = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
                    best = std::max(best, w * qAlpha(src[xx]) / 255.0);
                }
            }
            const int a = qRound(best * 235);
            dst[x] = qRgba(0, 0, 0, a);
        }
    }
    return out;
}

// The round button face of one state, s pixels per nominal pixel.
QImage Disc(const TState& state, int s, bool rainbow) {
    const double c = 15 * s;
    QImage image = Blank(30 * s, 30 * s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    auto ring = [&](double outer, double inner, const QColor& color) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(QPointF(c, c), outer, outer);
        path.addEllipse(QPointF(c, c), inner, inner);
        p.fillPath(path, color);
    };
    ring(14.6 * s, 13.6 * s, QColor(24, 26, 30, 220)); // dark edge
    ring(13.6 * s, 12.1 * s, QColor(255, 255, 255, 245));
    ring(12.1 * s, 11.6 * s, QColor(24, 26, 30, 110)); // a hairline inside the ring
    p.setBrush(state.Fill);
    p.drawEllipse(QPointF(c, c), 11.6 * s, 11.6 * s);
    if (rainbow) {
        // Diagonal bands inside the inner circle; the state colour stays visible around them.
        QPainterPath clip;
        clip.addEllipse(QPointF(c, c), 9.6 * s, 9.6 * s);
        p.setClipPath(clip);
        // Seven bands of equal width across the clip circle, diagonal like the rainbow tiles.
        const double r = 9.6 * s;
        const double width = 2 * r / 7;
        for (int i = 0; i < 7; ++i) {
            p.setPen(QPen(QColor::fromRgba(Rainbow[static_cast<std::size_t>((i + 4) % 7)]), width * 1.08,
                          Qt::SolidLine, Qt::FlatCap));
            // Centre line x + y = k, stepping across the circle's diagonal extent.
            const double k = 2 * c + (-r + (i + 0.5) * width) * std::sqrt(2.0);
            p.drawLine(QPointF(k - 2 * c, 2 * c), QPointF(2 * c, k - 2 * c));
        }
        p.setClipping(false);
    }
    return image;
}

void WebButton(const QString& base, const QString& glyph) {
    for (int s : {1, 2}) {
        QImage face;
        if (!glyph.isEmpty()) face = Glyph(glyph, 30 * s, QRectF(7 * s, 7 * s, 16 * s, 16 * s));
        for (const TState& state : States) {
            QImage image = Disc(state, s, base == QStringLiteral("MTRBOW30"));
            if (!face.isNull()) {
                QPainter p(&image);
                p.drawImage(0, 0, Outline(face, 1.1 * s));
                p.drawImage(0, 0, face);
            }
            Save(image, base + QLatin1Char(state.Suffix), s);
        }
    }
}

// A palette tile picture: the glyph in the middle of the upper part, clear of the caption.
void Tile(const QString& base, const QString& glyph) {
    for (int s : {1, 2})
        Save(Glyph(glyph, 60 * s, QRectF(16 * s, 9 * s, 28 * s, 28 * s)), base, s);
}

void Check(const QString& base, int side) {
    for (int s : {1, 2}) {
        const double u = side * s / 60.0; // drawn on a 60-unit grid
        QImage image = Blank(side * s, side * s);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 6.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(17 * u, 27 * u);
        tick.lineTo(26.5 * u, 36.5 * u);
        tick.lineTo(44 * u, 17 * u);
        p.drawPath(tick);
        Save(image, base, s);
    }
}

// A loose freehand squiggle in the spirit of the program, for backgrounds.
QPainterPath Squiggle(QPointF from, double w, double h, int turns) {
    QPainterPath path(from);
    for (int i = 0; i < turns; ++i) {
        const double x = from.x() + w * (i + 1) / turns;
        const double y = from.y() + ((i % 2) ? -h : h);
        path.quadTo(QPointF(x - w / turns / 2, y), QPointF(x, from.y() + ((i % 2) ? -h : h) / 3));
    }
    return path;
}

void Splash() {
    for (int s : {1, 2}) {
        QImage image(512 * s, 256 * s, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(s, s);
        QLinearGradient sky(0, 0, 512, 256);
        sky.setColorAt(0, QColor(0x1F, 0x3B, 0x57));
        sky.setColorAt(1, QColor(0x0E, 0x1C, 0x2B));
        p.fillRect(QRectF(0, 0, 512, 256), sky);
        // Strokes drawn across the splash, like annotations over a screen.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 233, 123, 70), 18, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(Squiggle(QPointF(200, 200), 290, 16, 5));
        p.setPen(QPen(QColor(255, 45, 17, 200), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(188, 70, 300, 92));
        QSvgRenderer icon(SvgDir + QStringLiteral("/DZ3ICON.svg"));
        if (!icon.isValid()) throw std::runtime_error("cannot read the app icon");
        icon.render(&p, QRectF(36, 64, 128, 128));
        QFont title(QStringLiteral("DejaVu Sans"));
        title.setBold(true);
        title.setPixelSize(34);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(QRectF(190, 70, 300, 60), Qt::AlignCenter, QStringLiteral("HALVINE"));
        QFont sub(QStringLiteral("DejaVu Sans"));
        sub.setPixelSize(24);
        p.setFont(sub);
        p.setPen(QColor(255, 233, 123));
        p.drawText(QRectF(190, 112, 300, 40), Qt::AlignCenter, QStringLiteral("Desktop"));
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor(200, 214, 229));
        p.drawText(QRectF(190, 214, 300, 24), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Draw over anything on your screen"));
        p.end();
        Save(image, QStringLiteral("DZ3SPLASH"), s);
    }
}

// The about box draws dark text over this, between a dark title band and a grey button band.
void Skin() {
    for (int s : {1, 2}) {
        QImage image(512 * s, 256 * s, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(s, s);
        QLinearGradient paper(0, 0, 0, 256);
        paper.setColorAt(0, QColor(0xF6, 0xF8, 0xFB));
        paper.setColorAt(1, QColor(0xDD, 0xE6, 0xEF));
        p.fillRect(QRectF(0, 0, 512, 256), paper);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x1B, 0xA1, 0xE2, 40), 14, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(Squiggle(QPointF(-10, 150), 540, 22, 6));
        p.setPen(QPen(QColor(0xFF, 0xE9, 0x7B, 90), 20, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(Squiggle(QPointF(30, 205), 470, 10, 4));
        p.setPen(QPen(QColor(0x1F, 0x3B, 0x57, 25), 1));
        for (int x = 16; x < 512; x += 32)
            p.drawLine(QPointF(x, 64), QPointF(x, 216));
        for (int y = 80; y < 216; y += 32)
            p.drawLine(QPointF(0, y), QPointF(512, y));
        p.end();
        Save(image, QStringLiteral("DZ3SKIN"), s);
    }
}

void Icon64() {
    for (int s : {1, 2})
        Save(RenderSvg(SvgDir + QStringLiteral("/DZ3ICON.svg"), QSizeF(64 * s, 64 * s),
                       QRectF(0, 0, 64 * s, 64 * s)),
             QStringLiteral("DZ3ICON64"), s);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need a GUI application
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <glyph folder> <svg folder> <output folder>\n", argv[0]);
        return 2;
    }
    GlyphDir = QString::fromLocal8Bit(argv[1]);
    SvgDir = QString::fromLocal8Bit(argv[2]);
    OutDir = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(OutDir);
    try {
        // Toolbar buttons: picture base name and glyph (none for the plain and rainbow discs).
        const char* web[][2] = {
            {"MTDEF30", ""},
            {"MTRBOW30", ""},
            {"MTPEN30", "pen"},
            {"MTCURSOR30", "cursor"},
            {"MTNEXT30", "next"},
            {"MTPREF30", "pref"},
            {"MTPENS30", "pens"},
            {"MTMARKER30", "marker"},
            {"MTAR030", "ar0"},
            {"MTAR130", "ar1"},
            {"MTLINE30", "line"},
            {"MTRECT30", "rect"},
            {"MTOVAL30", "oval"},
            {"MTBRUSH30", "brush"},
            {"MTORDER30", "order"},
            {"MTPOINTER030", "pointer0"},
            {"MTPOINTER130", "pointer1"},
            {"MTERASER30", "eraser"},
            {"MTERASEALL30", "eraseall"},
            {"MTCENTER30", "center"},
            {"MTUNDO30", "undo"},
            {"MTREDO30", "redo"},
            {"MTWBRD30", "wbrd"},
            {"MTPICT30", "pict"},
            {"MTMENU30", "menu"},
        };
        for (const auto& w : web)
            WebButton(QString::fromLatin1(w[0]), QString::fromLatin1(w[1]));
        // Palette tiles: every command picture and every kind picture.
        const char* tiles[] = {"pens",   "pref",  "next",     "open",   "save",     "undo",     "redo",
                               "eraser", "zoom0", "zoom1",    "move",   "wbrd",     "select",   "lasso",
                               "sub",    "rot0",  "rot1",     "about",  "setup",    "play",     "temp",
                               "menu",   "close", "eraseall", "center", "pointer0", "pointer1", "pict",
                               "ar0",    "ar1",   "order",    "brush",  "marker",   "line",     "rect",
                               "oval",   "pen"};
        for (const char* t : tiles)
            Tile(QStringLiteral("MT") + QString::fromLatin1(t).toUpper(), QString::fromLatin1(t));
        Check(QStringLiteral("FBCHECKEDS"), 60);
        Check(QStringLiteral("FBCHECKEDL"), 90);
        Splash();
        Skin();
        Icon64();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "halvine_artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
