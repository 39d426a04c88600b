// The dialog's controls while it is open: which stocked-pen controls a kind leaves usable, what the
// previews draw, the eraser label, the monitor list and the colour dialog behind a colour box.
#include "SetupDialogFixture.h"

#include "TestUtil.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <set>

namespace {

// Opaque white: the preview background and the whiteboard colour in these tests.
constexpr std::uint32_t White = 0xFFFFFFFF;

TEST_F(SetupDialogTest, StockedPenKindDecidesWhichControlsApply) {
    struct Row {
        const char* item;
        bool color;
        bool width;
        bool dash;
    };
    // In this order, so that each row also shows the controls coming back after the one before.
    const Row rows[] = {
        {"Rainbow Pen", false, true, false},
        {"Laser Pointer", true, false, false},
        {"Pen", true, true, true},
        {"Rainbow Brush", false, true, false},
        {"Double Arrow Brush", true, true, true},
    };
    // Run applies the lambda to an open dialog, then closes it by Cancel or Save. It returns
    // whether a save happened.
    Run(
        [&](TFrmSetup& d) {
            for (const Row& row : rows) {
                SCOPED_TRACE(row.item);
                // findText gives -1 for an unknown item, which would clear the selection. The next
                // line's assertion stops the row in that case.
                d.SPKndBx[4]->setCurrentIndex(d.SPKndBx[4]->findText(QLatin1String(row.item)));
                ASSERT_EQ(d.SPKndBx[4]->currentText(), row.item);
                // Rainbow kinds take no colour, the laser pointer takes no width, and only the
                // plain pen and arrow brush take a dash.
                EXPECT_EQ(d.SPClrBx[4]->isEnabled(), row.color);
                EXPECT_EQ(d.SPTrkBr[4]->isEnabled(), row.width);
                EXPECT_EQ(d.SPCmbBx[4]->isEnabled(), row.dash);
            }
        },
        Cancel);
}

TEST_F(SetupDialogTest, RainbowStockedPenPreviewsInManyColoursAndIsSavedAsRainbow) {
    const bool saved = Run(
        [](TFrmSetup& d) {
            // The distinct colours of the rainbow table found fully covered on the centre row.
            auto rainbowColours = [&d] {
                // Only pixels exactly equal to a rainbow table entry count, so blended edge pixels
                // add nothing.
                std::set<std::uint32_t> found;
                const QImage& image = d.SPImage[3]->Bitmap();
                for (int x = 0; x < image.width(); ++x) {
                    const std::uint32_t c = PixelAt(image, x, image.height() / 2);
                    if (std::find(RainbowColors.begin(), RainbowColors.end(), c) != RainbowColors.end())
                        found.insert(c);
                }
                return found;
            };
            d.SPKndBx[3]->setCurrentIndex(d.SPKndBx[3]->findText(QStringLiteral("Pen")));
            // A plain pen previews in its own colour, so the pixel at (70, 20) on the stroke
            // matches, and no rainbow colour appears.
            d.SPClrBx[3]->SetColor(0xFF00A000);
            EXPECT_EQ(PixelAt(d.SPImage[3]->Bitmap(), 70, 20), 0xFF00A000u);
            EXPECT_TRUE(rainbowColours().empty());

            d.SPKndBx[3]->setCurrentIndex(d.SPKndBx[3]->findText(QStringLiteral("Rainbow Pen")));
            // Three distinct table colours are enough to tell a rainbow stroke from a
            // single-colour one.
            EXPECT_GE(rainbowColours().size(), 3u);
            // The box offers a colour for a later change of kind, not the rainbow marker value.
            EXPECT_EQ(d.SPClrBx[3]->Color(), 0xFF00A000u);
        },
        Save);
    ASSERT_TRUE(saved);
    EXPECT_EQ(SetupValues.StockPens[3].DzType, DzRbPen);
    // The stored colour is the rainbow marker value, although the box still shows green.
    EXPECT_EQ(SetupValues.StockPens[3].DzColor, 0xFF000001u);
    EXPECT_EQ(SavedValue("StockedPen", "Color3"), "FF000001");
}

TEST_F(SetupDialogTest, LaserPointerPreviewIsARingInThePenColour) {
    Run(
        [](TFrmSetup& d) {
            d.SPClrBx[5]->SetColor(0xFF0000FF);
            d.SPKndBx[5]->setCurrentIndex(d.SPKndBx[5]->findText(QStringLiteral("Laser Pointer")));
            const QImage& image = d.SPImage[5]->Bitmap();
            // Centre taken as width/2, height/2. The checks use 10 and -11 on either side, with
            // white at 0, 4, 16 and -17.
            const int cx = image.width() / 2;
            const int cy = image.height() / 2;
            // Radius 10, 4 wide: solid from 8 to 12 pixels out, white inside and beyond.
            for (auto [dx, dy] : {std::pair{10, 0}, {-11, 0}, {0, 10}, {0, -11}})
                EXPECT_EQ(PixelAt(image, cx + dx, cy + dy), 0xFF0000FFu) << dx << "," << dy;
            for (auto [dx, dy] : {std::pair{0, 0}, {4, 0}, {16, 0}, {-17, 0}})
                EXPECT_EQ(PixelAt(image, cx + dx, cy + dy), White) << dx << "," << dy;
        },
        Cancel);
}

TEST_F(SetupDialogTest, StockedPenPreviewDoesNotDependOnTheWidth) {
    SetupValues.StockPens[0] = {DzPen, 0xFF00A000, 1, TStrokeDash::Dash};
    SetupValues.StockPens[1] = {DzPen, 0xFF00A000, 60, TStrokeDash::Dash};
    // Widths 1 and 60 must give identical bitmaps: the stocked-pen preview shows kind, colour and
    // dash only.
    Run([](TFrmSetup& d) { EXPECT_EQ(d.SPImage[0]->Bitmap(), d.SPImage[1]->Bitmap()); }, Cancel);
}

TEST_F(SetupDialogTest, WidthPreviewIsADotOfThePenWidth) {
    // Diameter along the centre row, counting pixels at least half covered.
    const std::pair<double, int> cases[] = {{1, 2}, {3, 3}, {10, 10}, {25.5, 26}, {60, 60}};
    Run(
        [&](TFrmSetup& d) {
            for (auto [width, diameter] : cases) {
                SCOPED_TRACE(width);
                d.CTBar[2]->SetValue(width);
                const QImage& image = d.CTImage[2]->Bitmap();
                int covered = 0;
                for (int x = 0; x < image.width(); ++x)
                    covered += (PixelAt(image, x, image.height() / 2) >> 24) >= 128;
                // A tolerance of 1 allows for edge pixels, for example width 1 measuring 2.
                EXPECT_NEAR(covered, diameter, 1);
                const std::uint32_t centre = PixelAt(image, image.width() / 2, image.height() / 2);
                EXPECT_EQ(centre & 0x00FFFFFFu, 0u); // black
                EXPECT_GE(centre >> 24, 128u);
                // The corner stays fully transparent, zero in all channels, so the dot does not
                // fill the image.
                EXPECT_EQ(PixelAt(image, 0, 0), 0u); // the rest stays transparent
            }
        },
        Cancel);
}

TEST_F(SetupDialogTest, WhiteboardPreviewDrawsTheGridThatWillBeUsed) {
    struct Row {
        const char* name;
        double h;
        double v;
    };
    const Row rows[] = {
        {"no horizontal lines at 0", 0, 50},
        {"no vertical lines at 0", 40, 0},
        {"fractional intervals draw whole pixels", 12.7, 25.5},
    };
    Run(
        [&](TFrmSetup& d) {
            // The background is white and the lines are red, so a line pixel is exactly
            // 0xFFFF0000.
            d.CbClrWB0->SetColor(White);
            d.CbClrWB1->SetColor(0xFFFF0000);
            for (const Row& row : rows) {
                SCOPED_TRACE(row.name);
                d.CbTbWB0->SetValue(row.h);
                d.CbTbWB1->SetValue(row.v);
                const QImage& image = d.WBImage->Bitmap();
                // The intervals are truncated: 12.7 draws every 12 pixels and 25.5 every 25, while
                // 0 draws no lines.
                const int h = static_cast<int>(row.h);
                const int v = static_cast<int>(row.v);
                // Column 1 crosses every horizontal line. Row 0 is never a line, and for any y > 0
                // that is a multiple of h, column 1 must be red.
                for (int y = 0; y < image.height(); ++y)
                    ASSERT_EQ(PixelAt(image, 1, y) == 0xFFFF0000u, h > 0 && y > 0 && y % h == 0)
                        << "row " << y;
                // Row 1 crosses every vertical line, with the same rule applied to columns.
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(PixelAt(image, x, 1) == 0xFFFF0000u, v > 0 && x > 0 && x % v == 0)
                        << "column " << x;
            }
        },
        Cancel);
}

TEST_F(SetupDialogTest, EraserLabelShowsTheRoundedSize) {
    // Halves go to the even neighbour here: 20.5 shows 20 and 21.5 shows 22.
    const std::pair<float, const char*> cases[] = {{20, "Size of Eraser :20"},
                                                   {20.5f, "Size of Eraser :20"},
                                                   {21.5f, "Size of Eraser :22"},
                                                   {1, "Size of Eraser :1"}};
    for (auto [size, text] : cases) {
        SCOPED_TRACE(text);
        SetupValues.EraserThickness = size;
        Run([&](TFrmSetup& d) { EXPECT_EQ(d.Label19->text(), text); }, Cancel);
    }
}

TEST_F(SetupDialogTest, FractionalEraserSizeSurvivesUntilTheSliderMoves) {
    SetupValues.EraserThickness = 20.5f;
    // Saving without touching the slider keeps 20.5, not the whole number the slider holds.
    ASSERT_TRUE(Run(nullptr, Save));
    EXPECT_EQ(SetupValues.EraserThickness, 20.5f);

    ASSERT_TRUE(Run(
        [](TFrmSetup& d) {
            // One step right moves the slider to 21. The label, SetupValues and EraserPen all
            // follow it on save.
            QTest::keyClick(d.TbEraserWidth, Qt::Key_Right);
            EXPECT_EQ(d.Label19->text(), "Size of Eraser :21");
        },
        Save));
    EXPECT_EQ(SetupValues.EraserThickness, 21);
    EXPECT_EQ(EraserPen.DzWidth, 21);
}

TEST_F(SetupDialogTest, MonitorListHasOneItemPerMonitor) {
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        MonitorCount = count;
        // Built directly rather than through Run. MonitorCount is set first because the list is
        // filled when the dialog is constructed.
        TFrmSetup dialog;
        ASSERT_EQ(dialog.CbCrMonitor->count(), count);
        for (int m = 0; m < count; ++m)
            EXPECT_EQ(dialog.CbCrMonitor->itemText(m), QStringLiteral("Monitor ") + QString::number(m + 1));
    }
}

TEST_F(SetupDialogTest, ColourBoxPicksAnOpaqueColourThroughTheColourDialog) {
    TFrmSetup& d = Dlg();
    bool sawDialog = false;
    // A zero-delay timer fires inside the modal loop that Click starts. Any other modal window is
    // closed so that the test cannot hang, and sawDialog then stays false.
    QTimer::singleShot(0, &d, [&] {
        auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!picker) {
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        sawDialog = true;
        EXPECT_FALSE(picker->testOption(QColorDialog::ShowAlphaChannel));
        // RGB (10, 20, 30) is 0x0A141E. With no alpha control, the box stores it as 0xFF0A141E.
        picker->setCurrentColor(QColor(10, 20, 30));
        picker->accept();
    });
    Click(d.CbColor[0]);
    ASSERT_TRUE(sawDialog);
    EXPECT_EQ(d.CbColor[0]->Color(), 0xFF0A141Eu);
}

} // namespace
