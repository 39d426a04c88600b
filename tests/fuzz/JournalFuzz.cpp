// The drawing journal as any bytes: a file of that content read at the start, and the bytes as one
// command row. Reading never crashes or hangs, and what it restores is a history the program can
// go on with: every command reads back as the row it came from, identifiers match positions, and
// the histories replay and render.
#include "FuzzApp.h"
#include "JournalFormat.h"
#include "JournalStore.h"

#include <cstdint>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckRows(const TDzCommandList& list) {
    for (const TDzCommandPtr& c : list) {
        const std::string row = journal::EncodeCommand(*c);
        const auto back = journal::DecodeCommand(row);
        Check(back.has_value());
        Check(journal::EncodeCommand(*back) == row);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzAppStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto c = journal::DecodeCommand(bytes)) Check(journal::EncodeCommand(*c) == bytes);

    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz-journal-%1.db").arg(QCoreApplication::applicationPid());
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    {
        QFile f(path);
        Check(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    journal::TLoadResult r = journal::LoadJournal(path.toStdString());
    Check(r.State.Mode >= 0 && r.State.Mode <= 3 && r.State.PreMode >= 0 && r.State.PreMode <= 3);
    for (journal::TCanvasHistory& h : r.State.Canvases) {
        CheckRows(h.Undo);
        CheckRows(h.Redo);
        for (std::size_t i = 0; i < h.Undo.size(); ++i) {
            const TDzType k = h.Undo[i]->DzHead.DzType;
            if (k != DzSelect && k != DzSelectAdd && k != DzEdit)
                Check(h.Undo[i]->DzHead.DzID == static_cast<std::int32_t>(i));
        }
        // Small histories only: a canvas of huge strokes is slow to paint, not wrong.
        if (h.Undo.size() + h.Redo.size() > 64) continue;
        TDzManager m;
        m.Restore(std::move(h.Undo), std::move(h.Redo));
        QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
        TDzCommandList selected;
        m.Execute(canvas, selected);
        m.Undo();
        m.Execute(canvas, selected);
    }
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    return 0;
}
