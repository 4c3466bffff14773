#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Tells whether another copy of the program runs for this user, through a lock file in
// the user's runtime (or temporary) folder. The lock is held while this object lives.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name = QStringLiteral("orrisdeck"));
    ~SingleInstanceLock();
    // True when this copy got the lock; false when another living copy holds it.
    bool tryAcquire();
    QString path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};
