// Timing of the blob panel, workload "blob-10mb": a 10 MB picture blob (a PNG of noise) and
// a 10 MB unknown blob, each loaded from a file through the panel (the open dialog answered
// at once), shown again by a refresh of its viewers and saved to a file through the panel.
// The baseline, measured in the same run on the same files: the same work done on the field
// directly (LoadFromFile, decoding the picture with QImage, SaveToFile), without the panel.

#include "BenchTiming.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "FieldsBlob.h"
#include "FileDialogs.h"
#include "TextFiles.h"
#include "ZBDbBlob.h"
#include "ZBMultiLanguage.h"
#include "ZBXTypes.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rounds = 5;
constexpr qsizetype TargetSize = 10 * 1024 * 1024;

// Noise hardly compresses, so a picture of about 10 MB needs about that many pixel bytes.
QByteArray NoisePng()
{
    QImage image(1900, 1850, QImage::Format_RGB888);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            line[x] = uchar(random.bounded(256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return bytes;
}

QByteArray UnknownBytes()
{
    QByteArray bytes(TargetSize, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(random.bounded(256));
    bytes[0] = '\x01';
    return bytes;
}

struct TWorkload
{
    const char *Name;
    QString Source;
    bool Picture;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    InitializeZBXTypes();
    InitializeZBDbBlob();

    QTemporaryDir dir;
    const QString pictureFile = dir.filePath("picture.png");
    const QString unknownFile = dir.filePath("unknown.bin");
    WriteFileBytes(pictureFile, NoisePng());
    WriteFileBytes(unknownFile, UnknownBytes());
    const QString target = dir.filePath("saved.out");

    TClientDataSet data;
    data.FieldDefs().Add("DATA", ftBlob);
    data.CreateDataSet();
    data.AppendRecord({QVariant()});
    data.Edit();
    TDataSource source;
    source.SetDataSet(&data);
    auto *field = qobject_cast<TBlobField *>(data.FieldByName("DATA"));

    QWidget host;
    host.resize(640, 480);
    TZBDbBlob panel;
    panel.SetParent(&host);
    panel.SetBounds(0, 0, 600, 400);
    panel.SetDataSource(&source);
    panel.SetDataField("DATA");
    host.show();

    QString answer;
    SetFileDialogExecutor([&answer](const TFileDialogRequest &) {
        TFileDialogAnswer reply;
        reply.Accepted = true;
        reply.Files = {answer};
        return reply;
    });

    std::printf("blob-10mb: picture %lld bytes, unknown %lld bytes, best of %d rounds\n",
                (long long)QFileInfo(pictureFile).size(), (long long)QFileInfo(unknownFile).size(), Rounds);
    const TWorkload workloads[] = {{"picture", pictureFile, true}, {"unknown", unknownFile, false}};
    for (const TWorkload &workload : workloads) {
        const double throughPanel = BestOfRounds(Rounds, [&] {
            answer = workload.Source;
            panel.LoadBlobFromFile(nullptr);
            panel.RefreshViewers();
            answer = target;
            panel.SaveBlobToFile(nullptr);
        });
        const double direct = BestOfRounds(Rounds, [&] {
            field->LoadFromFile(workload.Source);
            if (workload.Picture)
                (void)QImage::fromData(field->AsBytes()).isNull();
            field->SaveToFile(target);
        });
        const QString what = QStringLiteral("blob-10mb %1: load, refresh, save").arg(workload.Name);
        ReportAgainstBaseline(what.toLatin1().constData(), throughPanel, direct);
    }
    SetFileDialogExecutor(nullptr);
    FinalizeZBDbBlob();
    FinalizeZBXTypes();
    FinalizeMultiLanguage();
    return 0;
}
