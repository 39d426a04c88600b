// A fresh settings folder, factory values in memory, one monitor and the locale the test started
// with, for each settings test.
#pragma once

#include "Monitors.h"
#include "Paths.h"
#include "SetupStore.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <ostream>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>

// Readable failure output for whole-record comparisons.
inline void PrintTo(const TStockPen& p, std::ostream* os) {
    *os << "{kind " << int(p.DzType) << " color " << std::hex << p.DzColor << std::dec << " width "
        << p.DzWidth << " dash " << int(p.DzDash) << "}";
}

// std::hex sticks to the stream, so it is switched back to decimal after each group of colors.
inline void PrintTo(const TSetupValues& v, std::ostream* os) {
    *os << std::hex << "\n  PenColors";
    for (auto c : v.PenColors)
        *os << ' ' << c;
    *os << std::dec << "\n  PenWidths";
    for (auto w : v.PenWidths)
        *os << ' ' << w;
    *os << "\n  ShowKind";
    for (bool b : v.ShowKind)
        *os << ' ' << b;
    // Each stock pen gets its own line, printed through the TStockPen overload.
    for (size_t i = 0; i < v.StockPens.size(); ++i) {
        *os << "\n  StockPens[" << i << "] ";
        PrintTo(v.StockPens[i], os);
    }
    *os << std::hex << "\n  Wb " << v.WbBackColor << ' ' << v.WbLineColor << std::dec << ' ' << v.WbHInterval
        << ' ' << v.WbVInterval << "\n  Eraser " << v.EraserThickness << " Pointer " << std::hex
        << v.PointerColor << std::dec << " Smoothing " << v.Smoothing << "\n  Toolbar " << v.ToolbarPosition
        << ' ' << v.ToolbarMargin << ' ' << v.ToolbarMarginH << " CaptureMonitor " << v.CaptureMonitor
        << " ModeKey " << v.ModeKey << " RecRect " << v.RecRect;
}

// gtest picks these PrintTo overloads up when an EXPECT_EQ on whole records fails.
class SetupTest : public ::testing::Test {
protected:
    // Every test starts from factory values and a single monitor, whatever earlier tests changed.
    void SetUp() override {
        SetupValues = DefaultSetupValues;
        MonitorCount = 1;
    }
    // Restores the monitor count and locale captured when the fixture was built, so changes made
    // by one test do not reach the next.
    void TearDown() override {
        SetupValues = DefaultSetupValues;
        MonitorCount = FOldMonitorCount;
        QLocale::setDefault(FOldLocale);
    }

    // The ASSERT_ macros in this void helper end only the helper on failure; the calling test goes
    // on with a fatal failure recorded.
    static void WriteSetupFile(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(UserDataDir()));
        QFile file(SetupFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray ReadSetupFile() {
        QFile file(SetupFilePath());
        // A missing or unreadable file comes back as an empty array, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The user's decimal separator, for texts that hold a fraction.
    static QByteArray Dp() { return QString(QLocale().decimalPoint()).toUtf8(); }

    TempConfigHome FHome;

private:
    // Initialized when the fixture is constructed, which is before SetUp sets MonitorCount to 1,
    // so this holds the count from outside the test.
    int FOldMonitorCount = MonitorCount;
    // A default-constructed QLocale copies the default in effect at construction, which TearDown
    // puts back.
    QLocale FOldLocale;
};
