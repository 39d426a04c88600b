// RemoteCommand: runs a command from outside the program (the command line of a second start,
// a D-Bus call) on the overlay, through the same actions its toolbar buttons and keys run.
#pragma once

#include "CommandLine.h"

#include <QString>

class TFrmMain;

struct TRemoteResult {
    bool Ok = true;
    QString Message; // for the caller: the error, or what was done when that is worth saying
    // The error came from an action that shows it in a message box when run from the toolbar:
    // the overlay shows it too, so a key bound to the command does not fail unseen.
    bool ShowToo = false;
};

TRemoteResult RemoteCommandRun(TFrmMain& AFrm, const TRemoteCommand& ACommand);
// The name of the overlay's current mode, as --mode takes it.
QString RemoteModeName(const TFrmMain& AFrm);
