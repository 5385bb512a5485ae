/*
 * Turns class metadata into plain text that tests can compare as strings, and loads fixture text.
 * One walk over Qt's property system serves both the class and its attributes. The class values
 * come first, then the attributes in index order, so a change of order shows up as a difference.
 */
#include "CodeTestSupport.h"

#include "TextFiles.h"

#include <QMetaProperty>

namespace {

QString PublishedValues(const QObject *object)
{
    QString text;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Read-only and unstored properties stay out of the text.
        if (!property.isWritable() || !property.isStored())
            continue;
        const QVariant value = property.read(object);
        // An enum is written by its key names, not its number; combined flags come out joined with
        // "|".
        const QString valueText = property.isEnumType()
            ? QString::fromLatin1(property.enumerator().valueToKeys(value.toInt()))
            : value.toString();
        text += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(property.name()), valueText);
    }
    return text;
}

} // namespace

QString CodeFixtureText(const QString &fileName)
{
    return DecodeText(ReadFileBytes(QStringLiteral(HV_TEST_FIXTURES "/generators/") + fileName)).Text;
}

QString ClassMetadataText(const TVorantClassMetadata *metadata)
{
    QString text = PublishedValues(metadata);
    for (int i = 0; i < metadata->AttributeMetadataCount(); ++i) {
        const TVorantAttributeMetadata *attribute = metadata->AttributeMetadatas()->Items(i);
        text += QStringLiteral("[%1] IsDefault=%2\n").arg(attribute->Name()).arg(attribute->IsDefault());
        text += PublishedValues(attribute);
    }
    return text;
}
