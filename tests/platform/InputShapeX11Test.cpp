// The overlay's input shape against a real X server: clicks on transparent pixels reach the window
// below, clicks on drawn pixels reach the overlay.
#include "FakeInput.h"
#include "OverlayWindow.h"
#include "X11TestUtil.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

class TClickCounter : public QWidget {
public:
    using QWidget::QWidget;
    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
};

// Shows its picture one to one, like the drawing surface does.
class TOverlay : public TClickCounter {
public:
    explicit TOverlay(const QImage& shown)
        : TClickCounter(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FShown(shown) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // One picture pixel on each device pixel, as the drawing surface shows its canvas.
        QImage shown = FShown;
        shown.setDevicePixelRatio(devicePixelRatioF());
        p.drawImage(0, 0, shown);
    }

private:
    QImage FShown;
};

class InputShapeX11 : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_X11();
        // Left half see-through, right half drawn; in device pixels, like the input region.
        FShown = QImage(Area.size(), QImage::Format_ARGB32_Premultiplied);
        FShown.fill(Qt::transparent);
        QPainter(&FShown).fillRect(300, 0, 300, 300, QColor(200, 40, 40));

        FBelow = std::make_unique<TClickCounter>(nullptr, Qt::FramelessWindowHint);
        FBelow->setGeometry(LogicalRect(Area));
        FBelow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FBelow.get()));
        FOverlay = std::make_unique<TOverlay>(FShown);
        FOverlay->setGeometry(LogicalRect(Area));
        FOverlay->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FOverlay.get()));
        RaiseWithoutActivate(FOverlay.get());
    }

    // Clicks at a point of the area and says which window took the press.
    const char* ClickAt(QPoint local) {
        const int below = FBelow->Presses, overlay = FOverlay->Presses;
        const QPoint at = Area.topLeft() + local;
        if (!FakeMotion(at.x(), at.y()) || !FakeButton(1, true) || !FakeButton(1, false)) return "no XTest";
        WaitFor([&] { return FBelow->Presses != below || FOverlay->Presses != overlay; });
        if (FBelow->Presses != below && FOverlay->Presses == overlay) return "below";
        if (FOverlay->Presses != overlay && FBelow->Presses == below) return "overlay";
        return FBelow->Presses == below ? "nobody" : "both";
    }

    // In device pixels; whole logical pixels at 150 % and 200 % too, so edges fall exactly.
    const QRect Area{300, 150, 600, 300};
    QImage FShown;
    std::unique_ptr<TClickCounter> FBelow;
    std::unique_ptr<TOverlay> FOverlay;
};

TEST_F(InputShapeX11, ClicksPassThroughExactlyWhereNothingIsDrawn) {
    InputShapeSet(FOverlay.get(), FShown);
    EXPECT_STREQ(ClickAt({100, 150}), "below");
    EXPECT_STREQ(ClickAt({299, 10}), "below") << "last transparent column";
    EXPECT_STREQ(ClickAt({300, 10}), "overlay") << "first drawn column";
    EXPECT_STREQ(ClickAt({450, 150}), "overlay");

    InputShapeClear(FOverlay.get());
    EXPECT_STREQ(ClickAt({100, 150}), "overlay") << "cleared: the whole window takes input";
}

TEST_F(InputShapeX11, AnEmptyPictureLetsEveryClickThrough) {
    InputShapeSet(FOverlay.get(), QImage());
    EXPECT_STREQ(ClickAt({450, 150}), "below");
    InputShapeClear(FOverlay.get());
}

TEST_F(InputShapeX11, RaisingPutsOnTopAndNeverTakesTheFocus) {
    FBelow->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return IsActiveWindow(FBelow.get()); }));
    RaiseWithoutActivate(FBelow.get());
    ASSERT_STREQ(ClickAt({450, 150}), "below");

    RaiseWithoutActivate(FOverlay.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsActiveWindow(FBelow.get()));
    EXPECT_FALSE(IsActiveWindow(FOverlay.get()));
    // A click may activate the overlay (that is how its shortcuts get the keys); raising must not.
    EXPECT_STREQ(ClickAt({450, 150}), "overlay");
}

} // namespace
