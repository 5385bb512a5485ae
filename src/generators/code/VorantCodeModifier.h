#pragma once

// Edits the text of a unit in place so that it follows a changed class of the source-code
// model, leaving the rest of the text (the user's own code, comments and layout) as it
// was. The unit is parsed once into a private project; afterwards every edit goes through
// a cursor, and the parsed objects behind an edit are moved by its length so that later
// edits still find their places without parsing again.

#include "VorantCodeObject.h"
#include "VorantCodeTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TVorantCodeAttribute;
class TVorantCodeClass;
class TVorantCodeClassChangeInfo;
class TVorantCodeDivision;
class TVorantCodeField;
class TVorantCodeMember;
class TVorantCodeMethod;
class TVorantCodeModule;
class TVorantCodeProc;
class TVorantCodeProject;
class TVorantCodeProperty;
class TVorantCodeSection;
class TVorantCodeTypes;
class QRegularExpression;
class QRegularExpressionMatch;

// Whether an insertion moves an object that starts or ends exactly at the cursor.
enum TVorantCodeInsertMode { imBefore, imAfter };

class TVorantCodeModifier
{
public:
    // Keeps a reference to the text, which every edit changes; parses it whole (EVorantCodeError
    // with the place on a syntax error). The base project, when given, tells whether classes
    // whose base lives in another unit are persistent.
    TVorantCodeModifier(QString &code, TVorantCodeProject *baseProject);
    ~TVorantCodeModifier();
    TVorantCodeModifier(const TVorantCodeModifier &) = delete;
    TVorantCodeModifier &operator=(const TVorantCodeModifier &) = delete;

    const QString &Code() const { return m_code; }
    TVorantTextPos CursorPos() const { return m_cursor; }
    void SetCursorPos(const TVorantTextPos &position);
    TVorantCodeInsertMode InsertMode() const { return m_insertMode; }
    void SetInsertMode(TVorantCodeInsertMode mode) { m_insertMode = mode; }
    TVorantCodeModule *Module() const { return m_module; }
    TVorantCodeProject *Project() const { return m_project.get(); }

    // Text primitives, all at the cursor.
    // With wrap, lines are broken after a blank or "," at 80 minus the cursor's column and
    // continue with the cursor line's own indentation.
    void InsertText(const QString &text, bool wrap = false);
    void InsertNewLine(int count);
    // A line end and the spaces that put the next character in the position's column.
    void InsertNewLine(const TVorantTextPos &indentPos);
    void DeleteText(qint64 length);
    void DeleteTo(const TVorantTextPos &position);
    void DeleteFrom(const TVorantTextPos &position);
    void ReplaceText(qint64 length, const QString &text);
    void MoveCursor(qint64 count);
    QChar NextChar() const;
    QString ReadToken();
    void Skip(const QString &text);
    void SkipLine() { Skip(QStringLiteral("\r\n")); }
    void SkipSpace();
    void SkipText();
    bool FindText(const QString &text, bool back);
    bool EnterComment(bool back);
    // Removes the cursor's line when nothing but blanks is left on it.
    void CloseGap();

    // Object text.
    void InsertObjectText(TVorantCodeObject *object, int indentLevel);
    void EraseObject(TVorantCodeObject *object);
    void DeleteObject(TVorantCodeObject *object);
    void ReplaceObjectText(TVorantCodeObject *object);

    // Model and text edits. A template is an object of the caller's model: a copy of it
    // enters the private module and its text is written.
    TVorantCodeAttribute *AddAttribute(TVorantCodeClass *aClass, TVorantCodeAttribute *templateAttribute);
    void AddClass(TVorantCodeClass *aClass);
    TVorantCodeField *AddField(TVorantCodeClass *aClass, TVorantCodeField *templateField);
    TVorantCodeMethod *AddMethod(TVorantCodeClass *aClass, TVorantCodeMethod *templateMethod);
    TVorantCodeProc *AddProc(TVorantCodeProc *templateProc);
    TVorantCodeProperty *AddProperty(TVorantCodeClass *aClass, TVorantCodeProperty *templateProperty);
    void AddUses(const QStringList &unitNames, TVorantCodeScope scope);
    // Blanks the names the interface's uses clause lists already.
    void AdjustForUnitNamesInInterface(QStringList &unitNames) const;
    void ChangeAttribute(TVorantCodeClass *aClass, const QString &name, TVorantCodeAttribute *templateAttribute);
    void ChangeClass(const TVorantCodeClassChangeInfo &changeInfo, TVorantCodeClass *newClass);
    void ChangeClassBase(TVorantCodeClass *aClass, const QString &newBase);
    void ChangeClassMetadata(TVorantCodeClass *oldClass, TVorantCodeClass *newClass);
    void ChangeClassName(TVorantCodeClass *aClass, const QString &newName);
    void DeleteAttribute(TVorantCodeAttribute *attribute);
    void DeleteClass(TVorantCodeClass *aClass);
    void DeleteField(TVorantCodeField *field);
    void DeleteMember(TVorantCodeMember *member);
    void DeleteMethod(TVorantCodeMethod *method);
    void DeleteProc(TVorantCodeProc *proc);
    void DeleteProperty(TVorantCodeProperty *property);
    void InsertMember(TVorantCodeClass *aClass, TVorantCodeMember *member, TVorantCodeObject *prior,
                      TVorantCodeObject *next);
    void RemoveUses(const QStringList &unitNames, TVorantCodeScope scope);
    void UpdateClassForward(TVorantCodeClass *oldClass, TVorantCodeClass *newClass);
    void UpdateClassRegistration(TVorantCodeClass *oldClass, TVorantCodeClass *newClass);
    void UpdateUnit();

    // The names of the module's persistent classes, with the old class's replaced by the
    // new one's (dropped without one), in name order.
    QStringList RegisteredClassNames(TVorantCodeClass *oldClass, TVorantCodeClass *newClass) const;
    // A persistent class: derived from the framework's root here or through the base project.
    bool IsRegistered(const TVorantCodeClass *aClass) const;

private:
    // The registration and the forwards of the registered classes, from one list of names.
    void UpdateClassLists(TVorantCodeClass *oldClass, TVorantCodeClass *newClass);
    void WriteClassRegistration(const QStringList &names);
    void WriteClassForwards(const QStringList &names);
    // The position of an offset, its column counted from its line's start.
    TVorantTextPos PosAt(qint64 offset) const;
    // Where the object's own text begins: its start passes over the comments that precede
    // it, as "{ TClass }" before a class's first routine.
    TVorantTextPos TextStart(TVorantCodeObject *object);
    // The reader over the current text, standing at the cursor.
    TVorantCodeReader &Reader();
    void TakeReaderPosition();
    void Shift(qint64 delta, bool moveOrigin);
    TVorantCodeSection *Section(TVorantCodeScope scope) const;
    // Copies the template into the class's new member and places its text among the neighbours.
    TVorantCodeMember *PlaceCopy(TVorantCodeClass *aClass, TVorantCodeMember *member, TVorantCodeMember *templateMember,
                                 TVorantCodeObject *prior, TVorantCodeObject *next);
    // Places a member alone in a division that stands in the text without members.
    bool InsertIntoEmptyDivision(TVorantCodeDivision *division, TVorantCodeMember *member);
    void InsertDivision(TVorantCodeClass *aClass, TVorantCodeDivision *division);
    // The routines just before and after the template's in name order.
    void FindNearestProcs(TVorantCodeProc *templateProc, TVorantCodeProc *&prior, TVorantCodeProc *&next) const;
    // Deletes the comment "{ Name }" that ends just before the cursor, if there is one.
    void DeleteImplementationComment(const QString &className);
    // The forwards of the names stand at the top of the types paragraph exactly as they
    // would be written again: deleting and writing them would give the same text.
    bool ForwardsStandAsWritten(TVorantCodeTypes *types, const QList<TVorantCodeObject *> &forwards,
                                const QStringList &names);
    // Removes from the class's routines every statement that names the field (the lines the
    // unit generator writes for each attribute), so that the routines still compile.
    void DeleteFieldStatements(TVorantCodeClass *aClass, const QString &fieldName);
    // The statement of the line that names the field in the routine's text: its first
    // offset and the offset after its last line; false when no line names it.
    bool FindFieldStatement(const TVorantCodeProc *proc, const QString &fieldName, qint64 &start, qint64 &end) const;
    // The members of an attribute: field, properties, accessors and container methods.
    void DeleteAttributeMembers(TVorantCodeAttribute *attribute);
    // The attribute's members (field, properties, accessors and container methods) take the
    // template's name in their declarations and routines, keeping their types and bodies;
    // the class's other routines name the new field and property in place of the old.
    void RenameAttribute(TVorantCodeClass *aClass, TVorantCodeAttribute *attribute,
                         TVorantCodeAttribute *templateAttribute);
    // Replaces every match from the offset to the object's end by the replacement's text.
    void ReplaceMatches(qint64 from, TVorantCodeObject *object, const QRegularExpression &pattern,
                        const std::function<QString(const QRegularExpressionMatch &)> &replacement);
    // The base class's unit, when it is not the class's own, into the interface's uses clause.
    void AddBaseClassUnit(TVorantCodeClass *aClass);

    TVorantCodeProject *m_baseProject;
    QString &m_code;
    TVorantTextPos m_cursor;
    TVorantCodeInsertMode m_insertMode = imAfter;
    TVorantCodeModule *m_module = nullptr;
    std::unique_ptr<TVorantCodeProject> m_project;
    std::unique_ptr<TVorantCodeReader> m_reader;
    bool m_readerStale = true;
};
