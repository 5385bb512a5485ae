#pragma once

// The memo field of translation files: grids show a one-line preview of the text (line
// breaks as " | ", at most 250 characters and "..."), while editing works on the full text.

#include "FieldsBlob.h"

class TTrxMemoField : public TMemoField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTrxMemoField(TComponent *owner = nullptr);

    // The preview of a text as the field displays it.
    static QString PreviewText(const QString &text);

protected:
    void GetText(QString &text, bool displayText) const override;
};
