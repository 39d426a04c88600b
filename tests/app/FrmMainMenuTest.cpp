// Where the toolbar sits and in which order its buttons stand, for each corner, collapsed and
// expanded, with and without the margin.
#include "AppFixture.h"

namespace {

struct TLayoutCase {
    const char* name;
    int position;
    bool margin;
    bool expanded;
    int x, y, width;   // on an 800 x 600 monitor, 21 pixels of margin
    const char* order; // M mode, S switch, U menu, 0..9 the items
    const char* switchPicture;
};

QString OrderOf(const TFrmMain& f) {
    QString s;
    for (const TDZ3WebBtn* b : f.MenuOrder()) {
        if (b == f.ImgMode)
            s += 'M';
        else if (b == f.ImgSwitch)
            s += 'S';
        else if (b == f.ImgItem[10])
            s += 'U';
        else
            for (size_t i = 0; i < 10; ++i)
                if (b == f.ImgItem[i]) s += QChar('0' + static_cast<int>(i));
    }
    return s;
}

} // namespace

TEST_F(AppTest, ToolbarLayoutForEachCorner) {
    MonitorRects = {TRect{0, 0, 800, 600}};
    MonitorCount = 1;
    const std::vector<TLayoutCase> cases{
        {"right top collapsed (the defaults)", 1, false, false, 710, 0, 90, "MSU", "MTPREF30"},
        {"right top expanded", 1, false, true, 410, 0, 390, "M0123456789SU", "MTNEXT30"},
        {"left top collapsed", 0, false, false, 0, 0, 90, "USM", "MTNEXT30"},
        {"left top expanded with margin", 0, true, true, 0, 21, 390, "US0123456789M", "MTPREF30"},
        {"left bottom expanded with margin", 2, true, true, 0, 600 - 30 - 21, 390, "US0123456789M",
         "MTPREF30"},
        {"left bottom collapsed", 2, false, false, 0, 570, 90, "USM", "MTNEXT30"},
        {"right bottom collapsed with margin", 3, true, false, 710, 549, 90, "MSU", "MTPREF30"},
        {"right bottom expanded", 3, false, true, 410, 570, 390, "M0123456789SU", "MTNEXT30"},
        {"a corner made up in the file: the default corner", 7, false, false, 710, 0, 90, "MSU", "MTPREF30"},
    };
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetupValues.ToolbarPosition = c.position;
        SetupValues.ToolbarMargin = c.margin;
        SetupValues.ToolbarMarginH = 21;
        TFrmMain& f = Make();
        EXPECT_FALSE(f.isMenuMax) << "starts collapsed";
        if (c.expanded) f.ImgSwitchClick(f.ImgSwitch);
        EXPECT_EQ(f.GridLayoutMenu->geometry(), QRect(c.x, c.y, c.width, 30));
        EXPECT_EQ(OrderOf(f), c.order);
        EXPECT_EQ(f.ImgSwitch->Resname(), c.switchPicture);
        for (size_t i = 0; i < f.MenuOrder().size(); ++i) {
            const TDZ3WebBtn* b = f.MenuOrder()[i];
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->geometry(), QRect(static_cast<int>(i) * 30, 0, 30, 30));
        }
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(f.ImgItem[i]->isVisible(), c.expanded);
        // A window of another size (another monitor) keeps its toolbar in the same corner.
        f.resize(500, 400);
        QCoreApplication::processEvents();
        const int x = c.x == 0 ? 0 : 500 - c.width;
        const int y = c.y < 300 ? c.y : c.y - 200;
        EXPECT_EQ(f.GridLayoutMenu->geometry(), QRect(x, y, c.width, 30)) << "after a resize";
    }
}

TEST_F(AppTest, ToolbarSwitchAndCommandsFromTheMouse) {
    TFrmMain& f = Make();
    // Clicking the switch expands, clicking it again collapses.
    QTest::mouseClick(f.ImgSwitch, Qt::LeftButton, {}, {15, 15});
    EXPECT_TRUE(f.isMenuMax);
    EXPECT_EQ(f.GridLayoutMenu->width(), 390);
    QTest::mouseClick(f.ImgSwitch, Qt::LeftButton, {}, {15, 15});
    EXPECT_FALSE(f.isMenuMax);
    EXPECT_EQ(f.GridLayoutMenu->width(), 90);
    // The mode button toggles the mode.
    QTest::mouseClick(f.ImgMode, Qt::LeftButton, {}, {15, 15});
    EXPECT_EQ(f.DzMode, 1);
    // Each item carries its fixed command.
    const std::array<TTagCommand, 11> commands{fcColor, fcWidth, fcDash, fcKind, fcStock, fcErase,
                                               fcErAll, fcWBrd,  fcUNDO, fcREDO, fcMenu};
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(f.ImgItem[i]->Tag, commands[i]) << "item " << i;
}
