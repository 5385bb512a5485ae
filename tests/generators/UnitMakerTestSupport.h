#pragma once

#include "ExchangeTestSupport.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"
#include "ZBUnitMaker.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

// Each case runs with the English interface (the banner follows it) in a folder of its own.
class UnitMakerTest : public ExchangeTest
{
protected:
    QString Folder() const { return m_folder.Path() + QLatin1Char('/'); }
    // The text of a written unit, decoded; empty when the file is missing.
    QString UnitText(const QString &fileName) const;
    QStringList UnitLines(const QString &fileName) const;
    QByteArray UnitBytes(const QString &fileName) const;
};

TZBVOClass *AddClass(TZBUnitMaker &maker, const QString &name, const QString &storageName,
                     const QString &baseClass = QStringLiteral("TZBVorantObject"));
TZBVOAttribute *AddAttribute(TZBVOClass &voClass, const QString &name, TVOAttributeType type,
                             const QString &storageName = QString(), int size = 0);

// The sample module "Sales": English interface, data languages "ITA;ENG", class prefix
// "HV", child units "U" + class. TCustomer, TOrder with its rows, TOrderRow and the
// read-only TCountry, filled the way the dictionary fills a maker: references carry their
// length as display width, only non-required dates store null, a localised field gets one
// hidden translation per data language. (The customer's type-12 field, which the
// dictionary refuses as an unknown attribute type, has no attribute here.)
void FillSalesMaker(TZBUnitMaker &maker, const QString &folder);
// The unit names "Sales" writes.
QStringList SalesUnitNames();

// Compiles a program that uses the given units with Free Pascal in Delphi mode, after the
// stubs of the framework's units have been written beside them. Empty on success, else the
// compiler's output. Skips (answers "skip") when fpc is not installed.
QString CompileWithFreePascal(const QString &folder, const QStringList &units);
bool FreePascalAvailable();
// Writes a unit declaring the given caption identifiers as resource strings.
void WriteCaptionsUnit(const QString &folder, const QString &unitName, const QStringList &keys);
