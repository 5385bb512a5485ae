/*
 * Turns a text document into one RTF string in two passes. The first gathers fonts and colours,
 * because their tables stand in the header, ahead of the text that refers to them by index; the
 * second writes the paragraphs. A paragraph's format is written whole when it differs from the one
 * before, a character format as its differences from the last one written. The output is therefore
 * built strictly in reading order, and a shared flag tells whether the next text must first be
 * parted from a control word by a blank.
 */
#include "RtfWriter.h"

#include "RtfReader.h"
#include "RtfUnits.h"
#include "RtfText.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

// The size RTF assumes before any \fs word, 12 points, so leading text of that size writes none.
constexpr int DefaultHalfPoints = 24;
// A text document holds a line break inside a paragraph as this character; it is written as \line.
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t Bullet = 0x2022;

// The character format in force for a reader at the end of the output. The initial values must
// match what holds after the header, where \deff0 has chosen font 0, or the first differences
// would be wrong.
struct TCharacterState
{
    int Font = 0;
    int HalfPoints = DefaultHalfPoints;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    int Color = 0; // 0: automatic
};

// The values index AlignmentWords, so the two must keep the same order.
enum class TAlignment { Left, Right, Center, Justify };

// The defaults are those \pard restores. The list is compared by address: two neighbouring lists
// of the same style still differ, so the second gets its own \pard and \pn.
struct TParagraphState
{
    TAlignment Alignment = TAlignment::Left;
    int LeftTwips = 0;
    int RightTwips = 0;
    int FirstTwips = 0;
    QList<QTextOption::Tab> Tabs;
    const QTextList *List = nullptr;
    bool operator==(const TParagraphState &) const = default;
};

// The control words of a paragraph's numbering, by list style.
struct TNumberingWords
{
    QTextListFormat::Style Style;
    const char *Words;
};

// Styles missing here, such as disc, circle and square, are written as bullets.
constexpr TNumberingWords NumberingWords[] = {
    {QTextListFormat::ListDecimal, "\\pnlvlbody\\pndec"},
    {QTextListFormat::ListLowerAlpha, "\\pnlvlbody\\pnlcltr"},
    {QTextListFormat::ListUpperAlpha, "\\pnlvlbody\\pnucltr"},
    {QTextListFormat::ListLowerRoman, "\\pnlvlbody\\pnlcrm"},
    {QTextListFormat::ListUpperRoman, "\\pnlvlbody\\pnucrm"},
};

const char *NumberingOf(QTextListFormat::Style style)
{
    for (const TNumberingWords &entry : NumberingWords) {
        if (entry.Style == style)
            return entry.Words;
    }
    return nullptr; // a bullet
}

TAlignment AlignmentOf(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify)
        return TAlignment::Justify;
    if (horizontal & Qt::AlignHCenter)
        return TAlignment::Center;
    if (horizontal & Qt::AlignRight)
        return TAlignment::Right;
    // Also reached when no horizontal flag is set.
    return TAlignment::Left;
}

// The control word of each alignment but the left, which "\pard" sets.
constexpr const char *AlignmentWords[] = {nullptr, "qr", "qc", "qj"};

class TRtfComposer
{
public:
    explicit TRtfComposer(const QTextDocument &document) : m_document(document) {}

    QString Run()
    {
        // Every index must be settled before the header is written: a font first met while writing
        // paragraphs would get a number that \fonttbl lacks.
        CollectTables();
        WriteHeader();
        // Begins as RTF's default paragraph, so a plain first paragraph writes no \pard.
        TParagraphState previous;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            // \par separates paragraphs and does not close the last one: three blocks give two
            // \par words.
            if (block != m_document.begin()) {
                // The line end ends the control word; a blank after it would be text.
                Word("par");
                m_rtf += QLatin1String("\r\n");
                m_needsDelimiter = false;
            }
            WriteParagraph(block, previous);
        }
        m_rtf += QLatin1Char('}');
        return m_rtf;
    }

private:
    // ---------------------------------------------------------------------------------
    // Tables

    QString DefaultFamily() const { return m_document.defaultFont().family(); }

    // Takes the first name of the family list, then the single family property, then the
    // document's default font, so a format without a font still gets a table entry.
    QString FamilyOf(const QTextCharFormat &format) const
    {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        const QString family = format.property(QTextFormat::FontFamily).toString();
        return family.isEmpty() ? DefaultFamily() : family;
    }

    void CollectTables()
    {
        // Registered first to receive index 0, the font that \deff0 and the initial character
        // state stand for.
        FontIndex(DefaultFamily());
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                CollectFormat(fragment.fragment().charFormat());
            // Only an empty paragraph writes the format of its end.
            if (block.begin().atEnd())
                CollectFormat(block.charFormat());
        }
    }

    void CollectFormat(const QTextCharFormat &format)
    {
        FontIndex(FamilyOf(format));
        ColorIndex(format);
    }

    // Answers the family's position in the font table, adding it when new. In the second pass it
    // just finds what CollectTables entered.
    int FontIndex(const QString &family)
    {
        const auto found = m_fontIndex.constFind(family);
        if (found != m_fontIndex.constEnd())
            return found.value();
        m_fonts.append(family);
        m_fontIndex.insert(family, int(m_fonts.size() - 1));
        return int(m_fonts.size() - 1);
    }

    // Answers the colour's place in the colour table: 0 without a foreground brush, 1 for the
    // first colour met, 2 for the next different one.
    int ColorIndex(const QTextCharFormat &format)
    {
        if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
            return 0;
        const QRgb rgb = format.foreground().color().rgb() | 0xFF000000u;
        const auto found = m_colorIndex.constFind(rgb);
        if (found != m_colorIndex.constEnd())
            return found.value();
        m_colors.append(rgb);
        // Entry 0 of the table is the automatic colour.
        m_colorIndex.insert(rgb, int(m_colors.size()));
        return int(m_colors.size());
    }

    void WriteHeader()
    {
        m_rtf += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0");
        const QVariant language = m_document.property(RtfDefaultLanguageProperty);
        if (language.isValid())
            Word("deflang", language.toInt());
        // A tab distance of 80 pixels becomes \deftab1200.
        Word("deftab", PixelsToTwips(m_document.defaultTextOption().tabStopDistance()));
        m_rtf += QLatin1String("\r\n{\\fonttbl");
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            m_rtf += QStringLiteral("{\\f%1\\fnil").arg(i);
            // FontName appends without consulting the delimiter flag, so the blank that ends \fnil
            // is written here.
            m_rtf += QLatin1Char(' ');
            FontName(m_fonts.at(i));
            m_rtf += QLatin1String(";}");
        }
        m_rtf += QLatin1String("}\r\n{\\colortbl ;");
        for (const QRgb rgb : m_colors)
            m_rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
        m_rtf += QLatin1String("}\r\n");
        Word("uc", 1);
    }

    // A font name is one line, and a ";" would end it early: both are left out.
    void FontName(const QString &name)
    {
        for (const QChar ch : name) {
            const char16_t code = ch.unicode();
            if (code < 0x20 || code == u';')
                continue;
            AppendTextCharacter(ch);
        }
    }

    // ---------------------------------------------------------------------------------
    // Paragraphs

    static TParagraphState ParagraphOf(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        TParagraphState paragraph;
        paragraph.Alignment = AlignmentOf(format.alignment());
        paragraph.LeftTwips = PixelsToTwips(format.leftMargin());
        paragraph.RightTwips = PixelsToTwips(format.rightMargin());
        paragraph.FirstTwips = PixelsToTwips(format.textIndent());
        paragraph.Tabs = format.tabPositions();
        paragraph.List = block.textList();
        return paragraph;
    }

    void WriteParagraph(const QTextBlock &block, TParagraphState &previous)
    {
        const TParagraphState paragraph = ParagraphOf(block);
        if (!(paragraph == previous)) {
            WriteParagraphFormat(paragraph);
            previous = paragraph;
        }
        // The number text belongs to a single paragraph, so it is written for each list item, even
        // when the paragraph format is unchanged.
        if (paragraph.List)
            WriteNumberText(block, *paragraph.List);
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            WriteCharacterFormat(piece.charFormat());
            Text(piece.text());
        }
        // An empty paragraph keeps the height of its font.
        if (block.begin().atEnd())
            WriteCharacterFormat(block.charFormat());
    }

    void WriteParagraphFormat(const TParagraphState &paragraph)
    {
        // Clears the previous paragraph's settings, which is why zero indents and left alignment
        // need no words of their own.
        Word("pard");
        if (const char *alignment = AlignmentWords[int(paragraph.Alignment)])
            Word(alignment);
        if (paragraph.LeftTwips)
            Word("li", paragraph.LeftTwips);
        if (paragraph.RightTwips)
            Word("ri", paragraph.RightTwips);
        if (paragraph.FirstTwips)
            Word("fi", paragraph.FirstTwips);
        // The kind of a tab applies to the \tx after it and so must come first: a centre tab at
        // 100 pixels gives \tqc\tx1500.
        for (const QTextOption::Tab &tab : paragraph.Tabs) {
            if (tab.type == QTextOption::RightTab)
                Word("tqr");
            else if (tab.type == QTextOption::CenterTab)
                Word("tqc");
            Word("tx", PixelsToTwips(tab.position));
        }
        if (paragraph.List)
            WriteNumbering(*paragraph.List);
    }

    // Readers that know numbering take it from "\pn"; the others show "\pntext".
    void WriteNumbering(const QTextList &list)
    {
        const char *numbering = NumberingOf(list.format().style());
        m_rtf += QLatin1String("{\\*\\pn");
        if (numbering) {
            m_rtf += QLatin1String(numbering);
            m_rtf += QLatin1String("{\\pntxta .}}");
        } else {
            m_rtf += QLatin1String("\\pnlvlblt{\\pntxtb ");
            AppendRtfCharacter(m_rtf, QChar(Bullet));
            m_rtf += QLatin1String("}}");
        }
        // The closing brace already ends the control word; a blank after it would show as text.
        m_needsDelimiter = false;
    }

    void WriteNumberText(const QTextBlock &block, const QTextList &list)
    {
        // A first decimal item numbered "1." gives {\pntext 1.\tab}. No character format is
        // written inside the group, so m_state still holds after the brace.
        m_rtf += QLatin1String("{\\pntext");
        m_needsDelimiter = true;
        if (NumberingOf(list.format().style()))
            Text(list.itemText(block));
        else
            Text(QString(QChar(Bullet)));
        Word("tab");
        m_rtf += QLatin1Char('}');
        m_needsDelimiter = false;
    }

    // ---------------------------------------------------------------------------------
    // Characters

    TCharacterState CharacterOf(const QTextCharFormat &format)
    {
        TCharacterState state;
        state.Font = FontIndex(FamilyOf(format));
        qreal points = format.fontPointSize();
        // A format without a point size reports 0, and a default font sized in pixels reports -1;
        // the latter falls through to 12 points.
        if (points <= 0)
            points = m_document.defaultFont().pointSizeF();
        state.HalfPoints = points > 0 ? PointsToHalfPoints(points) : DefaultHalfPoints;
        // RTF's \b is on or off, so weights from DemiBold up become bold and lighter ones, Medium
        // included, become normal.
        state.Bold = format.fontWeight() >= QFont::DemiBold;
        state.Italic = format.fontItalic();
        state.Underline = format.fontUnderline();
        state.Strike = format.fontStrikeOut();
        state.Color = ColorIndex(format);
        return state;
    }

    void Toggle(const char *word, bool on, bool &current)
    {
        if (on == current)
            return;
        current = on;
        if (on)
            Word(word);
        else
            Word(word, 0);
    }

    // Going from plain 12 points to bold 14 in the same font and colour writes \fs28\b, and going
    // back writes \fs24\b0.
    void WriteCharacterFormat(const QTextCharFormat &format)
    {
        const TCharacterState target = CharacterOf(format);
        if (target.Font != m_state.Font)
            Word("f", target.Font);
        if (target.HalfPoints != m_state.HalfPoints)
            Word("fs", target.HalfPoints);
        Toggle("b", target.Bold, m_state.Bold);
        Toggle("i", target.Italic, m_state.Italic);
        if (target.Underline != m_state.Underline)
            Word(target.Underline ? "ul" : "ulnone");
        Toggle("strike", target.Strike, m_state.Strike);
        if (target.Color != m_state.Color)
            Word("cf", target.Color);
        m_state = target;
    }

    // ---------------------------------------------------------------------------------
    // Output

    void Word(const char *word)
    {
        // The blank is put off until text follows, because a backslash or brace ends the word by
        // itself.
        m_rtf += QLatin1Char('\\');
        m_rtf += QLatin1String(word);
        m_needsDelimiter = true;
    }

    void Word(const char *word, int parameter)
    {
        // The number joins the name directly, sign included: a first-line indent of -24 pixels
        // gives \fi-360.
        Word(word);
        m_rtf += QString::number(parameter);
    }

    void Text(QStringView text)
    {
        for (const QChar ch : text) {
            const char16_t code = ch.unicode();
            // Leaves the flag set for the next character, so a tab between a and b gives a\tab b.
            if (code == u'\t') {
                Word("tab");
                continue;
            }
            if (code == LineSeparator) {
                Word("line");
                continue;
            }
            // Readers swallow this one blank as the word's end, so text that itself starts with a
            // blank gets two.
            if (m_needsDelimiter) {
                m_rtf += QLatin1Char(' ');
                m_needsDelimiter = false;
            }
            AppendTextCharacter(ch);
        }
    }

    // Works on UTF-16 units: a character beyond U+FFFF arrives as two surrogates, each handed to
    // AppendRtfCharacter by itself.
    void AppendTextCharacter(QChar ch)
    {
        const char16_t code = ch.unicode();
        if (code == u'\\' || code == u'{' || code == u'}')
            m_rtf += QLatin1Char('\\');
        if (code >= 0x20 && code < 0x7F)
            m_rtf += ch;
        else
            AppendRtfCharacter(m_rtf, ch);
    }

    const QTextDocument &m_document;
    QString m_rtf;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    // Carried across paragraphs, since \pard leaves character formatting alone.
    TCharacterState m_state;
    // True while the output ends in a control word without its delimiter. Code that appends a
    // brace or line end directly after one must clear it before text follows.
    bool m_needsDelimiter = false;
};

} // namespace

QString TRtfWriter::Save(const QTextDocument &document)
{
    // A composer serves one call, as Run does not reset its tables or output.
    return TRtfComposer(document).Run();
}
