/*
 * Builds the about dialog in code: a label holding the background picture carries a column of a
 * top band with icon and title, three centred text lines and a bottom band with the OK button. The
 * link line is made clickable through the dialog's event filter, which opens the project page.
 */
#include "uFrmAbout.h"

#include "Paths.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A failed load leaves the image null, giving an empty pixmap and a plain area.
QPixmap ResPixmap(const char* name) {
    QImage image;
    try {
        BitmapResLoad(image, QString::fromLatin1(name));
    } catch (...) {
        // A picture missing from the build leaves the area plain; the dialog still works.
    }
    return QPixmap::fromImage(image);
}

QFont Tahoma(int pointSize) {
    QFont f(QStringLiteral("Tahoma"));
    // Points to pixels at 96 per inch, rounded down: 20 points give 26 pixels, 15 give 20, 9 give
    // 12.
    f.setPixelSize(pointSize * 4 / 3);
    return f;
}

QWidget* Band(QWidget* parent, int height, const char* color) {
    auto* band = new QWidget(parent);
    band->setFixedHeight(height);
    // Without this attribute a plain QWidget does not paint its style-sheet background.
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(color)));
    return band;
}

} // namespace

TFrmAbout::TFrmAbout(QWidget* AParent) : QDialog(AParent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("About"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(512, 256);

    // The background is drawn at its own size behind everything.
    Image2 = new QLabel(this);
    // Placed by hand over the whole fixed-size dialog; the layout below lives inside it, so every
    // other widget lies on the picture.
    Image2->setGeometry(0, 0, 512, 256);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(ResPixmap("DZ3SKIN"));

    auto* column = new QVBoxLayout(Image2);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The band's colour is partly transparent, so the background picture shows through it.
    QWidget* top = Band(Image2, 64, "rgba(34, 34, 34, 136)");
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(top);
    Image1->setFixedSize(64, 64);
    Image1->setStyleSheet(QStringLiteral("background: transparent;"));
    Image1->setPixmap(ResPixmap("DZ3ICON64"));
    LbTitle = new QLabel(QStringLiteral("HALVINE Desktop"), top);
    LbTitle->setFont(Tahoma(20));
    LbTitle->setAlignment(Qt::AlignCenter);
    LbTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    topRow->addWidget(Image1);
    // Stretch 1 gives the title all the row width the 64-pixel icon leaves.
    topRow->addWidget(LbTitle, 1);
    column->addWidget(top);

    const auto line = [this](const QString& text) {
        auto* label = new QLabel(text, Image2);
        label->setFont(Tahoma(15));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background: transparent;"));
        return label;
    };
    LbVersion = line(VersionText(FileVersionText()));
    LbProduct = line(QStringLiteral("Made by NORVALE for drawing over the desktop."));
    LbURL = line(ProductUrl);
    LbURL->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
    LbURL->setCursor(Qt::PointingHandCursor);
    LbURL->installEventFilter(this);
    // Equal stretch shares the 152 pixels left between the two bands (256 - 64 - 40) among the
    // three lines.
    column->addWidget(LbVersion, 1);
    column->addWidget(LbProduct, 1);
    column->addWidget(LbURL, 1);

    QWidget* bottom = Band(Image2, 40, "rgba(136, 136, 136, 136)");
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(20, 10, 20, 10);
    bottomRow->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("OK"), bottom);
    ButtonOK->setFixedWidth(120);
    ButtonOK->setFont(Tahoma(9));
    // Default button, so Enter accepts the dialog.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    bottomRow->addWidget(ButtonOK);
    column->addWidget(bottom);
}

QString TFrmAbout::VersionText(const QString& AFileVersion) {
    return AFileVersion.isEmpty() ? QStringLiteral("Ver.3.0") : QStringLiteral("Ver.") + AFileVersion;
}

void TFrmAbout::LbURLClick() {
    ShellOpen(ProductUrl);
}

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release still inside the label opens the page, so dragging off the label
    // cancels the click; the event is then consumed.
    if (watched == LbURL && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        LbURL->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        LbURLClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
