// Times the unit maker: "units-200" is 200 tables of 30 fields in 10 modules, each module
// one maker in master mode with message captions and a child unit per class, written into
// an empty folder (so the child units are written too). The baseline writes the same
// bytes, one file per unit, through the generated-file writer alone.

#include "BenchTiming.h"
#include "GeneratedTextFile.h"
#include "ZBMultiLanguage.h"
#include "ZBUnitMaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int ModuleCount = 10;
constexpr int TablesPerModule = 20;
constexpr int FieldsPerTable = 30;
constexpr int Rounds = 3;

void FillField(TZBVOAttribute &attribute, int table, int field)
{
    using enum ZBUnitMakerTypes::TVOAttributeType;
    const QString name = QStringLiteral("Field%1").arg(field);
    attribute.SetAttributeName(name);
    attribute.SetStorageName(name.toUpper());
    attribute.SetAttributeDesc(QStringLiteral("Field %1 of table %2").arg(field).arg(table));
    attribute.SetAttributeDesc2(QStringLiteral("Campo %1 della tabella %2").arg(field).arg(table));
    switch (field % 6) {
    case 0:
        attribute.SetAttributeType(atString);
        attribute.SetAttributeSize(40);
        attribute.SetAttributeRequired(true);
        break;
    case 1:
        attribute.SetAttributeType(atInteger);
        break;
    case 2:
        attribute.SetAttributeType(atFloat);
        attribute.SetAttributeMaxValue(99.5);
        break;
    case 3:
        attribute.SetAttributeType(atDateTime);
        attribute.SetAttributeEditMask(QStringLiteral("!99/99/9999;1; "));
        break;
    case 4:
        attribute.SetAttributeType(atReference);
        attribute.SetReferenceClass(QStringLiteral("TTable%1").arg(table == 0 ? 1 : table - 1));
        break;
    default:
        attribute.SetAttributeType(atMemo);
        attribute.SetAttributeUseNull(true);
        break;
    }
    attribute.SetAttributeDisplaySize(20);
}

void FillModule(TZBUnitMaker &maker, int module, const QString &folder)
{
    maker.SetChildPrefix(QStringLiteral("HV"));
    maker.SetOutUnitName(QStringLiteral("Module%1").arg(module));
    maker.SetPathName(folder);
    maker.SetAppMultiLanguageUnit(QStringLiteral("ZBMultiLanguage"));
    for (int t = 0; t < TablesPerModule; ++t) {
        const int table = module * TablesPerModule + t;
        TZBVOClass *voClass = maker.Classes()->Add();
        voClass->SetVOClassName(QStringLiteral("TTable%1").arg(table));
        voClass->SetBaseClass(QStringLiteral("TZBVorantObject"));
        voClass->SetStorageName(QStringLiteral("TABLE%1").arg(table));
        voClass->SetVOClassDesc(QStringLiteral("Table %1").arg(table));
        voClass->SetChildUnitPrefix(QStringLiteral("U"));
        for (int field = 0; field < FieldsPerTable; ++field)
            FillField(*voClass->AttributeList()->Add(), table, field);
    }
}

struct TWritten
{
    int Files = 0;
    qint64 Bytes = 0;
    QStringList Names;
};

TWritten Written(const QString &folder)
{
    TWritten written;
    QDirIterator files(folder, {QStringLiteral("*.pas")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        written.Names.append(file.fileName());
        ++written.Files;
        written.Bytes += file.size();
    }
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    TWritten written;
    const double generate = BestOfRounds(Rounds, [&written] {
        QTemporaryDir folder;
        const QString path = folder.path() + QLatin1Char('/');
        for (int module = 0; module < ModuleCount; ++module) {
            TZBUnitMaker maker;
            FillModule(maker, module, path);
            maker.CreateUnit(true, false);
        }
        written = Written(folder.path());
    });

    QTemporaryDir source;
    for (int module = 0; module < ModuleCount; ++module) {
        TZBUnitMaker maker;
        FillModule(maker, module, source.path() + QLatin1Char('/'));
        maker.CreateUnit(true, false);
    }
    QList<QPair<QString, QString>> texts;
    for (const QString &name : Written(source.path()).Names) {
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        texts.append({QFileInfo(name).fileName(), QString::fromLatin1(file.readAll())});
    }
    const double baseline = BestOfRounds(Rounds, [&texts] {
        QTemporaryDir folder;
        for (const auto &[name, text] : texts) {
            TGeneratedTextFile file(folder.path() + QLatin1Char('/') + name);
            file.Write(text);
            file.Save();
        }
    });

    std::printf("units-200: %d modules, %d tables x %d fields, %d files, %lld bytes\n", ModuleCount,
                ModuleCount * TablesPerModule, FieldsPerTable, written.Files, static_cast<long long>(written.Bytes));
    ReportAgainstBaseline("generate and write the units", generate, baseline);
    FinalizeMultiLanguage();
    return written.Files == ModuleCount * (2 + TablesPerModule) ? 0 : 1;
}
