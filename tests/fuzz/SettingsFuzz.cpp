// "Setup.ini" as any bytes: the reader, the settings load with its repairs, and a save and load
// back. Whatever the file holds, the values loaded are repaired into their ranges, a file saved
// without changes reads back as the same bytes, and what a save writes loads back as what was
// saved.
#include "DzError.h"
#include "FuzzApp.h"
#include "IniFile.h"
#include "Monitors.h"
#include "Paths.h"
#include "SetupStore.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <QDir>
#include <QFile>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool InRange(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}

// What the repairs promise for any file.
void CheckRepaired(const TSetupValues& v) {
    for (size_t i = 0; i < 8; ++i)
        Check((v.PenColors[i] >> 24) == 0xFF);
    Check(v.PenColors[8] == RainbowColor);
    for (float w : v.PenWidths)
        Check(InRange(w, 1, 60));
    Check(v.ShowKind[0] && v.ShowKind[8]);
    for (const TStockPen& pen : v.StockPens) {
        Check(StockableKinds.Contains(pen.DzType) || pen.DzType == DzPointer0);
        Check((pen.DzColor >> 24) == 0xFF);
        Check(InRange(pen.DzWidth, 1, 60));
        Check(static_cast<int>(pen.DzDash) >= 0 && static_cast<int>(pen.DzDash) <= 4);
    }
    Check(v.WbHInterval >= 0 && v.WbHInterval <= 100 && v.WbVInterval >= 0 && v.WbVInterval <= 100);
    Check(InRange(v.EraserThickness, 1, 100));
    Check(v.ModeKey >= 0 && v.ModeKey <= 13);
    Check(v.CaptureMonitor >= 0 && v.CaptureMonitor < MonitorCount);
    Check(std::isfinite(v.ToolbarMarginH));
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(bytes) == bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    Check(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzAppStart();
    MonitorCount = 2;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The reader alone: every key it lists can be read, and nothing is lost on the way back out.
    const TIniFile ini = TIniFile::FromBytes(bytes);
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section))
            Check(ini.ValueExists(section, key));
    Check(ini.Bytes() == bytes);

    // The program's load, its save and a load of what it saved.
    Check(QDir().mkpath(UserDataDir()));
    const QString path = SetupFilePath();
    WriteFile(path, bytes);
    SetupValues = DefaultSetupValues;
    LoadSetup();
    CheckRepaired(SetupValues);
    const TSetupValues loaded = SetupValues;
    try {
        SaveSetup();
    } catch (const EDzError&) {
        // Only a file the load could not read may refuse the save, and then it is left alone.
        Check(ReadFile(path) == bytes);
        return 0;
    }
    SetupValues = DefaultSetupValues;
    LoadSetup();
    Check(SetupValues == loaded);
    return 0;
}
