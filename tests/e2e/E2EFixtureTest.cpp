// The committed dictionary of the end-to-end cases is what its builder writes, byte for
// byte: a change of the model's writers shows here first, not as a puzzling case.

#include "DemoDictionary.h"
#include "DictionaryFolder.h"
#include "E2EDictionary.h"

#include "PvxGlobal.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString CommittedFixture = QStringLiteral(HV_TEST_FIXTURES "/e2e/Dict/");

QByteArray BytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(E2EFixture, TheBuilderStillWritesTheCommittedFolderByteForByte)
{
    TTestFolder folder;
    const QString written = folder.Path() + QStringLiteral("/Dict/");
    {
        TDictModelScope layers;
        PvxGlobalInitialize();
        WriteE2EDictionary(written);
        PvxGlobalFinalize();
    }
    const QStringList files = DemoFilesUnder(written);
    ASSERT_EQ(files, DemoFilesUnder(CommittedFixture))
        << "refresh with: hv_make_demo --e2e tests/fixtures/e2e/Dict (into an empty folder)";
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(BytesOf(written + file) == BytesOf(CommittedFixture + file));
    }
}
