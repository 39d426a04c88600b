// A journal in a folder of its own and three real histories it watches, with a session of the
// kinds of change a user makes: strokes of several kinds, a selection moved, an erase-all, undo,
// redo and a recording after an undo.
#pragma once

#include "Journal.h"
#include "JournalFormat.h"
#include "StrokeHelpers.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

inline std::vector<std::string> Encoded(const TDzCommandList& list) {
    std::vector<std::string> out;
    for (const TDzCommandPtr& c : list)
        out.push_back(journal::EncodeCommand(*c));
    return out;
}

// A history as the rows it would be written as: equal rows mean equal commands, bit for bit.
struct THistoryRows {
    std::vector<std::string> Undo, Redo;
    bool operator==(const THistoryRows&) const = default;
};
inline THistoryRows RowsOf(const TDzManager& m) {
    return {Encoded(m.UndoList()), Encoded(m.RedoList())};
}
inline THistoryRows RowsOf(const journal::TCanvasHistory& h) {
    return {Encoded(h.Undo), Encoded(h.Redo)};
}

// seed shifts the points so that the canvases differ.
inline void DrawSession(TDzManager& m, float seed) {
    m.Add(MakeHead(DzPen, 0xFFFF0000, 6), PointRun(10 + seed, 10, 3, 1, 2000), false);
    m.Add(MakeHead(DzMarker, 0xFF00FF00, 25, TStrokeCap::Flat), PointRun(20, 40 + seed, 5, 0, 50), true);
    m.Add(MakeHead(DzOrderPen, 0, 4), PointRun(60, 60, 1, 1, 10), false);
    m.AddSelect(DzSelect, IdList({0, 2}));
    m.AddEdit(ArTranslate(15, -4));
    m.Add(DzEraseAll);
    m.Undo(); // the erase-all comes back as a redo
    m.Add(MakeHead(DzLSArPen, 0xFF0000FF, 3), {{5, 5}, {100 + seed, 80}}, false);
    m.Add(MakeHead(DzRbMarker, RainbowColor, 12), PointRun(0, 0, 2, 2, 30), false);
    m.Undo();
    m.Undo();
    m.Redo();
}

class JournalTest : public ::testing::Test {
protected:
    std::string Path() const { return FPath.toStdString(); }
    QString Dir() const { return FDir.path(); }

    // A journal started over the folder, watching fresh histories; what it restored is in Started.
    journal::TJournal& Open(bool keep = false, int w = 1920, int h = 1080,
                            std::int64_t cap = journal::DefaultCapBytes) {
        Close();
        for (auto& m : Mngs)
            m = std::make_unique<TDzManager>();
        J = std::make_unique<journal::TJournal>(Path(), cap);
        J->SetReport([this](const std::string& s) { Reports.push_back(s); });
        Started = J->Start(keep, w, h);
        for (int c = 0; c < journal::CanvasCount; ++c) {
            auto& h = Started.State.Canvases[static_cast<size_t>(c)];
            Mngs[static_cast<size_t>(c)]->Restore(std::move(h.Undo), std::move(h.Redo));
            J->Watch(c, *Mngs[static_cast<size_t>(c)], false);
        }
        return *J;
    }
    // A normal end: the journal marks itself closed.
    void Close() { J.reset(); }
    // What a kill leaves: the file and its log as they are on disk now. The journal here is then
    // closed, and the next Open starts from the copy, as the program would after the kill.
    void SimulateKill() {
        J->Flush();
        const QString killed = Dir() + QStringLiteral("/killed%1").arg(++FKills);
        QDir().mkpath(killed);
        for (const QString& suffix : {QString(), QStringLiteral("-wal")})
            if (QFile::exists(FPath + suffix))
                QFile::copy(FPath + suffix, killed + QStringLiteral("/Journal.db") + suffix);
        Close();
        FPath = killed + QStringLiteral("/Journal.db");
    }
    // What the file holds now, as another process would read it (the journal stays open, as in a
    // program that was killed).
    journal::TLoadResult Snapshot() {
        J->Flush();
        return journal::LoadJournal(Path());
    }

    QTemporaryDir FDir;
    QString FPath = FDir.path() + QStringLiteral("/Journal.db");
    int FKills = 0;
    std::array<std::unique_ptr<TDzManager>, 3> Mngs;
    std::unique_ptr<journal::TJournal> J;
    journal::TStartup Started;
    std::vector<std::string> Reports;
};
