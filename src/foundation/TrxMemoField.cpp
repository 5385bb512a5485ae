#include "TrxMemoField.h"

namespace {

constexpr int PreviewLength = 250;

} // namespace

TTrxMemoField::TTrxMemoField(TComponent *owner)
    : TMemoField(owner)
{
}

QString TTrxMemoField::PreviewText(const QString &text)
{
    QString preview = text;
    preview.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    if (preview.size() > PreviewLength)
        preview = preview.left(PreviewLength) + QLatin1String("...");
    return preview;
}

void TTrxMemoField::GetText(QString &text, bool displayText) const
{
    // The edit text stays whole: an edit must never store the cut preview.
    text = displayText ? PreviewText(AsString()) : AsString();
}
