#pragma once

// The one reading of statement text that every function looking into SQL shares: which
// characters are code and which stand in a string literal, a double-quoted name or a
// comment. A keyword, a placeholder or a parenthesis counts only in code.

#include <QString>

#include <functional>
#include <vector>

enum class TSQLSpanKind { Code, Literal, QuotedName, Comment };

// A run of characters of one kind; a literal, name or comment span holds its delimiters.
// One left open runs to the end of the text.
struct TSQLSpan
{
    TSQLSpanKind Kind;
    qsizetype Start;
    qsizetype Length;
};

// The text's spans in order: '…' with '' inside, "…" with "" inside, -- to the end of the
// line, /* to the next */.
std::vector<TSQLSpan> SQLSpans(const QString &text);

// The text with every character outside code replaced by a blank: positions stay those of
// the text, no word, quote or parenthesis of a literal, name or comment is left to find,
// and each of them separates words as SQL reads it.
QString SQLCodeOnly(const QString &text);

// The text with each span rewritten by the function of its kind (none keeps the span).
using TSQLSpanRewrite = std::function<QString(const QString &span)>;
QString RewriteSQLSpans(const QString &text, const TSQLSpanRewrite &code, const TSQLSpanRewrite &literal);
