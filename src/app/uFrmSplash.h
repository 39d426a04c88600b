// uFrmSplash: the picture shown centred on the screen while the program starts.
#pragma once

#include <QImage>
#include <QWidget>

class TSplashFrm : public QWidget {
    Q_OBJECT

public:
    static constexpr int ShowMs = 1500;

    explicit TSplashFrm(QWidget* AParent = nullptr);
    const QImage& Image1() const { return FImage1; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FImage1;
};

// Shows the splash for ShowMs while the event loop keeps painting it, then closes it.
void SplashRun();
