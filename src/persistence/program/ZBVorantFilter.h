#pragma once

// The filter object: a model object whose attributes hold the values a user enters to
// select other objects. A concrete filter class turns its values into a WHERE condition
// with the builders below and into a readable description; stored under that
// description, a filter is recalled by setting the description again.
//
// The builders quote values by doubling the quote character inside them, so that no
// entered value can end the quoted text and change the condition.

#include "ZBVorantPersistence.h"

#include "VorantSimpleAttributes.h"
#include "ZBClasses.h"

#include <QString>

class TParams;

class TZBSelectObject : public TZBVorantObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBSelectObject(TVorantConnector *connector = nullptr);

    // Sets the trimmed text; a new, non-empty text that differs from the old one recalls
    // the stored filter of that description (its values and id). A failing query reaches
    // the caller with the description already set.
    void SetDescription(const QString &value) override;
    // An empty id gets a new GUID id (32 upper-case hexadecimal digits); a quick search
    // needs no description; then the inherited validation.
    void ValidateValues() override;

    // ---- The readable description: "(Caption: "text" - ...)" of the changed simple
    // attributes and set references of the parent class's metadata; unchanged without any.
    virtual void CalcStdWhereDescription();
    // False unless the class (a program model class) changes it through GetSelectOption.
    virtual bool GetClassSelectOption(TClass aClass);
    // The class description of the filter's own class.
    QString GetFilterClassDescription() const { return GetClassDescription(); }
    // Raises EVorantError ERR_SELECT.
    [[noreturn]] void SelectNotImplemented() const;

    // ---- Condition builders
    // The connector's relational quote, else the double quote.
    QString SQLQuote() const;
    // Quoted with inner quotes doubled; empty for an empty value.
    QString QuotedValue(const QString &value) const;
    QString CalcEqualCondition(const QString &propName, const QString &value, bool caseSentive) const;
    QString CalcLikeCondition(const QString &propName, const QString &value, bool caseSentive) const;
    QString CalcFullLikeCondition(const QString &propName, const QString &value, bool caseSentive) const;
    QString OperatorCondition(const QString &propName, const QString &op, const QString &value) const;
    QString OperatorCondition(const QString &propName, const QString &op, int value) const;
    static void AddCondition(QString &whereCondition, const QString &op, const QString &condition);
    void AddAndWhereCond(const QString &condition) { AddCondition(WhereCond, QStringLiteral("and"), condition); }
    void AddOrWhereCond(const QString &condition) { AddCondition(WhereCond, QStringLiteral("or"), condition); }
    static QString CalcMultiValueParamName(const QString &propName, int index);
    QString CalcMultiORCondition(const QString &propName, const QString &multiValue) const;
    QString CalcMultiORConditionValues(const QString &propName, const QString &multiValue,
                                       TMultiValueContentType contentType) const;
    QString CalcMultiRangeCondition(const QString &propName) const;
    // Empty for more than two parts; one part gives only the lower bound.
    QString CalcMultiRangeConditionValues(const QString &propName, const QString &multiValue,
                                          TMultiValueContentType contentType) const;
    // Each part into the parameter named after it, converted by the content type (an
    // integer that is no integer raises the conversion error).
    void SetMultiORValues(const QString &propName, const QString &multiValue, TMultiValueContentType contentType,
                          TParams &paramValues) const;

    bool QuickSearchMode = false;
    bool NativeMode = false;

protected:
    void AfterCreate() override;

    QString WhereCond;
    QString OrderByCond;

private:
    QString PartAsValue(const QString &part, TMultiValueContentType contentType) const;
};
