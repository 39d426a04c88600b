// uFrmAbout: the about box. A fixed 512 x 256 dialog with the program's title and icon on a
// background picture, its version, a credit line and a link to the project page.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    static inline const QString ProductUrl = QStringLiteral("https://halvine.example.org/dezora/en/dsk.html");

    explicit TFrmAbout(QWidget* AParent = nullptr);

    // "Ver." directly followed by the file version, or "Ver.3.0" without one.
    static QString VersionText(const QString& AFileVersion);
    void LbURLClick();

    QLabel* Image2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LbTitle = nullptr;
    QLabel* LbVersion = nullptr;
    QLabel* LbProduct = nullptr;
    QLabel* LbURL = nullptr;
    QPushButton* ButtonOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
