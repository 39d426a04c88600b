#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Dezora Desktop"));
    window.setWindowTitle(QStringLiteral("Dezora Desktop"));
    window.resize(480, 240);
    window.show();
    return app.exec();
}
