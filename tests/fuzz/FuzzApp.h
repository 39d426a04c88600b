// What every fuzz target needs before its first input: a Qt application on the offscreen platform
// and a settings folder of its own, so a run never touches the user's files or display.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

inline void FuzzAppStart() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Decoder warnings for every broken input would drown the fuzzer's own output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // Held for the whole run: libFuzzer ends the process with exit(), and tearing a QApplication
    // down from a static destructor is not safe.
    static auto* home = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", home->path().toLocal8Bit());
    // Qt is given the program name only: the fuzzer's own flags are none of its business.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    (void)app;
}
