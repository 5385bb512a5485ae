#pragma once

// The writer of every text file the generators and exporters produce. The bytes are
// Windows-1252 when every character fits that code page (the bytes older tools expect),
// otherwise UTF-8, with a byte-order mark unless the file's reader takes none; lines end in
// CR LF. The target is replaced only
// when the whole text is in place: staged into a temporary file of the target folder,
// then renamed, so that several files can be staged first and put in place together.

#include "TextFiles.h"

#include <QString>

#include <memory>

class TGeneratedTextFile
{
public:
    // The Unicode form is UTF8BOM or UTF8: what a text that does not fit Windows-1252 becomes.
    explicit TGeneratedTextFile(const QString &fileName, TTextEncoding unicodeForm = TTextEncoding::UTF8BOM);
    ~TGeneratedTextFile();
    TGeneratedTextFile(const TGeneratedTextFile &) = delete;
    TGeneratedTextFile &operator=(const TGeneratedTextFile &) = delete;

    void Write(const QString &text) { m_text += text; }
    void WriteLn(const QString &line = QString());
    const QString &Text() const { return m_text; }
    QString FileName() const { return m_fileName; }

    // Writes the encoded text into the temporary file; raises when it cannot.
    void Stage();
    // Puts the staged file in place of the target (stages first when not yet staged).
    void Commit();
    // Stage and Commit.
    void Save() { Commit(); }

    // The bytes of a text as written to a file.
    static QByteArray Encode(const QString &text, TTextEncoding unicodeForm = TTextEncoding::UTF8BOM);

private:
    QString m_fileName;
    TTextEncoding m_unicodeForm;
    QString m_text;
    std::unique_ptr<TSafeFileWriter> m_writer;
};
