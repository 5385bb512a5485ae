/*
 * Gives the exchange tests their surroundings: datasets built from field lists, outside programs
 * that read the written files, and the language engine. The unzip and xmllint helpers share one
 * process runner, which hands back output only on exit code 0. The fixture's SetUp and TearDown
 * work as a pair through the saved language and the flag telling who started the engine.
 */
#include "ExchangeTestSupport.h"

#include "CDSTranslator.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The standard output of the program, or no bytes when it is missing or fails.
QByteArray ProgramOutput(const QString &program, const QStringList &arguments, QString *errors = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        if (errors)
            *errors = QStringLiteral("no ") + program;
        return QByteArray();
    }
    QProcess process;
    process.start(path, arguments);
    process.waitForFinished(60000);
    if (errors) {
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
        // Without this, a program failing without a message would look like success to callers
        // that test for an empty text.
        if (process.exitCode() != 0 && errors->isEmpty())
            *errors = QStringLiteral("exit code %1").arg(process.exitCode());
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

} // namespace

QByteArray UnzippedEntry(const QString &package, const QString &entry)
{
    return ProgramOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), package, entry});
}

QString XmllintErrors(const QString &file)
{
    QString errors;
    ProgramOutput(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &errors);
    return errors;
}

QString XmllintValue(const QString &file, const QString &xpath)
{
    QString value = QString::fromUtf8(ProgramOutput(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), xpath, file}));
    // xmllint ends what it prints with a line break of its own.
    if (value.endsWith(QLatin1Char('\n')))
        value.chop(1);
    return value;
}

std::unique_ptr<TClientDataSet> NewDataSet(std::initializer_list<TFieldSpec> fields)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    for (const TFieldSpec &field : fields)
        dataSet->FieldDefs().Add(QString::fromUtf8(field.Name), field.Type, field.Size);
    // The dataset is built from the definitions added above, so they must be in place first.
    dataSet->CreateDataSet();
    return dataSet;
}

QStringList RegisteredMessageKeys(const QString &repository, const QString &unitName)
{
    std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(
        nullptr, repository + QStringLiteral("ENG/Units/") + unitName + QStringLiteral(".xml"), mlEnglish));
    translator->OpenCDS();
    QStringList keys;
    for (translator->First(); !translator->Eof(); translator->Next())
        keys << translator->PropNameField()->AsString();
    return keys;
}

QStringList FolderEntries(const QString &folder)
{
    // Subfolders are left out, and the name order keeps comparisons steady.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void ExchangeTest::SetUp()
{
    // An engine already running is left alone: TearDown finalizes only one started here.
    m_ownsEngine = MessageTranslator() == nullptr;
    if (m_ownsEngine)
        InitializeMultiLanguage();
    // Read before English is set, so that TearDown can put the former language back.
    m_language = CurrentLanguage();
    SetCurrentLanguage(mlEnglish);
}

void ExchangeTest::TearDown()
{
    // The language goes back while the engine still exists.
    SetCurrentLanguage(m_language);
    if (m_ownsEngine)
        FinalizeMultiLanguage();
}
