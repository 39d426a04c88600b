#include "uFrmSplash.h"

#include "Paths.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TSplashFrm::TSplashFrm(QWidget* AParent)
    : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    try {
        BitmapResLoad(FImage1, QStringLiteral("DZ3SPLASH"));
    } catch (...) {
        // The picture is part of the build; without it the splash is a plain dark panel.
    }
    setFixedSize(512, 256);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
}

void TSplashFrm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (FImage1.isNull())
        painter.fillRect(rect(), QColor(0x33, 0x33, 0x33));
    else
        painter.drawImage(rect(), FImage1);
}

void SplashRun() {
    TSplashFrm splash;
    splash.show();
    // The loop keeps the splash painted while it waits; the user's clicks wait with it.
    QEventLoop wait;
    QTimer::singleShot(TSplashFrm::ShowMs, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    splash.close();
}
