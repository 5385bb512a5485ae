#pragma once

#include <QString>

// Makes a folder unwritable for the duration of a test: its permission bits, and for a
// process that ignores them (root) the immutable attribute where the file system has it.
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &path);
    ~TReadOnlyFolder();
    TReadOnlyFolder(const TReadOnlyFolder &) = delete;
    TReadOnlyFolder &operator=(const TReadOnlyFolder &) = delete;

    // False when neither way could stop writes here: the test should skip.
    bool Effective() const { return m_effective; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_effective = false;
};
