// Autostart: the entry in the user's XDG autostart folder ($XDG_CONFIG_HOME/autostart, else
// ~/.config/autostart) that starts the overlay with the desktop session, letting clicks pass
// through until the user switches to drawing.
#pragma once

#include <QString>

// The entry's full path.
QString AutostartFilePath();
// The entry for the program at AProgram.
QString AutostartEntryText(const QString& AProgram);
// Writes the entry for the running program, or removes it. Throws EDzError naming the file and
// why when it cannot; a failed write leaves the old entry as it was.
void AutostartSet(bool AOn);
