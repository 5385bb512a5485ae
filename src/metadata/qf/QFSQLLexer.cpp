/*
 * Splits SQL text into consecutive spans of code, string literal, quoted name and comment in one
 * pass from left to right. Whatever opens first decides how the characters after it are read, so a
 * quote inside a comment or a "--" inside a literal opens nothing. The spans cover the text
 * without gap or overlap, which lets the blanking and the rewriting function rebuild the whole
 * text from them.
 */
#include "QFSQLLexer.h"

namespace {

// The end (exclusive) of a span opened by the quote at the position: a doubled quote stays
// inside.
qsizetype QuotedEnd(const QString &text, qsizetype open)
{
    const QChar quote = text.at(open);
    // In 'it''s' the quote at 3 is followed by another, so the scan jumps to 5; the quote at 6
    // stands alone and the end is 7.
    qsizetype i = open + 1;
    while (i < text.size()) {
        if (text.at(i) != quote)
            ++i;
        else if (i + 1 < text.size() && text.at(i + 1) == quote)
            i += 2;
        else
            return i + 1;
    }
    return text.size();
}

qsizetype LineCommentEnd(const QString &text, qsizetype open)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'), open + 2);
    // The newline stays outside the comment and counts as code.
    return end < 0 ? text.size() : end;
}

qsizetype BlockCommentEnd(const QString &text, qsizetype open)
{
    const qsizetype end = text.indexOf(QLatin1String("*/"), open + 2);
    return end < 0 ? text.size() : end + 2;
}

bool StartsWith(const QString &text, qsizetype at, char first, char second)
{
    return at + 1 < text.size() && text.at(at) == QLatin1Char(first) && text.at(at + 1) == QLatin1Char(second);
}

} // namespace

std::vector<TSQLSpan> SQLSpans(const QString &text)
{
    std::vector<TSQLSpan> spans;
    qsizetype codeStart = 0;
    qsizetype i = 0;
    const auto closeCode = [&] {
        // Two spans that touch, such as a literal right after a comment, have no code between them
        // and get no empty span.
        if (i > codeStart)
            spans.push_back({TSQLSpanKind::Code, codeStart, i - codeStart});
    };
    while (i < text.size()) {
        const QChar ch = text.at(i);
        TSQLSpanKind kind;
        qsizetype end;
        if (ch == u'\'') {
            kind = TSQLSpanKind::Literal;
            end = QuotedEnd(text, i);
        } else if (ch == u'"') {
            kind = TSQLSpanKind::QuotedName;
            end = QuotedEnd(text, i);
        } else if (StartsWith(text, i, '-', '-')) {
            kind = TSQLSpanKind::Comment;
            end = LineCommentEnd(text, i);
        } else if (StartsWith(text, i, '/', '*')) {
            kind = TSQLSpanKind::Comment;
            end = BlockCommentEnd(text, i);
        } else {
            ++i;
            continue;
        }
        closeCode();
        spans.push_back({kind, i, end - i});
        i = end;
        codeStart = end;
    }
    closeCode();
    return spans;
}

QString SQLCodeOnly(const QString &text)
{
    QString result = text;
    // Each replacement is as long as its span, so the starts of the later spans stay right while
    // the result changes.
    for (const TSQLSpan &span : SQLSpans(text)) {
        if (span.Kind != TSQLSpanKind::Code)
            result.replace(span.Start, span.Length, QString(span.Length, QLatin1Char(' ')));
    }
    return result;
}

QString RewriteSQLSpans(const QString &text, const TSQLSpanRewrite &code, const TSQLSpanRewrite &literal)
{
    QString result;
    result.reserve(text.size());
    for (const TSQLSpan &span : SQLSpans(text)) {
        const QString part = text.mid(span.Start, span.Length);
        if (span.Kind == TSQLSpanKind::Code && code)
            result += code(part);
        else if (span.Kind == TSQLSpanKind::Literal && literal)
            result += literal(part);
        else
            result += part;
    }
    return result;
}
