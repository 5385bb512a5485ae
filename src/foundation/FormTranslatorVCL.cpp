#include "FormTranslatorVCL.h"

#include <QMetaProperty>

namespace {

// The text property of that name, or an invalid property.
QMetaProperty TextProperty(const QObject *component, const QString &propertyName)
{
    const QMetaObject *meta = component->metaObject();
    const int index = meta->indexOfProperty(propertyName.toLatin1().constData());
    if (index < 0)
        return {};
    const QMetaProperty property = meta->property(index);
    return property.metaType().id() == QMetaType::QString ? property : QMetaProperty();
}

} // namespace

bool TCDSTranslatorVCL::GetPropertyText(QObject *component, const QString &propertyName, QString &text)
{
    text.clear();
    const QMetaProperty property = TextProperty(component, propertyName);
    if (!property.isValid())
        return false;
    text = property.read(component).toString();
    return true;
}

void TCDSTranslatorVCL::SetPropertyText(QObject *component, const QString &propertyName, const QString &text)
{
    const QMetaProperty property = TextProperty(component, propertyName);
    if (property.isValid() && property.isWritable())
        property.write(component, text);
}

TCDSTranslator *TFormTranslatorVCL::CreateTranslator(const QString &fileName, TAppLanguage language)
{
    auto *translator = new TCDSTranslatorVCL(this);
    translator->SetTranslateLang(language);
    translator->SetFileName(fileName);
    return translator;
}
