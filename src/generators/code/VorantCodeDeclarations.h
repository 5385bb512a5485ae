#pragma once

// The leaf declarations of a unit: texts and routine bodies, uses entries, the simple type
// declarations (records, type definitions, enumerations, sets, procedural types and the
// types the model does not know), and symbols: variables, constants and parameters.

#include "VorantCodeObject.h"

#include <QStringList>

#include <memory>

// Lines of text, written each with its line end.
class TVorantCodeText : public TVorantCodeObject
{
    Q_OBJECT

public:
    explicit TVorantCodeText(const TInstanceArg &owner = {});

    // A text without lines writes nothing, not even the margin.
    bool IsEmpty() const override { return m_lines.isEmpty(); }
    QStringList &Lines() { return m_lines; }
    const QStringList &Lines() const { return m_lines; }
    // Each line followed by CR LF; assigning splits at any line end.
    QString Text() const;
    void SetText(const QString &text);

protected:
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    QStringList m_lines;
};

// The statements of a routine between "begin" and "end".
class TVorantCodeBody : public TVorantCodeText
{
    Q_OBJECT

public:
    using TVorantCodeText::TVorantCodeText;
};

// One unit named by a uses clause.
class TVorantCodeUses : public TVorantCodeObject
{
    Q_OBJECT

public:
    using TVorantCodeObject::TVorantCodeObject;

protected:
    void WriteContent(TVorantCodeWriter &writer) override;
};

// A type declaration "Name = ...": the base of every type of a types paragraph.
class TVorantCodeType : public TVorantCodeObject
{
    Q_OBJECT

public:
    using TVorantCodeObject::TVorantCodeObject;
    // Leaves its unit's type list.
    ~TVorantCodeType() override;

    // A type with an owner is entered in its unit's type list.
    virtual bool IsLinkable() const { return Owner() != nullptr; }

protected:
    // Enters the unit's type list when linkable; every type class runs it when it is made,
    // so that the unit sees the type's own class.
    void EnterModule();

    // The name, then "=" ("Expected '='").
    void ReadContent(TVorantCodeReader &reader) override;
    // "Name = ".
    void WriteContent(TVorantCodeWriter &writer) override;
};

// A record type: its fields are passed over.
class TVorantCodeRecord : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeRecord(const TInstanceArg &owner = {});

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// "Name = type ...": the definition is kept as text.
class TVorantCodeTypeDef : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeTypeDef(const TInstanceArg &owner = {});

    QString Definition() const { return m_definition; }
    void SetDefinition(const QString &definition) { m_definition = definition; }

protected:
    void ReadContent(TVorantCodeReader &reader) override;

private:
    QString m_definition;
};

// An enumeration type. Items are written, never read: a read enumeration writes nothing.
class TVorantCodeEnum : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeEnum(const TInstanceArg &owner = {});

    QStringList &Items() { return m_items; }
    const QStringList &Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const override { return m_items.isEmpty(); }

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    QStringList m_items;
};

// A set type.
class TVorantCodeSet : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeSet(const TInstanceArg &owner = {});

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// A procedural type, opened by "procedure" or "function".
class TVorantCodeProcType : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeProcType(const TInstanceArg &owner = {});

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// Any other type declaration: its text is passed over.
class TVorantCodeUnknownType : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeUnknownType(const TInstanceArg &owner = {});

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// A bracketed attribute line before a type: read over, never written.
class TVorantCodeClassRttiAttribute : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeClassRttiAttribute(const TInstanceArg &owner = {});

    bool IsEmpty() const override { return true; }

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// A name with a type: "Name: TypeName".
class TVorantCodeSymbol : public TVorantCodeObject
{
    Q_OBJECT
    Q_PROPERTY(QString TypeName READ TypeName WRITE SetTypeName)

public:
    explicit TVorantCodeSymbol(const TInstanceArg &owner = {});
    ~TVorantCodeSymbol() override;

    // Also the type name.
    void Assign(const TPersistent *source) override;

    QString TypeName() const;
    void SetTypeName(const QString &typeName);
    // The declared type, looked up in the symbol's unit.
    TVorantCodeObject *TypeValue();
    void SetTypeValue(TVorantCodeObject *type);

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    std::unique_ptr<TVorantCodeTypeLink> m_typeLink;
};

// A variable; the rest of its declaration is passed over.
class TVorantCodeVar : public TVorantCodeSymbol
{
    Q_OBJECT

public:
    using TVorantCodeSymbol::TVorantCodeSymbol;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// A constant: its value is passed over, not kept.
class TVorantCodeConst : public TVorantCodeSymbol
{
    Q_OBJECT

public:
    using TVorantCodeSymbol::TVorantCodeSymbol;

    QString Value() const { return m_value; }
    void SetValue(const QString &value) { m_value = value; }

protected:
    void ReadContent(TVorantCodeReader &reader) override;

private:
    QString m_value;
};

// A resource string.
class TVorantCodeResString : public TVorantCodeConst
{
    Q_OBJECT

public:
    using TVorantCodeConst::TVorantCodeConst;
};

// A routine parameter, with the words in front of it.
class TVorantCodeParameter : public TVorantCodeSymbol
{
    Q_OBJECT

public:
    using TVorantCodeSymbol::TVorantCodeSymbol;

    TVorantCodeParameterOptions Options() const { return m_options; }
    void SetOptions(TVorantCodeParameterOptions options) { m_options = options; }

    // Also the options.
    void Assign(const TPersistent *source) override;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    TVorantCodeParameterOptions m_options;
};

// Reads characters from a "[" through its matching "]", or to the end of the text.
void VorantCodeSkipBrackets(TVorantCodeReader &reader);
// The instance test of bracketed attribute lines: a "[" after spaces and comments.
bool VorantCodeTestBracketLine(TClass aClass, TVorantCodeReader &reader, QString &name);

// Registers the declarations' classes and class operations.
void VorantCodeRegisterDeclarationClasses();
