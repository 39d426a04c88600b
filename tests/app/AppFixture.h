// A real overlay window on the offscreen platform, over a fresh settings folder, with its real
// setup dialog and about box, driven by QTest events and by its own actions.
#pragma once

#include "GlobalInput.h"
#include "Monitors.h"
#include "SetupStore.h"
#include "TestUtil.h"
#include "uDZ3WebBtn.h"
#include "uDZImage.h"
#include "uFrmAbout.h"
#include "uFrmMain.h"
#include "uFrmSetup.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool once = (HooksInstall(), MonitorsEnum(), true);
        (void)once;
        FOldRects = MonitorRects;
        FOldCount = MonitorCount;
        SetupValues = DefaultSetupValues;
        EraserPen.DzWidth = DefaultSetupValues.EraserThickness;
    }
    void TearDown() override {
        for (int key : FHeld)
            QTest::keyRelease(Frm.get(), key);
        if (Frm) QTest::mouseRelease(Frm->DzImage, Qt::LeftButton);
        FrmSetup = nullptr;
        FrmAbout = nullptr;
        Frm.reset();
        MonitorRects = FOldRects;
        MonitorCount = FOldCount;
        SetupValues = DefaultSetupValues;
        EraserPen.DzWidth = DefaultSetupValues.EraserThickness;
    }

    // The window as the program makes it: created with the settings in SetupValues, then shown.
    TFrmMain& Make() {
        Frm.reset();
        Frm = std::make_unique<TFrmMain>();
        FrmMain = Frm.get();
        FrmSetup = new TFrmSetup(Frm.get());
        FrmAbout = new TFrmAbout(Frm.get());
        Frm->show();
        QCoreApplication::processEvents();
        return *Frm;
    }

    // A stroke dragged over the surface from a to b.
    void Drag(QPoint a, QPoint b) {
        TDZImage* s = Frm->DzImage;
        QTest::mousePress(s, Qt::LeftButton, {}, a);
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(s, a + (b - a) * i / 8);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(s, Qt::LeftButton, {}, b);
        QCoreApplication::processEvents();
    }

    size_t Strokes(int canvas) const { return Frm->DzMngs[static_cast<size_t>(canvas)]->UndoList().size(); }

    void KeyDown(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyPress(Frm.get(), key, mods);
        FHeld.push_back(key);
    }
    void KeyUp(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyRelease(Frm.get(), key, mods);
        std::erase(FHeld, key);
    }

    // Runs AWhile; the first modal window it opens is handed to AHandle, which must close it. The
    // classes of every modal window seen are returned in order.
    std::vector<QWidget*> WithModal(const std::function<void()>& AWhile,
                                    const std::function<void(QWidget*)>& AHandle) {
        std::vector<QWidget*> seen;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || (!seen.empty() && seen.back() == w)) return;
            seen.push_back(w);
            ShadowDuringDialog = Frm->RectModalShadow->isVisible();
            AHandle(w);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal window stayed open";
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        poll.start();
        watchdog.start(10000);
        AWhile();
        return seen;
    }

    // Closes a message box and keeps its text; closes anything else with AOther.
    std::function<void(QWidget*)> Answer(QString& AMessage,
                                         const std::function<void(QWidget*)>& AOther = {}) {
        return [&AMessage, AOther](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                AMessage = box->text();
                box->accept();
            } else if (AOther) {
                AOther(w);
            } else {
                w->close();
            }
        };
    }

    // Waits until the shadow has faded out.
    bool ShadowGone() {
        return QTest::qWaitFor([&] { return !Frm->RectModalShadow->isVisible(); }, 3000);
    }

    // Settings never touch the user's own folder.
    TempConfigHome FConfig;
    std::unique_ptr<TFrmMain> Frm;
    bool ShadowDuringDialog = false;
    std::vector<TRect> FOldRects;
    int FOldCount = 0;
    std::vector<Qt::Key> FHeld;
};
