// A real surface on the offscreen platform with a real history, driven by QTest pointer and key
// events, for each surface test.
#pragma once

#include "GlobalInput.h"
#include "SetupStore.h"
#include "TestUtil.h"
#include "uDZImage.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool hooks = (HooksInstall(), true);
        (void)hooks;
        SetupValues = DefaultSetupValues;
        // A plain white board unless a test wants the grid.
        SetupValues.WbBackColor = 0xFFFFFFFF;
        SetupValues.WbHInterval = 0;
        SetupValues.WbVInterval = 0;
        SetupValues.Smoothing = false;
    }
    void TearDown() override {
        for (int key : FHeld)
            QTest::keyRelease(Surface.get(), QtKey(key));
        SetupValues = DefaultSetupValues;
    }

    // A shown surface of w x h view pixels with the history attached the way a mode switch does it.
    void Make(int w, int h, TDzMode mode = pmWbrd, const QString& fn = {}) {
        Surface.reset();
        History = std::make_unique<TDzManager>();
        Surface = std::make_unique<TDZImage>();
        Surface->resize(w, h);
        Surface->show();
        Surface->Open(mode, fn);
        Surface->SetDzManager(History.get());
    }

    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(Surface.get(), b, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(Surface.get(), p); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(Surface.get(), b, {}, p);
    }
    // A move with no button held, delivered to the surface itself.
    void Hover(QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, Surface->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(Surface.get(), &e);
    }
    // Lets the event loop run, then draws the preview that is due without waiting for the next
    // refresh of the display, as the frame timer would once it is time.
    void Idle() {
        QCoreApplication::processEvents();
        if (Surface->isTmpDraw) Surface->IdleDraw();
    }
    // A drag through the points, one preview frame per step moves.
    void Drag(const std::vector<QPoint>& pts, int step = 1, Qt::MouseButton b = Qt::LeftButton) {
        Press(pts.front(), b);
        for (size_t i = 1; i < pts.size(); ++i) {
            Move(pts[i]);
            if (i % static_cast<size_t>(step) == 0) Idle();
        }
        Idle();
        Release(pts.back(), b);
    }

    // Holds a key until the test ends (or KeyUp).
    void KeyDown(int key) {
        QTest::keyPress(Surface.get(), QtKey(key));
        FHeld.push_back(key);
    }
    void KeyUp(int key) {
        QTest::keyRelease(Surface.get(), QtKey(key));
        std::erase(FHeld, key);
    }

    const TDzCommand& Last() const { return *History->UndoList().back(); }
    std::uint32_t Shown(int x, int y) const { return PixelAt(Surface->Bitmap(), x, y); }

    static Qt::Key QtKey(int key) {
        if (key == 0x10) return Qt::Key_Shift;
        if (key == 0x20) return Qt::Key_Space;
        return static_cast<Qt::Key>(key); // letters share their codes
    }

    std::unique_ptr<TDzManager> History; // a fresh one for every surface
    std::unique_ptr<TDZImage> Surface;

private:
    std::vector<int> FHeld;
};

// How far two images of the same size are apart: the largest difference of one channel of one
// pixel, and the number of pixels that differ at all.
struct TImageDifference {
    int worst = 0;
    int pixels = 0;
};
inline TImageDifference Difference(const QImage& a, const QImage& b) {
    TImageDifference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            int worst = 0;
            for (int s = 0; s < 32; s += 8)
                worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
            d.worst = std::max(d.worst, worst);
            d.pixels += worst > 0;
        }
    return d;
}

// Straight run of points from a to b, one per pixel step.
inline std::vector<QPoint> Line(QPoint a, QPoint b, int n) {
    std::vector<QPoint> pts;
    for (int i = 0; i <= n; ++i)
        pts.push_back(a + (b - a) * i / n);
    return pts;
}
