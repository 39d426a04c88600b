// The real program on a real X server: new grid intervals chosen in the setup dialog, opened from
// the menu palette, are written to "Setup.ini" and drawn by the whiteboard.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr QRgb White = 0xFFFFFFFF; // the whiteboard
constexpr QRgb Blue = 0xFF0000FF;  // its grid lines
constexpr QRgb Panel = 0xFF666666; // the palettes' panel

const QString Ini =
    QStringLiteral("[Whiteboard]\nBackColor=FFFFFFFF\nLineColor=FF0000FF\nHInterval=40\nVInterval=40\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=0\n");

// Places in the 1000 x 600 setup dialog, from its top left corner.
constexpr QPoint WhiteboardPage(96, 100 + 4 * 50 + 25);
constexpr QPoint HIntervalBox(193 + 16 + 2 * 160 + 64, 70 + 40 + 11);
constexpr QPoint VIntervalBox(193 + 16 + 3 * 160 + 64, 70 + 40 + 11);
constexpr QPoint SaveSetup(736 + 60, 550 + 16 + 11);

constexpr QPoint DetailedPage(96, 100 + 5 * 50 + 25);
constexpr QPoint MonitorBox(193 + 224 + 80, 70 + 12 + 3 * 58 + 12);

// The value of key in section of an INI text, or an empty string.
QString IniValue(const QString& text, const QString& section, const QString& key) {
    const QRegularExpression re(
        QStringLiteral("\\[%1\\][^\\[]*\\n%2=([^\\r\\n]*)")
            .arg(QRegularExpression::escape(section), QRegularExpression::escape(key)));
    return re.match(text).captured(1).trimmed();
}

// Replaces the number in a spin box of the dialog by typing.
void TypeInto(QPoint box, const QString& number) {
    XClick(box);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Xdo({QStringLiteral("type"), number});
    Xdo({QStringLiteral("key"), QStringLiteral("Tab")});
}

} // namespace

TEST(SetupE2E, GridIntervalsChosenInTheSetupDialogAreSavedAndDrawn) {
    REQUIRE_X11();
    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";

    XClick(TopRight::Menu());
    ASSERT_TRUE(WaitForPixel(MenuPalette::PanelInside(), Panel)) << "no menu palette";
    XClick(MenuPalette::Tile(MenuPalette::SetupTile));
    ASSERT_TRUE(WaitFor([] { return WindowShown(QStringLiteral("Setup")); }, 10000)) << "no setup dialog";
    const QPoint dialog = WindowGeometry(QStringLiteral("Setup")).topLeft();

    XClick(dialog + WhiteboardPage);
    QTest::qWait(200);
    TypeInto(dialog + HIntervalBox, QStringLiteral("64"));
    TypeInto(dialog + VIntervalBox, QStringLiteral("50"));
    XClick(dialog + SaveSetup);
    ASSERT_TRUE(WaitFor([] { return !WindowShown(QStringLiteral("Setup")); })) << "the dialog stays open";

    QString saved;
    EXPECT_TRUE(WaitFor([&] {
        QFile file(overlay.IniPath());
        saved = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        return IniValue(saved, QStringLiteral("Whiteboard"), QStringLiteral("HInterval")) == "64";
    })) << saved.toStdString();
    EXPECT_EQ(IniValue(saved, QStringLiteral("Whiteboard"), QStringLiteral("VInterval")), "50");

    XClick(TopRight::SwitchCollapsed());
    QTest::qWait(100);
    XClick(TopRight::ExpandedItem(7)); // whiteboard
    // The dialog's shadow fades out over half a second.
    ASSERT_TRUE(WaitForPixel({710, 710}, White, true, 5000, 10)) << "no whiteboard";
    // Horizontal lines every 64 pixels and vertical ones every 50; none left at the old 40.
    struct TSpot {
        QPoint p;
        QRgb colour;
        const char* what;
    };
    const std::vector<TSpot> spots{
        {{110, 64}, Blue, "horizontal line at 64"},     {{110, 128}, Blue, "horizontal line at 128"},
        {{50, 110}, Blue, "vertical line at 50"},       {{100, 110}, Blue, "vertical line at 100"},
        {{110, 40}, White, "no horizontal line at 40"}, {{40, 110}, White, "no vertical line at 40"},
        {{110, 80}, White, "no horizontal line at 80"}, {{80, 110}, White, "no vertical line at 80"},
    };
    const QImage shot = Screenshot();
    for (const TSpot& s : spots)
        EXPECT_TRUE(PixelNear(shot, s.p, s.colour, 10)) << s.what;
}

// Another monitor chosen in the setup dialog: the overlay moves onto it, a smaller one, and takes
// its toolbar along, so the mode button is still under the pointer in the new top right corner.
TEST(SetupE2E, MonitorChosenInTheSetupDialogTakesTheToolbarAlong) {
    REQUIRE_X11();
    const QRect left(0, 0, 1280, 1080), right(1280, 0, 640, 1080);
    TMonitors monitors;
    ASSERT_TRUE(monitors.Add(QStringLiteral("HLEFT"), left));
    ASSERT_TRUE(monitors.Add(QStringLiteral("HRIGHT"), right));
    TOverlayProcess overlay(QStringLiteral("[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\n"
                                           "ModeKey=0\nRecRect=1\n"));
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    ASSERT_TRUE(WaitFor([&] { return overlay.Geometry() == left; }));

    XClick(TopRight::Menu(left));
    ASSERT_TRUE(WaitForPixel(MenuPalette::PanelInside(left), Panel)) << "no menu palette";
    XClick(MenuPalette::Tile(MenuPalette::SetupTile, left));
    ASSERT_TRUE(WaitFor([] { return WindowShown(QStringLiteral("Setup")); }, 10000)) << "no setup dialog";
    const QPoint dialog = WindowGeometry(QStringLiteral("Setup")).topLeft();
    XClick(dialog + DetailedPage);
    QTest::qWait(200);
    XClick(dialog + MonitorBox);
    QTest::qWait(300);
    Xdo({QStringLiteral("key"), QStringLiteral("Down")});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QTest::qWait(200);
    XClick(dialog + SaveSetup);
    ASSERT_TRUE(WaitFor([] { return !WindowShown(QStringLiteral("Setup")); })) << "the dialog stays open";

    EXPECT_TRUE(WaitFor([&] { return overlay.Geometry() == right; })) << "the overlay did not move";
    // The shadow of the dialog fades out first.
    QTest::qWait(700);
    XClick(TopRight::ModeCollapsed(right));
    EXPECT_TRUE(WaitForPixel({right.center().x(), 1}, 0xFFDC143C)) << "the mode button is out of reach";
}
