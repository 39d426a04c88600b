// The drawing journal: what the three histories and the mode shown are restored from at the start,
// and the observer that keeps it in step with them afterwards.
#include "uFrmMain.h"

#include "Journal.h"
#include "Paths.h"
#include "SetupStore.h"
#include "uDZImage.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int NoticeMs = 8000;

QByteArray FileBytes(const QString& fn) {
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The picture the restored picture history was drawn on: the file itself while it still holds
// those bytes, else the copy the journal kept, written beside the journal (the file may have moved
// or changed since).
QString RestoredPicture(const journal::TJournalState& s) {
    const QString original = QString::fromStdString(s.PictFileName);
    if (s.PictBytes.empty()) return original;
    const QByteArray kept = QByteArray::fromStdString(s.PictBytes);
    if (FileBytes(original) == kept) return original;
    const QString copy =
        UserDataDir() + QStringLiteral("Journal picture.") + QFileInfo(original).suffix().toLower();
    QFile f(copy);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(kept) == kept.size() && f.flush())
        return copy;
    return original;
}

} // namespace

void TFrmMain::JournalStart() {
    QDir().mkpath(UserDataDir());
    Journal = std::make_unique<journal::TJournal>((UserDataDir() + journal::JournalFileName).toStdString());
    Journal->SetReport([this](const std::string& s) {
        // From the writer thread; the journal is gone before the window, so this is still here.
        QMetaObject::invokeMethod(
            this, [this, t = QString::fromStdString(s)] { NoticeShow(t); }, Qt::QueuedConnection);
    });
    journal::TStartup st = Journal->Start(SetupValues.KeepDrawings, width(), height());
    if (st.Restored && (st.State.HasHistory() || st.State.Mode != 0)) {
        DzImage->SetDzManager(nullptr);
        for (size_t c = 0; c < DzMngs.size(); ++c) {
            journal::TCanvasHistory& h = st.State.Canvases[c];
            DzMngs[c]->Restore(std::move(h.Undo), std::move(h.Redo));
        }
        PictFileName = RestoredPicture(st.State);
        const int shown = st.State.Mode;
        const int before = st.State.PreMode;
        DzModeSet(shown);
        PreDzMode = before;
        Journal->ModeSet(DzMode, PreDzMode);
    } else if (st.Restored) {
        PictFileName = QString::fromStdString(st.State.PictFileName);
    }
    for (size_t c = 0; c < DzMngs.size(); ++c)
        Journal->Watch(static_cast<int>(c), *DzMngs[c], false);
    if (!st.Message.empty()) NoticeShow(QString::fromStdString(st.Message));
}

void TFrmMain::JournalPictureOpened() {
    if (!Journal) return;
    const QByteArray bytes = FileBytes(PictFileName);
    Journal->PictureSet(PictFileName.toStdString(), bytes.toStdString());
    Journal->Watch(2, *DzMngs[2]);
}

void TFrmMain::NoticeShow(const QString& AText) {
    std::fprintf(stderr, "%s\n", AText.toLocal8Bit().constData());
    if (!Notice) {
        Notice = new QLabel(this);
        auto* hide = new QTimer(Notice);
        hide->setObjectName(QStringLiteral("NoticeTimer"));
        hide->setSingleShot(true);
        hide->setInterval(NoticeMs);
        connect(hide, &QTimer::timeout, Notice, &QWidget::hide);
        Notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        Notice->setWordWrap(true);
        Notice->setMargin(10);
        Notice->setStyleSheet(QStringLiteral("background: #E0333333; color: white; border-radius: 6px;"));
    }
    // At the bottom in the middle: away from the toolbar's corners and from where people draw most.
    const int w = std::min(width() - 40, 900);
    Notice->setText(AText);
    Notice->setFixedWidth(w);
    Notice->adjustSize();
    Notice->move((width() - w) / 2, height() - Notice->height() - 40);
    Notice->raise();
    Notice->show();
    Notice->findChild<QTimer*>(QStringLiteral("NoticeTimer"))->start();
}
