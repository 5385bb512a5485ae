#pragma once

// The attribute types of the model as they stand in unit text: the Delphi type of the value
// property an attribute gets, the attribute type a property's Delphi type stands for, and
// the type words of metadata block statements ("String(40)", "Parts(TItem) default"), each
// with the processor that reads what may follow it.

#include "VorantCodeReader.h"

#include "VorantMetadata.h"

#include <QString>

// The value property's Delphi type of an attribute type; empty where it is the object
// class or enumeration name.
QString PropTypeNameOf(TVorantAttributeType attributeType);
// The attribute type of a Delphi type name (any case); atUnknown for any other name.
TVorantAttributeType AttributeTypeOfTypeName(const QString &typeName);

// Applies one of the option words of an attribute statement ("required", "index", "mask",
// "width", "label"...), given in lower case, reading its value when it takes one. False
// for any other word.
bool VorantCodeApplyOptionWord(TVorantCodeReader &reader, TVorantAttributeMetadata *metadata, const QString &word);

// Reads what follows a type word into an attribute's metadata: the argument list and, for
// parts and containers, the storage words. Processors are shared; each keeps the reader and
// metadata of the read under way.
class TTypeProcessor
{
public:
    virtual ~TTypeProcessor();

    // The reader stands directly behind the type word.
    void Read(TVorantCodeReader &reader, TVorantAttributeMetadata *metadata);
    // The reader's code error at its position.
    [[noreturn]] void RaiseError(const QString &text);

protected:
    // The argument list: AcceptArgument(0, "") without parentheses, else each argument by
    // its number from 1.
    virtual void ReadSpecification();
    // The base takes no argument: "Too many arguments".
    virtual void AcceptArgument(int index, const QString &argument);

    TVorantCodeReader &Reader() const { return *m_reader; }
    TVorantAttributeMetadata *Metadata() const { return m_metadata; }

private:
    TVorantCodeReader *m_reader = nullptr;
    TVorantAttributeMetadata *m_metadata = nullptr;
};

// A type word that takes no argument.
class TSimpleTypeProcessor : public TTypeProcessor
{
};

class TFloatTypeProcessor : public TSimpleTypeProcessor
{
};

class TCurrencyTypeProcessor : public TSimpleTypeProcessor
{
};

// "String(size)", "Memo(size)".
class TStringTypeProcessor : public TSimpleTypeProcessor
{
protected:
    void AcceptArgument(int index, const QString &argument) override;
};

// "DateTime(mask)", "Date(mask)", "Time(mask)".
class TDateTimeTypeProcessor : public TSimpleTypeProcessor
{
protected:
    void AcceptArgument(int index, const QString &argument) override;
};

// "Enum(enumeration)": the name may be left out; further names are passed over.
class TEnumTypeProcessor : public TSimpleTypeProcessor
{
protected:
    void AcceptArgument(int index, const QString &argument) override;
};

// A type word that needs its object class in parentheses.
class TComplexTypeProcessor : public TTypeProcessor
{
protected:
    void AcceptArgument(int index, const QString &argument) override;
};

// "Reference(TClass)".
class TObjectTypeProcessor : public TComplexTypeProcessor
{
};

// "Part(TClass)" with its storage words.
class TPartTypeProcessor : public TObjectTypeProcessor
{
protected:
    void ReadSpecification() override;
};

// "Parts(TClass)", "References(TClass)" with their storage words.
class TContainerTypeProcessor : public TComplexTypeProcessor
{
protected:
    void ReadSpecification() override;
};

// The processor of a type word (any case); nil for a word outside the registry.
TTypeProcessor *FindTypeProcessor(const QString &typeWord);
// Fill and free the process-wide registry of type words.
void RegisterTypeProcessors();
void FreeTypeProcessors();
