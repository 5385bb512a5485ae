/*
 * Takes write access from a folder and gives it back on destruction. After each step access() is
 * asked whether writing is still possible, so the outcome is measured rather than assumed.
 */
#include "ReadOnlyFolder.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SetImmutable(const QString &path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Changes one bit of the flags just read, keeping the folder's other attributes.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

bool Writable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

TReadOnlyFolder::TReadOnlyFolder(const QString &path)
    : m_path(path)
{
    ::chmod(QFile::encodeName(path).constData(), 0555);
    if (Writable(path))
        m_immutable = SetImmutable(path, true);
    m_effective = !Writable(path);
}

TReadOnlyFolder::~TReadOnlyFolder()
{
    // The attribute goes first, because an immutable folder refuses chmod.
    if (m_immutable)
        SetImmutable(m_path, false);
    ::chmod(QFile::encodeName(m_path).constData(), 0755);
}
