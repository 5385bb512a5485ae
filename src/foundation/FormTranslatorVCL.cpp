/*
 * Routes the reading and writing of translatable properties through accessors chosen by
 * translation kind. GetPropertyText and SetPropertyText take the kind from the property list's
 * current row and let the accessor found by AccessOf work on the component, so the list must stand
 * on the right row before either is called. Kinds 0 and 1 are built in and use Qt's meta-object
 * properties. Higher kinds live in a process-wide map that RegisterTrxKind fills.
 */
#include "FormTranslatorVCL.h"

#include "CDSTrxPropList.h"
#include "Fields.h"
#include "StringList.h"

#include <QMetaProperty>

#include <map>

namespace {

// Drops the higher bits of the stored number: 129 (0x81) counts as kind 1, 128 as kind 0.
constexpr int KindMask = 0x7F;

// The property of that name when its value is of that type, or an invalid property.
QMetaProperty TypedProperty(const QObject *component, const QString &propertyName, QMetaType::Type type)
{
    const QMetaObject *meta = component->metaObject();
    // Finds inherited properties too, but not dynamic ones, which have no entry in the
    // meta-object.
    const int index = meta->indexOfProperty(propertyName.toLatin1().constData());
    if (index < 0)
        return {};
    const QMetaProperty property = meta->property(index);
    // The type must match exactly; a number is refused even though QVariant could turn it into a
    // string.
    return property.metaType().id() == type ? property : QMetaProperty();
}

std::map<int, TTrxKindAccess> &KindAccesses()
{
    // Built on first use, so a unit may register its kinds even during static initialisation.
    static std::map<int, TTrxKindAccess> accesses;
    return accesses;
}

bool GetText(QObject *component, const QString &propertyName, QString &text)
{
    const QMetaProperty property = TypedProperty(component, propertyName, QMetaType::QString);
    if (!property.isValid())
        return false;
    text = property.read(component).toString();
    return true;
}

void SetText(QObject *component, const QString &propertyName, const QString &text)
{
    const QMetaProperty property = TypedProperty(component, propertyName, QMetaType::QString);
    if (property.isValid() && property.isWritable())
        property.write(component, text);
}

// A list of strings reads as its lines, each followed by CR LF.
bool GetStrings(QObject *component, const QString &propertyName, QString &text)
{
    const QMetaProperty property = TypedProperty(component, propertyName, QMetaType::QStringList);
    if (!property.isValid())
        return false;
    // Appends to text, so the caller must pass it in empty. The lines "a" and "b" give "a", CR LF,
    // "b", CR LF; an empty list gives an empty text and still answers true.
    for (const QString &line : property.read(component).toStringList())
        text += line + QStringLiteral("\r\n");
    return true;
}

// The text replaces the whole list; CR LF, CR and LF each end a line.
void SetStrings(QObject *component, const QString &propertyName, const QString &text)
{
    const QMetaProperty property = TypedProperty(component, propertyName, QMetaType::QStringList);
    if (!property.isValid() || !property.isWritable())
        return;
    TStringList lines;
    lines.SetText(text);
    property.write(component, lines.ToStringList());
}

const TTrxKindAccess *AccessOf(int kind)
{
    static const TTrxKindAccess Text{GetText, SetText};
    static const TTrxKindAccess Strings{GetStrings, SetStrings};
    switch (kind) {
    case 0: return &Text;
    case 1: return &Strings;
    default: break;
    }
    // The pointer into the map stays valid while other kinds are added, but not once this kind is
    // erased.
    const auto found = KindAccesses().find(kind);
    return found == KindAccesses().end() ? nullptr : &found->second;
}

} // namespace

void RegisterTrxKind(int kind, TTrxKindAccess access)
{
    // AccessOf answers 0 and 1 before it looks in the map, so an entry for them would have no
    // effect.
    if (kind <= 1)
        return;
    // One of the two functions is enough to keep the kind; the new pair replaces the old one as a
    // whole.
    if (access.Get || access.Set)
        KindAccesses()[kind] = std::move(access);
    else
        KindAccesses().erase(kind);
}

int CurrentTrxKind()
{
    TCDSTrxPropList *list = TrxPropList();
    if (!list || !list->Active() || list->IsEmpty() || !list->FieldTrxKind())
        return 0;
    return list->FieldTrxKind()->AsInteger() & KindMask;
}

bool TCDSTranslatorVCL::GetPropertyText(QObject *component, const QString &propertyName, QString &text)
{
    // Cleared first because GetStrings appends, and so that a failed read leaves no old text
    // behind.
    text.clear();
    const TTrxKindAccess *access = AccessOf(CurrentTrxKind());
    return access && access->Get && access->Get(component, propertyName, text);
}

void TCDSTranslatorVCL::SetPropertyText(QObject *component, const QString &propertyName, const QString &text)
{
    const TTrxKindAccess *access = AccessOf(CurrentTrxKind());
    if (access && access->Set)
        access->Set(component, propertyName, text);
}

TCDSTranslator *TFormTranslatorVCL::CreateTranslator(const QString &fileName, TAppLanguage language)
{
    auto *translator = new TCDSTranslatorVCL(this);
    translator->SetTranslateLang(language);
    translator->SetFileName(fileName);
    return translator;
}
