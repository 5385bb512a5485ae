#pragma once

// XML text built without an XML library: the declaration, elements by concatenation, and a
// character-level re-indenter that lays finished XML out one element per line.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// 0 "UTF-8", 1 and 2 "UTF-16", 3 "ISO-8859-1".
QString XMLDeclaration(int encodingIndex);
// The value is inserted unchanged: it may be markup.
QString XMLElement(const QString &tag, const QString &value);
// Where the text holds a character XML 1.0 has no form for, not even a reference (a
// control character other than tab, LF and CR, a lone surrogate, U+FFFE, U+FFFF); -1 when
// it holds none.
qsizetype FirstNonXMLCharacter(QStringView text);
// How a message names a character: "U+0001".
QString CharacterCodeText(char16_t code);
// The text as XML character data that reads back exactly: every "&", "<", ">" and '"'
// escaped, CR as a reference (a parser would turn it into LF). A text with a character
// FirstNonXMLCharacter finds raises EConvertError: no reader could get it back.
QString XMLCharacterData(QStringView text);
// count blanks; none for 0 or less.
QString IndentText(int count);
// The text with a line break (CR LF) and indentation before each start tag and before each
// end tag that follows a closed element; comments, declarations and character-data
// sections keep their inner markup.
QString PrettyPrintXML(const QString &text, int indentSize);

// PrettyPrintXML over UTF-8 text that comes a part at a time: the same bytes as the whole
// text's layout, handed on as they are made, so a long document never sits whole in memory.
class TXmlIndentWriter
{
public:
    using TOutput = std::function<void(const QByteArray &bytes)>;
    TXmlIndentWriter(int indentSize, TOutput output);
    ~TXmlIndentWriter();
    TXmlIndentWriter(const TXmlIndentWriter &) = delete;
    TXmlIndentWriter &operator=(const TXmlIndentWriter &) = delete;

    void Write(const char *data, qsizetype size);
    // The end of the text: what was kept back is laid out and handed on.
    void Finish();

private:
    struct TIndenter;
    void HandOn();

    std::unique_ptr<TIndenter> m_indenter;
    TOutput m_output;
};
