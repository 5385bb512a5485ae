/*
 * Gives the streaming tests objects whose content is known and the code that writes and reads
 * them. TFoo writes its id, then a name and value for each attribute that is set, then a list end;
 * reading follows the same order and uses KindOf to choose how to read each value. The text
 * converters registered here rely on the same names and kinds, so a new attribute must be added to
 * KindOf, WriteObject and ReadObject together.
 */
#include "StreamFixtures.h"

#include <QHash>

TVorantAttributeType TFoo::KindOf(const QString &name)
{
    // Apart from atUnknown, each kind appears once, which lets ReadObject pick the member from the
    // kind alone. A second string attribute would end up in Name. Ghost gives the same result as a
    // name that is not listed.
    static const QHash<QString, TVorantAttributeType> kinds = {
        {QStringLiteral("Name"), atString},      {QStringLiteral("Count"), atInteger},
        {QStringLiteral("Amount"), atFloat},     {QStringLiteral("Price"), atCurrency},
        {QStringLiteral("Active"), atBoolean},   {QStringLiteral("Born"), atDateTime},
        {QStringLiteral("Data"), atBlob},        {QStringLiteral("Child"), atPart},
        {QStringLiteral("Children"), atParts},   {QStringLiteral("Ghost"), atUnknown},
    };
    return kinds.value(name, atUnknown);
}

void TFoo::WriteObject(TVorantWriter &writer)
{
    writer.WriteStr(Id);
    if (!Name.isEmpty()) {
        writer.WriteStr(QStringLiteral("Name"));
        writer.WriteString(Name);
    }
    // Tests whether a value is set, not whether it is zero, so a count of 0 is written. An empty
    // Name or Data, in contrast, is left out.
    if (Count) {
        writer.WriteStr(QStringLiteral("Count"));
        writer.WriteInteger(*Count);
    }
    if (Amount) {
        writer.WriteStr(QStringLiteral("Amount"));
        writer.WriteFloat(*Amount);
    }
    if (Price) {
        writer.WriteStr(QStringLiteral("Price"));
        writer.WriteCurrency(*Price);
    }
    if (Active) {
        writer.WriteStr(QStringLiteral("Active"));
        writer.WriteBoolean(*Active);
    }
    if (Born) {
        writer.WriteStr(QStringLiteral("Born"));
        writer.WriteDate(*Born);
    }
    if (!Data.isEmpty()) {
        writer.WriteStr(QStringLiteral("Data"));
        writer.WriteBinary(Data);
    }
    if (Child) {
        writer.WriteStr(QStringLiteral("Child"));
        // The empty identifier comes before the part's object; ReadObject reads it and drops it,
        // so both sides must keep it.
        writer.WriteIdent(QString());
        writer.WriteObject(Child.get());
    }
    if (!Children.empty()) {
        writer.WriteStr(QStringLiteral("Children"));
        // The collection has its own list end, apart from the one that closes the object's
        // attributes below.
        writer.WriteValue(vaCollection);
        for (const auto &child : Children)
            writer.WriteObject(child.get());
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
}

namespace {

std::unique_ptr<TFoo> ReadFoo(TVorantReader &reader)
{
    // Owns the object until the cast has succeeded, so an object of another class is freed when
    // the exception leaves.
    std::unique_ptr<TPersistent> read(reader.ReadObject(nullptr));
    auto *foo = qobject_cast<TFoo *>(read.get());
    if (!foo)
        throw EVorantStreamError(SVorantUnexpectedClass().arg(read->ClassName(), QStringLiteral("TFoo")));
    read.release();
    return std::unique_ptr<TFoo>(foo);
}

} // namespace

void TFoo::ReadObject(TVorantReader &reader)
{
    Id = reader.ReadStr();
    // Attributes missing from the stream leave their members untouched, so an object that is read
    // into twice can keep older values.
    while (!reader.EndOfList()) {
        const QString name = reader.ReadStr();
        switch (KindOf(name)) {
        case atString: Name = reader.ReadString(); break;
        case atInteger: Count = reader.ReadInt64(); break;
        case atFloat: Amount = reader.ReadFloat(); break;
        case atCurrency: Price = reader.ReadCurrency(); break;
        case atBoolean: Active = reader.ReadBoolean(); break;
        case atDateTime: Born = reader.ReadDate(); break;
        case atBlob: Data = reader.ReadBinary(); break;
        case atPart:
            reader.ReadIdent();
            Child = ReadFoo(reader);
            break;
        case atParts:
            reader.CheckValue(vaCollection);
            Children.clear();
            while (!reader.EndOfList())
                Children.push_back(ReadFoo(reader));
            reader.ReadListEnd();
            break;
        default:
            // Skipping the value of an unknown name keeps the reader in step for the next name.
            reader.SkipValue();
            break;
        }
    }
    reader.ReadListEnd();
}

void RegisterStreamFixtures()
{
    VorantRegisterStreamClasses();
    RegisterClass<TFoo>();
    RegisterClass<TBar>();
    RegisterClass<TPlain>();
    RegisterClass<TFooItem>();
    RegisterClass<TFooHolderItem>();
    VorantConvertToText().Override(&TFoo::staticMetaObject, [](TClass, TVorantBinaryToTextConverter &converter) {
        converter.ConvertObjectContent();
    });
    VorantConvertToBinary().Override(&TFoo::staticMetaObject, [](TClass, TVorantTextToBinaryConverter &converter) {
        // The converter gets only the attribute's name here, so KindOf supplies the type for the
        // binary form.
        converter.ConvertObjectContent([](const QString &name) {
            return TVorantTextToBinaryConverter::TAttributeElement{TFoo::KindOf(name), nullptr};
        });
    });
}

std::unique_ptr<TFoo> MakeFullFoo()
{
    auto foo = std::make_unique<TFoo>();
    foo->Id = QStringLiteral("F1");
    // Mixes a non-ASCII letter with markup characters and both quotes, which a text form has to
    // escape or encode correctly.
    foo->Name = QStringLiteral("caf\u00E9 & <bar> \"'");
    // Too large for 16 bits, so a wider integer form is needed.
    foo->Count = -70000;
    foo->Amount = 1.5;
    foo->Price = Currency::FromRaw(12345);
    foo->Active = true;
    foo->Born = EncodeDate(2024, 3, 5).Value + EncodeTime(10, 30, 15, 123).Value;
    // The explicit length is needed because the first byte is zero; without it the array would be
    // empty.
    foo->Data = QByteArray("\x00\x7F\xFF", 3);
    foo->Child = std::make_unique<TFoo>();
    foo->Child->Id = QStringLiteral("C1");
    // False but set, so it is written, unlike the attributes of the child that were never
    // assigned.
    foo->Child->Active = false;
    for (const char *id : {"K1", "K2"}) {
        auto child = std::make_unique<TFoo>();
        child->Id = QString::fromLatin1(id);
        foo->Children.push_back(std::move(child));
    }
    return foo;
}

void FillItems(TVorantCollection &items)
{
    // The collection must create TFooItem objects; with another class the cast gives null and the
    // next line fails.
    auto *first = qobject_cast<TFooItem *>(items.Add());
    first->SetName(QStringLiteral("First"));
    first->Count = 300;
    first->Color = TFooItem::clBlue;
    first->Active = true;
    first->Caption = QStringLiteral("h\u00E9llo & <you>");
    first->Ratio = 1.5;
    first->Price = Currency::FromRaw(15000);
    first->Options = TFooItem::opBold | TFooItem::opUnderline;
    first->Born = EncodeDate(2024, 3, 5).Value + EncodeTime(10, 30, 15, 123).Value;
    auto *second = qobject_cast<TFooItem *>(items.Add());
    // Sets only a name and two negative numbers; the other properties keep their defaults, in
    // contrast to the first item.
    second->SetName(QStringLiteral("Second"));
    second->Count = -5;
    second->Ratio = -0.25;
}
