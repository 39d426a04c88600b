// Pointer input: strokes recorded by a press, moves and a release; held tool keys; the point
// buffer; the live preview.
#include "SurfaceFixture.h"

#include <cmath>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

TEST_F(SurfaceTest, ClickWithoutMoveRecordsOnePointStrokeSmoothedIntoTwo) {
    struct Row {
        const char* name;
        bool smoothing;
        TPolygon expected;
    };
    const Row rows[] = {
        {"raw", false, {{50, 40}}},
        {"smoothed", true, {{50, 40}, {50.1f, 40}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(200, 100);
        SetupValues.Smoothing = row.smoothing;
        Surface->DzHeadSet(DzPen, 0xFF0000FF, 6, TStrokeDash::Solid);
        Press({50, 40});
        Release({50, 40});
        ASSERT_EQ(History->UndoList().size(), 1u);
        EXPECT_EQ(Last().DzHead.DzType, DzPen);
        EXPECT_EQ(Last().DzPoints, row.expected);
        // Only the smoothed click has a length to draw.
        if (row.smoothing) {
            EXPECT_EQ(Shown(50, 40), 0xFF0000FFu) << "the dot is shown once committed";
        }
    }
}

TEST_F(SurfaceTest, PointBufferGrowsByBlocksAndCommitsExactlyTheDrawnPoints) {
    Make(1200, 100);
    Press({0, 50});
    for (int x = 1; x < 1000; ++x)
        Move({x, 50});
    EXPECT_EQ(Surface->MCount, 1000);
    EXPECT_EQ(Surface->MPointsLength, 1000);
    Move({1000, 50}); // the 1001st point
    EXPECT_EQ(Surface->MCount, 1001);
    EXPECT_EQ(Surface->MPointsLength, 2000);
    EXPECT_EQ(Surface->MPoints.size(), 2000u);
    Move({1001, 50});
    Release({1001, 50});
    ASSERT_EQ(History->UndoList().size(), 1u);
    EXPECT_EQ(Last().DzPoints.size(), 1002u);
    EXPECT_EQ(Last().DzPoints[1001], (TPointF{1001, 50}));
}

TEST_F(SurfaceTest, AnyMouseButtonDraws) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(b);
        Make(200, 100);
        Drag(Line({10, 10}, {100, 10}, 9), 1, b);
        ASSERT_EQ(History->UndoList().size(), 1u);
        EXPECT_EQ(Last().DzPoints.size(), 10u);
        History->Undo();
    }
}

TEST_F(SurfaceTest, ASecondButtonDuringADragNeitherRestartsNorEndsIt) {
    Make(200, 100);
    Press({10, 10}, Qt::LeftButton);
    Move({20, 10});
    Press({30, 10}, Qt::RightButton);
    Move({40, 10});
    Release({40, 10}, Qt::RightButton);
    EXPECT_TRUE(Surface->isMouseDown);
    EXPECT_TRUE(History->UndoList().empty());
    Release({40, 10}, Qt::LeftButton);
    ASSERT_EQ(History->UndoList().size(), 1u);
    EXPECT_EQ(Last().DzPoints, (TPolygon{{10, 10}, {20, 10}, {40, 10}}));
}

TEST_F(SurfaceTest, StrokesAreRecordedInCanvasCoordinates) {
    Make(400, 200);
    Surface->ViewZoom0(); // zoom about the view centre
    const QPoint v(150, 80);
    const TPointF c = Surface->ViewToBitmap(v);
    Press(v);
    Release(v);
    ASSERT_EQ(History->UndoList().size(), 1u);
    EXPECT_FLOAT_EQ(Last().DzPoints[0].X, c.X);
    EXPECT_FLOAT_EQ(Last().DzPoints[0].Y, c.Y);
    EXPECT_NE(c.X, 150.0f);
}

TEST_F(SurfaceTest, WithoutHistoryPointerInputIsIgnored) {
    Make(200, 100);
    Surface->SetDzManager(nullptr);
    Drag(Line({10, 10}, {100, 10}, 9));
    EXPECT_FALSE(Surface->isMouseDown);
    Surface->SetDzManager(History.get());
    EXPECT_TRUE(History->UndoList().empty());
}

TEST_F(SurfaceTest, DetachingTheHistoryDropsTheDragInProgress) {
    Make(200, 100);
    Press({10, 10});
    Move({50, 10});
    Surface->SetDzManager(nullptr);
    TDzManager other;
    Surface->SetDzManager(&other);
    Release({50, 10});
    EXPECT_TRUE(History->UndoList().empty());
    EXPECT_TRUE(other.UndoList().empty());
}

TEST_F(SurfaceTest, StraightLineKindsRecordTheirTwoPointsWithTheirOwnKind) {
    for (TDzType kind : {DzLinePen, DzLSArPen, DzLBArPen, DzLineMarker, DzLSArMarker, DzLBArMarker}) {
        SCOPED_TRACE(int(kind));
        Make(200, 100);
        SetupValues.Smoothing = true;
        Surface->DzHeadSet(kind, 0xFF00FF00, 4, TStrokeDash::Solid);
        Drag({{10, 10}, {50, 50}, {120, 30}, {150, 60}});
        ASSERT_EQ(History->UndoList().size(), 1u);
        EXPECT_EQ(Last().DzHead.DzType, kind);
        EXPECT_EQ(Last().DzPoints, (TPolygon{{10, 10}, {150, 60}}));
    }
}

TEST_F(SurfaceTest, PressOutsideTheSelectionDropsItBeforeTheStroke) {
    Make(200, 100);
    Drag(Line({10, 10}, {60, 10}, 5));
    History->AddSelect(DzSelect, {IdToPoint(0)});
    Surface->SetDzManager(nullptr);
    Surface->SetDzManager(History.get()); // renders: the stroke is now selected
    ASSERT_FALSE(Surface->SelectedList.empty());
    Drag(Line({100, 80}, {150, 80}, 5));
    const auto& list = History->UndoList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2]->DzHead.DzType, DzSelectNone);
    EXPECT_EQ(list[3]->DzHead.DzType, DzPen);
    EXPECT_TRUE(Surface->SelectedList.empty());
}

// ---------------------------------------------------------------------------------------------
// Held tool keys
// ---------------------------------------------------------------------------------------------

TEST_F(SurfaceTest, HeldToolKeysChangeTheStrokeOfOnePress) {
    struct Row {
        const char* name;
        TDzType current;
        TAlphaColor colour;
        std::vector<int> keys;
        TDzType recorded;
        TAlphaColor recordedColour;
        float recordedWidth;
    };
    const std::vector<Row> rows = {
        {"Shift on a single-arrow pen draws its line",
         DzSArPen,
         0xFF112233,
         {0x10},
         DzLSArPen,
         0xFF112233,
         3},
        {"Shift with Z on a plain pen", DzPen, 0xFF112233, {0x10, 0x5A}, DzLSArPen, 0xFF112233, 3},
        {"Shift with X on a marker", DzMarker, 0xFF112233, {0x10, 0x58}, DzLBArMarker, 0xFF112233, 3},
        {"A on a rainbow marker gives a red marker",
         DzRbMarker,
         RainbowColor,
         {0x41},
         DzMarker,
         0xFFFF0000,
         3},
        {"S leaves a numbered pen alone (numbered by the history)",
         DzOrderPen,
         0xFF112233,
         {0x53},
         DzOrderPen,
         1,
         3},
        {"Q erases whatever the pen", DzBrushMarker, 0xFF112233, {0x51}, DzEraser, 0xFF112233, 33},
        {"C on a pen gives the rainbow", DzPen, 0xFF112233, {0x43}, DzRbPen, 0xFF112233, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(300, 200);
        SetupValues.EraserThickness = 33;
        Surface->DzHeadSet(row.current, row.colour, 3, TStrokeDash::Solid);
        for (int key : row.keys)
            KeyDown(key);
        Drag({{20, 20}, {60, 40}, {100, 60}});
        for (int key : row.keys)
            KeyUp(key);
        ASSERT_EQ(History->UndoList().size(), 1u);
        EXPECT_EQ(Last().DzHead.DzType, row.recorded);
        EXPECT_EQ(Last().DzHead.DzColor, row.recordedColour);
        EXPECT_EQ(Last().DzHead.DzWidth, row.recordedWidth);
        // The current pen itself is untouched.
        EXPECT_EQ(Surface->DzType(), row.current);
    }
}

TEST_F(SurfaceTest, SpacePansWhateverThePen) {
    for (TDzType kind : {DzPen, DzEraser, DzRectMarker, DzSelectLasso}) {
        SCOPED_TRACE(int(kind));
        Make(300, 200);
        Surface->DzHeadSet(kind, 0xFF000000, 3, TStrokeDash::Solid);
        KeyDown(0x20);
        Drag({{100, 100}, {120, 90}, {130, 70}});
        KeyUp(0x20);
        EXPECT_TRUE(History->UndoList().empty());
        EXPECT_FLOAT_EQ(Surface->DzOffset.X, 30);
        EXPECT_FLOAT_EQ(Surface->DzOffset.Y, -30);
        // The view shows the canvas moved: black where the board left.
        EXPECT_EQ(Shown(10, 190), 0xFF000000u);
        EXPECT_EQ(Shown(40, 100), 0xFFFFFFFFu);
    }
}

TEST_F(SurfaceTest, HeldWDrawsNothingAndShowsThePointerCursor) {
    Make(300, 200);
    SetupValues.PointerColor = 0xFF00AA00;
    Surface->DzHeadSet(DzPen, 0xFF000000, 3, TStrokeDash::Solid);
    KeyDown(0x57);
    Hover({50, 50});
    EXPECT_EQ(Surface->DzCursorState.DzType, DzPointer0);
    EXPECT_EQ(Surface->DzCursorState.DzColor, 0xFF00AA00u);
    const QImage before = Surface->Bitmap();
    Drag({{50, 50}, {80, 80}, {120, 90}});
    EXPECT_FALSE(Surface->isMouseDown);
    EXPECT_TRUE(History->UndoList().empty());
    EXPECT_EQ(Surface->Bitmap(), before);
}

TEST_F(SurfaceTest, HoverCursorFollowsThePenAndIsSetAfreshAfterLeaving) {
    Make(300, 200);
    Surface->DzHeadSet(DzMarker, 0xFF0000FF, 3, TStrokeDash::Solid);
    Hover({10, 10});
    EXPECT_EQ(Surface->DzCursorState.DzType, DzMarker);
    EXPECT_EQ(Surface->DzCursorState.DzColor, 0xFF0000FFu);
    EXPECT_FALSE(Surface->DzCursorState.isLeave);
    Surface->CursorUpdate();
    EXPECT_TRUE(Surface->DzCursorState.isLeave);
    Hover({11, 10});
    EXPECT_FALSE(Surface->DzCursorState.isLeave);
    // The hand shows whether it holds the canvas.
    Surface->DzHeadSet(DzViewMove, 0xFF0000FF, 3, TStrokeDash::Solid);
    Hover({12, 10});
    EXPECT_EQ(Surface->DzCursorState.DzType, DzViewMove);
    EXPECT_EQ(Surface->DzCursorState.DzColor, 0u);
    Press({12, 10});
    Move({20, 10});
    EXPECT_EQ(Surface->DzCursorState.DzColor, 1u);
    Release({20, 10});
    EXPECT_EQ(Surface->DzCursorState.DzColor, 0u);
}

// ---------------------------------------------------------------------------------------------
// Live preview
// ---------------------------------------------------------------------------------------------

TEST_F(SurfaceTest, MovesOnlyStorePointsAndThePreviewFollowsAtIdle) {
    Make(300, 200);
    Surface->DzHeadSet(DzPen, 0xFFFF0000, 5, TStrokeDash::Solid);
    Press({20, 100});
    for (int x = 21; x <= 200; x += 10)
        Move({x, 100});
    EXPECT_TRUE(Surface->isTmpDraw);
    EXPECT_EQ(Shown(150, 100), 0xFFFFFFFFu) << "nothing is drawn by the moves themselves";
    Idle();
    EXPECT_FALSE(Surface->isTmpDraw);
    EXPECT_EQ(Shown(150, 100), 0xFFFF0000u);
    EXPECT_TRUE(History->UndoList().empty());
    Release({191, 100});
    EXPECT_EQ(History->UndoList().size(), 1u);
}

// Moves between two refreshes of the display only store their points: at most one frame per
// refresh, the first one after a pause at once, and the last one at once on release.
TEST_F(SurfaceTest, PreviewFramesKeepTheDisplaysPace) {
    Make(400, 200);
    const qreal rate = Surface->screen()->refreshRate();
    const double period = 1000.0 / (rate >= 1 && rate <= 1000 ? rate : 60.0);
    const int start = Surface->TmpFrames;
    Press({10, 100});
    Move({12, 100});
    QCoreApplication::processEvents();
    EXPECT_EQ(Surface->TmpFrames, start + 1) << "the first frame comes at once";
    QElapsedTimer clock;
    clock.start();
    int moves = 0;
    while (clock.elapsed() < 250) {
        Move({14 + moves % 370, 100 + moves % 7});
        ++moves;
        QCoreApplication::processEvents();
    }
    const int frames = Surface->TmpFrames - start - 1;
    EXPECT_LE(frames, static_cast<int>(clock.elapsed() / period) + 1) << moves << " moves";
    EXPECT_GE(frames, 1);
    EXPECT_GT(moves, frames) << "moves between frames only store their points";
    Move({300, 150});
    ASSERT_TRUE(Surface->isTmpDraw);
    const int beforeRelease = Surface->TmpFrames;
    Release({300, 150});
    EXPECT_EQ(Surface->TmpFrames, beforeRelease + 1) << "the last frame is drawn at the release";
    ASSERT_EQ(History->UndoList().size(), 1u);
    EXPECT_EQ(Last().DzPoints.size(), static_cast<size_t>(moves + 3));
}

TEST_F(SurfaceTest, ReleaseWithAFramePendingCommitsOnceAndShowsTheStroke) {
    Make(300, 200);
    Press({20, 100});
    for (int x = 30; x <= 200; x += 10)
        Move({x, 100});
    Release({200, 100}); // no idle time since the last moves
    Idle();
    EXPECT_FALSE(Surface->isTmpDraw);
    ASSERT_EQ(History->UndoList().size(), 1u);
    EXPECT_EQ(Last().DzPoints.size(), 19u);
    EXPECT_EQ(Shown(195, 100), 0xFFFF0000u);
}

TEST_F(SurfaceTest, MarkerPreviewIsHalfTransparentOverTheBoard) {
    Make(300, 200);
    Surface->DzHeadSet(DzMarker, 0xFF0000FF, 10, TStrokeDash::Solid);
    Press({20, 100});
    for (int x = 30; x <= 200; x += 10)
        Move({x, 100});
    Idle();
    const QColor c = QColor::fromRgba(Shown(100, 100));
    EXPECT_NEAR(c.red(), 127, 2);
    EXPECT_NEAR(c.blue(), 255, 2);
    Release({200, 100});
    const QColor committed = QColor::fromRgba(Shown(100, 100));
    EXPECT_NEAR(committed.red(), 127, 2) << "the committed marker looks like its preview";
}

// The preview redraws only the area of the new segments each frame; what it holds must be what a
// single drawing of the whole stroke gives.
TEST_F(SurfaceTest, PiecewisePreviewMatchesOneDrawingOfTheWholeStroke) {
    struct Row {
        const char* name;
        TDzType kind;
        float width;
        TStrokeDash dash;
        void (*renderer)(QPainter&, const TDzHead&, const TPolygon&);
    };
    const Row rows[] = {
        {"pen", DzPen, 7, TStrokeDash::Solid, DrawPen},
        {"flat-capped marker", DzMarker, 14, TStrokeDash::Solid, DrawPen},
        {"dashed pen", DzPen, 4, TStrokeDash::DashDot, DrawPen},
        {"rainbow", DzRbPen, 6, TStrokeDash::Solid, DrawRainbow},
        {"brush", DzBrushPen, 9, TStrokeDash::Solid, DrawBrush},
        {"eraser trail", DzEraser, 20, TStrokeDash::Solid, DrawEraserTrail},
        {"numbered", DzOrderPen, 9, TStrokeDash::Solid, DrawOrder},
    };
    // A loop that crosses itself and comes back over its start, drawn a few points per frame.
    std::vector<QPoint> pts;
    for (int i = 0; i <= 90; ++i) {
        const double t = i * 0.09;
        pts.push_back(QPoint(int(150 + 90 * std::sin(t) + i), int(100 + 60 * std::sin(2 * t))));
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(400, 200);
        Surface->DzHeadSet(row.kind, 0xFF2040C0, row.width, row.dash);
        Press(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) {
            Move(pts[i]);
            if (i % 3 == 0) Idle();
        }
        Idle();
        QImage whole(Surface->TmpBitmap.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(0);
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            row.renderer(painter, Surface->CrDzHead,
                         TPolygon(Surface->MPoints.begin(), Surface->MPoints.begin() + Surface->MCount));
        }
        const TImageDifference d = Difference(whole, Surface->TmpBitmap);
        // Where the stroke crosses itself, pieces drawn apart blend their antialiased rims instead
        // of summing them as one path does: part of a level on a few pixels per crossing (more on
        // the wide eraser trail). A missing, misplaced or miscoloured piece differs by far more, on
        // far more pixels.
        EXPECT_LE(d.worst, 64) << d.pixels << " pixels differ";
        EXPECT_LE(d.pixels, 60);
        Release(pts.back());
    }
}

// A shape recomposes only around its old and new outline each frame; after growing and shrinking
// it must look exactly as if the pointer had gone straight to where it is.
TEST_F(SurfaceTest, ShapePreviewShowsOnlyTheShapeWhereThePointerIs) {
    struct Row {
        const char* name;
        TDzType kind;
        bool zoomed;
    };
    const Row rows[] = {
        {"rectangle", DzRectPen, false},
        {"rectangle zoomed", DzRectPen, true},
        {"marker rectangle", DzRectMarker, false},
        {"selection frame zoomed", DzSelectRect, true},
        {"line", DzLinePen, false},
        {"oval zoomed", DzOvalMarker, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage direct;
        for (bool wander : {false, true}) {
            Make(400, 300);
            Surface->DzHeadSet(row.kind, 0xFF008000, 6, TStrokeDash::Solid);
            if (row.zoomed) Surface->ViewZoom0();
            Press({60, 50});
            if (wander) {
                for (QPoint p : {QPoint{390, 290}, QPoint{300, 60}, QPoint{70, 280}, QPoint{10, 10}}) {
                    Move(p);
                    Idle();
                }
            }
            Move({150, 120});
            Idle();
            if (!wander) {
                direct = Surface->Bitmap();
            } else {
                // Zoomed, the scaled draw of a smaller piece may round a level differently.
                const TImageDifference d = Difference(Surface->Bitmap(), direct);
                EXPECT_LE(d.worst, row.zoomed ? 2 : 0) << d.pixels << " pixels differ";
            }
            Release({150, 120});
        }
        QImage board(direct.size(), direct.format());
        board.fill(0xFFFFFFFF);
        EXPECT_GT(Difference(direct, board).pixels, 100) << "the shape is shown";
    }
}

// On a picture with transparent pixels the display shows the picture over black. The preview must
// compose its area the same way: laid over the snapshot instead, a committed marker beside the new
// stroke was blended twice and showed darker until the release.
TEST_F(SurfaceTest, PreviewOverATransparentPictureShowsMarkersAsTheCompositionDoes) {
    QTemporaryDir dir;
    const QString fn = dir.filePath("clear.png");
    QImage picture(300, 200, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    ASSERT_TRUE(picture.save(fn));
    Make(300, 200, pmPict, fn);
    ASSERT_EQ(Surface->DzMode(), pmPict);
    ASSERT_EQ(Surface->DzZoom, 1.0f);
    Surface->DzHeadSet(DzMarker, 0xFFFF0000, 40, TStrokeDash::Solid);
    Drag(Line({150, 20}, {150, 180}, 16));
    const QImage committed = Surface->Bitmap();

    Surface->DzHeadSet(DzPen, 0xFF0000FF, 4, TStrokeDash::Solid);
    Press({40, 100});
    for (int x = 45; x <= 260; x += 5)
        Move({x, 100});
    Idle();
    // Every pixel the new stroke does not reach (it covers rows 98 to 101) keeps the composed
    // look, the marker's included.
    for (int y = 0; y < 200; ++y) {
        if (y >= 98 && y <= 101) continue;
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(Shown(x, y), PixelAt(committed, x, y)) << "at " << x << "," << y;
    }
    Release({260, 100});
}

// Dashes of a preview fall where those of the committed stroke fall, also after the stroke has
// been outside the canvas for a while.
TEST_F(SurfaceTest, DashedPreviewLeavingTheCanvasMatchesTheCommittedStroke) {
    const auto drag = [this](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, Surface->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(Surface.get(), &e);
    };
    for (TStrokeDash dash : {TStrokeDash::DashDotDot, TStrokeDash::Dash}) {
        SCOPED_TRACE(static_cast<int>(dash));
        Make(400, 200);
        Surface->DzHeadSet(DzPen, 0xFF000000, 2, dash);
        // Out through the right edge, a long way round outside, and back in lower down.
        std::vector<QPoint> pts;
        for (int x = 20; x <= 380; x += 9)
            pts.push_back({x, 40 + x / 20});
        for (QPoint p : {QPoint(700, 60), QPoint(900, 400), QPoint(600, 150)})
            pts.push_back(p);
        for (int x = 390; x >= 20; x -= 11)
            pts.push_back({x, 150 - x / 25});
        Press(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) {
            drag(pts[i]);
            if (i % 4 == 0) Idle();
        }
        Idle();
        const QImage preview = Surface->Bitmap();
        Release(pts.back());
        // A dash out of place differs by a whole level; the antialiased rims of a few, by a little.
        const TImageDifference d = Difference(preview, Surface->Bitmap());
        EXPECT_LE(d.worst, 16) << d.pixels << " pixels differ";
        EXPECT_LE(d.pixels, 40);
    }
}
