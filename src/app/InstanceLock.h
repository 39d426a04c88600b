// InstanceLock: which process is the one overlay of this user. The first start holds a lock file
// in the user's runtime folder ($XDG_RUNTIME_DIR, private to the user) for its whole life; the
// kernel lets it go when the process ends in any way, so a crash never blocks the next start.
// The same folder holds the local socket that carries commands where no session bus runs.
#pragma once

#include "Paths.h"

#include <memory>
#include <QString>

class QLockFile;

// The name the overlay has on the session bus, and the base name of its files in the runtime
// folder.
inline constexpr const char* InstanceName = AppId;

// The user's runtime folder, made if missing; empty when there is no usable one.
QString InstanceRuntimeDir();
// The local socket's full path; empty without a runtime folder.
QString InstanceSocketPath();

class TInstanceLock {
public:
    enum class TState {
        Owned,       // this process is the overlay
        HeldByOther, // another process is
        Unavailable, // no lock can be taken here (no runtime folder, no write access)
    };
    TInstanceLock();
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // Tries once, without waiting.
    TState Claim();
    // Whether a live process holds the lock now (never takes it for good).
    static bool Held();

private:
    std::unique_ptr<QLockFile> FLock;
};
