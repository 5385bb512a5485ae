/*
 * Collects text in memory and writes it through a TSafeFileWriter; text added after Stage does not
 * reach the staged bytes.
 */
#include "GeneratedTextFile.h"

TGeneratedTextFile::TGeneratedTextFile(const QString &fileName, TTextEncoding unicodeForm)
    : m_fileName(fileName), m_unicodeForm(unicodeForm)
{
}

TGeneratedTextFile::~TGeneratedTextFile() = default;

void TGeneratedTextFile::WriteLn(const QString &line)
{
    m_text += line;
    m_text += QStringLiteral("\r\n");
}

QByteArray TGeneratedTextFile::Encode(const QString &text, TTextEncoding unicodeForm)
{
    return EncodeText(text, FitsWindows1252(text) ? TTextEncoding::Windows1252 : unicodeForm);
}

void TGeneratedTextFile::Stage()
{
    auto writer = std::make_unique<TSafeFileWriter>(m_fileName);
    writer->Write(Encode(m_text, m_unicodeForm));
    // Kept only once the write has succeeded.
    m_writer = std::move(writer);
}

void TGeneratedTextFile::Commit()
{
    if (!m_writer)
        Stage();
    // Moved out first, so that after a failed Commit the next one stages again.
    const std::unique_ptr<TSafeFileWriter> writer = std::move(m_writer);
    writer->Commit();
}
