#include "ExchangeTestSupport.h"

#include "CDSTranslator.h"

#include <QDir>

std::unique_ptr<TClientDataSet> NewDataSet(std::initializer_list<TFieldSpec> fields)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    for (const TFieldSpec &field : fields)
        dataSet->FieldDefs().Add(QString::fromUtf8(field.Name), field.Type, field.Size);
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
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void ExchangeTest::SetUp()
{
    m_ownsEngine = MessageTranslator() == nullptr;
    if (m_ownsEngine)
        InitializeMultiLanguage();
    m_language = CurrentLanguage();
    SetCurrentLanguage(mlEnglish);
}

void ExchangeTest::TearDown()
{
    SetCurrentLanguage(m_language);
    if (m_ownsEngine)
        FinalizeMultiLanguage();
}
