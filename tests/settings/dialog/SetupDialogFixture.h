// The real setup dialog over a fresh settings folder with two monitors, driven through Execute as
// the main window runs it: the edits happen while the modal loop is up, and the dialog is closed
// the way a user would close it.
#pragma once

#include "../SetupFixture.h"
#include "IniFile.h"
#include "uFrmSetup.h"

#include <functional>
#include <memory>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using TDialogStep = std::function<void(TFrmSetup&)>;

class SetupDialogTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        MonitorRects = {TRect{0, 0, 1280, 720}, TRect{1280, 0, 2304, 768}};
        MonitorCount = 2;
        EraserPen.DzWidth = DefaultSetupValues.EraserThickness;
    }
    void TearDown() override {
        FDialog.reset();
        MonitorRects = FOldRects;
        EraserPen.DzWidth = DefaultSetupValues.EraserThickness;
        SetupTest::TearDown();
    }

    // The dialog, created on first use (after the test has set the monitor table it wants).
    TFrmSetup& Dlg() {
        if (!FDialog) FDialog = std::make_unique<TFrmSetup>();
        return *FDialog;
    }

    // Runs Execute; once the dialog is showing, AEdit works on it and AClose ends it.
    bool Run(const TDialogStep& AEdit, const TDialogStep& AClose) {
        TFrmSetup& d = Dlg();
        bool shown = false;
        QTimer::singleShot(0, &d, [&] {
            shown = d.isVisible();
            if (AEdit) AEdit(d);
            AClose(d);
        });
        // A dialog left open would hang the suite.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &d, [&d] {
            ADD_FAILURE() << "the dialog did not close";
            d.reject();
        });
        watchdog.start(10000);
        const bool saved = d.Execute();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(d.isVisible());
        return saved;
    }

    static void Save(TFrmSetup& d) { QTest::mouseClick(d.ButtonOK, Qt::LeftButton); }
    static void Cancel(TFrmSetup& d) { QTest::mouseClick(d.ButtonCancel, Qt::LeftButton); }
    static void Click(QWidget* AWidget) { QTest::mouseClick(AWidget, Qt::LeftButton); }

    // A value of the saved file, or "<none>".
    static QString SavedValue(const QString& ASection, const QString& AKey) {
        TIniFile ini;
        ini.LoadFromFile(SetupFilePath());
        return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
    }

private:
    std::unique_ptr<TFrmSetup> FDialog;
    std::vector<TRect> FOldRects = MonitorRects;
};
