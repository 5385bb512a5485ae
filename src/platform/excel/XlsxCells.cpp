/*
 * Makes typed cells, turns cell text into its "_xHHHH_" form and back, translates between 0-based
 * places and references such as "B12", and stages a file beside its target. Escaping and
 * unescaping share one test for an escape, so the writer guards an underscore exactly where the
 * reader would otherwise decode it. A staged file goes through three steps: the constructor
 * reserves a name, the caller fills that file, and Commit renames it over the target; without
 * Commit the destructor deletes it.
 */
#include "XlsxCells.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

TXlsxCell TXlsxCell::FromNumber(double value, int numberFormat)
{
    TXlsxCell cell;
    cell.Kind = ckNumber;
    cell.Number = value;
    cell.NumberFormat = numberFormat;
    return cell;
}

TXlsxCell TXlsxCell::FromBoolean(bool value)
{
    TXlsxCell cell;
    cell.Kind = ckBoolean;
    cell.Boolean = value;
    return cell;
}

TXlsxCell TXlsxCell::FromText(const QString &value)
{
    TXlsxCell cell;
    cell.Kind = ckText;
    cell.Text = value;
    return cell;
}

namespace {

int HexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The code of the escape "_xHHHH_" at the index; -1 when none stands there.
int EscapeCodeAt(QStringView text, qsizetype index)
{
    // An escape takes seven characters, index to index + 6, so the length is tested first to keep
    // every later at() in range.
    if (index + 7 > text.size() || text.at(index) != u'_' || text.at(index + 6) != u'_'
        || (text.at(index + 1) != u'x' && text.at(index + 1) != u'X'))
        return -1;
    int code = 0;
    for (qsizetype i = index + 2; i < index + 6; ++i) {
        const int digit = HexDigit(text.at(i));
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

bool NeedsEscape(QStringView text, qsizetype index)
{
    const char16_t code = text.at(index).unicode();
    if (code == u'_')
        return EscapeCodeAt(text, index) >= 0;
    // A carriage return is escaped as well, because an XML parser would turn a raw one into a line
    // feed.
    return code < 0x20 && code != u'\t' && code != u'\n';
}

} // namespace

QString XlsxUnescapeText(const QString &text)
{
    if (!text.contains(QLatin1String("_x"), Qt::CaseInsensitive))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = EscapeCodeAt(text, i);
        if (code < 0) {
            result += text.at(i);
        } else {
            result += QChar(char16_t(code));
            // With the loop's own step this passes all seven characters, and the decoded one is
            // not looked at again: "_x005F_x0041_" gives "_x0041_", not "A".
            i += 6;
        }
    }
    return result;
}

QString XlsxEscapeText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (NeedsEscape(text, i))
            result += QStringLiteral("_x%1_").arg(QString::number(text.at(i).unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            result += text.at(i);
    }
    return result;
}

QString XlsxColumnLetters(int column)
{
    QString letters;
    // Letters have no zero digit, hence the n - 1 in both places: column 701 starts with n = 702,
    // gives "Z" and n = 26, then "Z" and 0, so "ZZ".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return letters;
}

QString XlsxCellReference(int column, int row)
{
    return XlsxColumnLetters(column) + QString::number(row + 1);
}

void XlsxSheetTooLarge(const QString &fileName, int column, int row)
{
    throw EXlsxError(QStringLiteral("A sheet of \"%1\" is too large: cell %2 takes it beyond %3 cells")
                         .arg(fileName, XlsxCellReference(column, row))
                         .arg(XlsxMaxSheetCells));
}

bool XlsxParseReference(const QString &reference, int &column, int &row)
{
    int i = 0;
    int letters = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        const char16_t ch = reference.at(i).toUpper().unicode();
        // Stopping at a fourth letter also keeps the sum below from overflowing on long input.
        if (ch < u'A' || ch > u'Z' || i >= 3)
            return false;
        letters = letters * 26 + (ch - u'A' + 1);
    }
    bool ok = false;
    const int number = reference.mid(i).toInt(&ok);
    // The outputs are written only after this test, so a caller's values survive a refusal. "B"
    // alone fails because the empty rest is no number.
    if (letters == 0 || letters > 16384 || !ok || number < 1 || number > 1048576)
        return false;
    column = letters - 1;
    row = number - 1;
    return true;
}

TXlsxStagedFile::TXlsxStagedFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    // The same folder keeps the later rename within one file system.
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!reserve.open())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, reserve.errorString()));
    // The empty file must outlive this object, since it holds the unique name until the caller
    // writes to it.
    reserve.setAutoRemove(false);
    m_fileName = reserve.fileName();
}

TXlsxStagedFile::~TXlsxStagedFile()
{
    // This also runs after a failed Commit, which leaves the flag false.
    if (!m_committed)
        QFile::remove(m_fileName);
}

void TXlsxStagedFile::Commit()
{
    // rename() replaces the target in one step, so no reader sees a half file.
    if (std::rename(QFile::encodeName(m_fileName).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw EInOutError(QStringLiteral("Cannot write file \"%1\"").arg(m_target));
    m_committed = true;
}
