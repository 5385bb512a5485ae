#pragma once

// Routine headers: "class function TFoo.Bar(const A: Integer): Boolean; virtual;" with
// their parameter lists, options and directives.

#include "VorantCodeDeclarations.h"

#include <QPointer>

#include <memory>

// The parameters of a routine header, as its children.
class TVorantCodeParameters : public TVorantCodeObject
{
    Q_OBJECT

public:
    using TVorantCodeObject::TVorantCodeObject;

    int Count() const { return ObjectCount(); }
    TVorantCodeParameter *Items(int index) const;
    TVorantCodeParameter *Add();
    TVorantCodeParameter *AddParameter(const QString &name, const QString &typeName,
                                       TVorantCodeParameterOptions options = {});
    // Name and positions, then a copy of each of the source's parameters in place of these.
    void Assign(const TPersistent *source) override;

protected:
    // "(" parameters separated by ";" ")"; nothing without "(".
    void ReadContent(TVorantCodeReader &reader) override;
};

// A routine header with its directives.
class TVorantCodePrototype : public TVorantCodeObject
{
    Q_OBJECT
    Q_PROPERTY(VorantCodeTypes::TVorantCodeProcFlags Flags READ Flags WRITE SetFlags)
    Q_PROPERTY(VorantCodeTypes::TVorantCodeProcOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(QString ResultTypeName READ ResultTypeName WRITE SetResultTypeName)

public:
    explicit TVorantCodePrototype(const TInstanceArg &owner = {});
    ~TVorantCodePrototype() override;

    // Name, positions, options, parameters and result type; the directives stay.
    void Assign(const TPersistent *source) override;
    // The header of a routine names the routine: the routine hears of the change.
    void SetName(const QString &name) override;

    TVorantCodeProcFlags Flags() const { return m_flags; }
    void SetFlags(TVorantCodeProcFlags flags) { m_flags = flags; }
    TVorantCodeProcOptions Options() const { return m_options; }
    void SetOptions(TVorantCodeProcOptions options) { m_options = options; }
    bool IsFunction() const { return !ResultTypeName().isEmpty(); }
    // Made on first use, as a child.
    TVorantCodeParameters *Parameters();
    TVorantCodeParameter *AddParameter();
    QString ResultTypeName() const;
    void SetResultTypeName(const QString &name);
    TVorantCodeObject *ResultType();
    void SetResultType(TVorantCodeObject *type);

    using TVorantCodeObject::Write;
    // The header written under the name of method when one is given.
    void Write(TVorantCodeWriter &writer, const TVorantCodeObject *method);

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    TVorantCodeProcFlags m_flags;
    TVorantCodeProcOptions m_options;
    QPointer<TVorantCodeParameters> m_parameters;
    std::unique_ptr<TVorantCodeTypeLink> m_resultTypeLink;
};

// Registers the header classes and class operations.
void VorantCodeRegisterPrototypeClasses();
