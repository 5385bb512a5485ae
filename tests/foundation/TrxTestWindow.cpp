/*
 * Moves texts between Qt properties and the translation engine for the test windows, with the kind
 * in the shared property list deciding how a value is read or written.
 */
#include "TrxTestWindow.h"

#include "CDSTrxPropList.h"
#include "Fields.h"
#include "StringList.h"

namespace {

int CurrentTrxKind()
{
    // Comes from the record the list stands on, so callers must have positioned it first.
    return TrxPropList()->FieldTrxKind()->AsInteger();
}

} // namespace

bool TTestTranslator::GetPropertyText(QObject *component, const QString &propertyName, QString &text)
{
    // Cleared first, so an unsupported kind returns false without leaving an old text behind.
    text.clear();
    const QVariant value = component->property(propertyName.toLatin1().constData());
    switch (CurrentTrxKind()) {
    case 0:
        text = value.toString();
        return true;
    case 1:
        for (const QString &item : value.toStringList())
            text += item + QStringLiteral("\r\n");
        return true;
    default:
        return false;
    }
}

void TTestTranslator::SetPropertyText(QObject *component, const QString &propertyName, const QString &text)
{
    const QByteArray name = propertyName.toLatin1();
    switch (CurrentTrxKind()) {
    case 0:
        component->setProperty(name.constData(), text);
        break;
    case 1: {
        TStringList lines;
        lines.SetText(text);
        QStringList items = component->property(name.constData()).toStringList();
        // Bounded by both counts: with two lines for three items the third keeps its text, and
        // surplus lines are dropped.
        for (int i = 0; i < lines.Count() && i < items.size(); ++i)
            items[i] = lines[i];
        component->setProperty(name.constData(), items);
        break;
    }
    default:
        break;
    }
}

TCDSTranslator *TTestFormTranslator::CreateTranslator(const QString &fileName, TAppLanguage language)
{
    auto *translator = new TTestTranslator(this);
    translator->SetTranslateLang(language);
    translator->SetFileName(fileName);
    return translator;
}
