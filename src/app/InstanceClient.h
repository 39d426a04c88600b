// InstanceClient: a second start's side. It hands its commands to the overlay that runs already,
// over the session bus when there is one and the overlay is on it, else over the local socket, and
// prints the answer.
#pragma once

#include "CommandLine.h"

#include <vector>

// Returns the exit code (0 done, 1 failed), or -1 when no overlay runs after all (it ended while
// this one started). Needs a QCoreApplication.
int InstanceClientRun(const std::vector<TRemoteCommand>& ACommands);
