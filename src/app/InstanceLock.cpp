#include "InstanceLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {

QString LockPath() {
    const QString dir = InstanceRuntimeDir();
    return dir.isEmpty() ? QString()
                         : dir + QLatin1Char('/') + QLatin1String(InstanceName) + QStringLiteral(".lock");
}

std::unique_ptr<QLockFile> LockMake() {
    const QString path = LockPath();
    if (path.isEmpty()) return nullptr;
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString InstanceRuntimeDir() {
    // Qt checks that the folder belongs to the user and is private to them, and makes one under
    // /tmp when the variable is not set.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir)) return {};
    return dir;
}

QString InstanceSocketPath() {
    const QString dir = InstanceRuntimeDir();
    return dir.isEmpty() ? QString()
                         : dir + QLatin1Char('/') + QLatin1String(InstanceName) + QStringLiteral(".socket");
}

TInstanceLock::TInstanceLock() = default;
TInstanceLock::~TInstanceLock() = default;

TInstanceLock::TState TInstanceLock::Claim() {
    if (!FLock) FLock = LockMake();
    if (!FLock) return TState::Unavailable;
    if (FLock->isLocked() || FLock->tryLock(0)) return TState::Owned;
    return FLock->error() == QLockFile::LockFailedError ? TState::HeldByOther : TState::Unavailable;
}

bool TInstanceLock::Held() {
    std::unique_ptr<QLockFile> lock = LockMake();
    if (!lock) return false;
    if (lock->tryLock(0)) {
        lock->unlock();
        return false;
    }
    return lock->error() == QLockFile::LockFailedError;
}
