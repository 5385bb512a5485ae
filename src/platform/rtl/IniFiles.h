#pragma once

// Ini files with the rules of Windows' profile functions: section and key names without
// regard to case, the first of duplicate keys wins, ";" starts a comment line, blanks
// around "=" are trimmed, values are kept as written. Writing changes only the line
// concerned and keeps the rest of the file, its line ends and its encoding.

#include "Exceptions.h"
#include "TextFiles.h"

#include <QString>

#include <vector>

class TStrings;

class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &fileName);
    virtual ~TCustomIniFile();

    QString FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // A value that is no integer (decimal, "$" or "0x" hexadecimal) gives the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // "0" is False, any other value True; a missing or empty value gives the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // "." or the locale's decimal separator.
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;

    // EIniFileException naming section and key, with nothing changed, when section, key
    // or value holds a line break (CR or LF).
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);
    void WriteFloat(const QString &section, const QString &ident, double value);

    // Key names of a section, in file order.
    void ReadSection(const QString &section, TStrings &strings) const;
    void ReadSections(TStrings &strings) const;
    // "key=value" lines of a section, in file order.
    void ReadSectionValues(const QString &section, TStrings &strings) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    void DeleteKey(const QString &section, const QString &ident);
    void EraseSection(const QString &section);
    // Adds the section, empty, when it is missing.
    void AddSection(const QString &section);

    // Writes the file through a temporary file; raises EIniFileException when it cannot.
    virtual void UpdateFile();
    // Re-reads the file from disk, dropping changes not yet written.
    void Reload();
    bool Modified() const { return m_modified; }

protected:
    // Called after every change: the file-backed kind writes at once.
    virtual void Changed();

private:
    enum class TLineKind { Blank, Comment, Section, Key };
    struct TLine
    {
        TLineKind kind = TLineKind::Blank;
        QString text;    // as read or written
        QString name;    // section or key name, trimmed
        QString value;   // key value, trimmed
    };
    struct TSectionRange
    {
        int header = -1;  // index of the "[name]" line
        int end = -1;     // one past the last line of the section
    };

    static TLine ParseLine(const QString &text);
    TSectionRange FindSection(const QString &section) const;
    int FindKey(const TSectionRange &range, const QString &ident) const;
    void Load();

    QString m_fileName;
    std::vector<TLine> m_lines;
    QString m_lineBreak = QStringLiteral("\r\n");
    TTextEncoding m_encoding = TTextEncoding::UTF8;
    bool m_modified = false;
};

// Writes every change to disk at once.
class TIniFile : public TCustomIniFile
{
public:
    using TCustomIniFile::TCustomIniFile;

protected:
    void Changed() override;
};

// Keeps changes in memory until UpdateFile.
class TMemIniFile : public TCustomIniFile
{
public:
    using TCustomIniFile::TCustomIniFile;
};
