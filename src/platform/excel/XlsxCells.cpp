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

QString XlsxColumnLetters(int column)
{
    QString letters;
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
        if (ch < u'A' || ch > u'Z' || i >= 3)
            return false;
        letters = letters * 26 + (ch - u'A' + 1);
    }
    bool ok = false;
    const int number = reference.mid(i).toInt(&ok);
    if (letters == 0 || letters > 16384 || !ok || number < 1 || number > 1048576)
        return false;
    column = letters - 1;
    row = number - 1;
    return true;
}

TXlsxStagedFile::TXlsxStagedFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!reserve.open())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, reserve.errorString()));
    reserve.setAutoRemove(false);
    m_fileName = reserve.fileName();
}

TXlsxStagedFile::~TXlsxStagedFile()
{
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
