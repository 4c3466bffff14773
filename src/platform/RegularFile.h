#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

// Pictures, sounds and clips are read only from regular files. A named pipe under a picture's
// name would block its reader until someone writes to it, a device such as /dev/zero never
// ends, and the kernel's files under /proc and /sys claim a size of 0 whatever they hold; all
// are refused with NotAFileReason. Header-only, so that the run-time modules, which link none
// of the program's libraries, use the same check.
namespace RegularFile {

// A regular file whose contents are real: not on the kernel's proc or sysfs file systems.
inline bool IsRealFile(const struct stat& info, const struct statfs& where) {
    constexpr long ProcMagic = 0x9fa0;      // PROC_SUPER_MAGIC
    constexpr long SysfsMagic = 0x62656572; // SYSFS_MAGIC
    return S_ISREG(info.st_mode) && long(where.f_type) != ProcMagic &&
           long(where.f_type) != SysfsMagic;
}

// The short reason a path that exists but is not a regular file is refused with.
inline QString NotAFileReason() {
    return QStringLiteral("is not a file");
}

// "" when path names a regular file (a symbolic link counts as what it points to), otherwise
// why not: NotAFileReason(), or the system's reason when there is nothing of that name.
inline QString Refusal(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct statfs where {};
    if (!S_ISREG(info.st_mode) || ::statfs(name.constData(), &where) != 0 ||
        !IsRealFile(info, where))
        return NotAFileReason();
    return QString();
}

// Opens path for reading into file only when it is a regular file: it is looked at first,
// then opened without waiting (O_NONBLOCK: a pipe put there meanwhile cannot block), and the
// opened file is looked at again. False with reason set (NotAFileReason() or the system's
// reason) otherwise. file must not be open.
inline bool OpenForReading(QFile& file, const QString& path, QString* reason = nullptr) {
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString refusal = Refusal(path);
    if (!refusal.isEmpty())
        return fail(refusal);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    struct statfs where {};
    if (::fstat(fd, &info) != 0 || ::fstatfs(fd, &where) != 0 || !IsRealFile(info, where)) {
        ::close(fd);
        return fail(NotAFileReason());
    }
    // A regular file reads the same with or without O_NONBLOCK; clear it all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

} // namespace RegularFile
