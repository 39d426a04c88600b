// Paths, version text, shell open and compiled-in images: where the per-user settings live (the
// freedesktop configuration folder), the build's version for the about box, handing a web address
// or file to the desktop, and the pictures compiled into the program.
#pragma once

#include <QString>

class QImage;

// The program's name among desktop programs: its D-Bus name, and the name of its desktop entry,
// icon and AppStream data.
inline constexpr char AppId[] = "org.example.halvine.Desktop";

// $XDG_CONFIG_HOME, else ~/.config; no trailing separator.
QString LocalAppDataDir();
// LocalAppDataDir/NORVALE/<executable base name without its last extension>/, with the separator.
QString UserDataDir();
// The file name of an executable without folder and without its last extension.
QString ExeBaseName(const QString& exePath);
// The build's four-part version, "3.0.0.1".
QString FileVersionText();
// Opens a URL or file with the desktop's default handler; failure is ignored.
void ShellOpen(const QString& target);
// Loads the compiled-in picture called ResName; throws EDzError when there is none.
bool BitmapResLoad(QImage& bitmap, const QString& ResName);
