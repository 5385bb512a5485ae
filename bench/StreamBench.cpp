// Times the object streams on a named collection: "stream-20k" writes 20,000 items of
// twelve properties as a binary object stream, converts it to the XML text form and back,
// and reads it into a new collection.

#include "BenchItem.h"
#include "BenchTiming.h"
#include "VorantStreams.h"

#include "Classes.h"
#include "DateUtils.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

namespace {

constexpr int ItemCount = 20000;
constexpr int Rounds = 5;

// The values follow from the index alone, so each round builds the same collection.
void Fill(TVorantCollection &items)
{
    // The guard lives until Fill returns, so it spans the adding and setting of all items.
    TCollectionUpdateGuard guard(items);
    for (int i = 0; i < ItemCount; ++i) {
        auto *item = qobject_cast<TBenchItem *>(items.Add());
        item->SetName(QStringLiteral("Attribute%1").arg(i));
        item->Size = i % 400;
        item->Kind = TBenchItem::TKind(i % 3);
        item->IsIndexed = i % 2 == 0;
        // The degree sign, the ampersand and the angle brackets make the XML form encode and
        // escape this text.
        item->DisplayLabel = QStringLiteral("Etichetta n\u00B0 %1 & <altro>").arg(i);
        // Up to 15 significant digits: what the XML form carries exactly.
        item->Ratio = i * 0.125;
        item->Price = Currency::FromRaw(qint64(i) * 125);
        item->Options = TBenchItem::TOptions(i % 8);
        // Days stay within 1 to 28, so the date is valid in every month. For i = 30 this gives 3
        // July 2024, 06:30:30.030.
        item->Stamp = EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, i % 1000);
        item->StorageName = QStringLiteral("FIELD_%1").arg(i);
        // Widened before multiplying: the last item gives 19,999,059,997, beyond 32 bits.
        item->Counter = qint64(i) * 1000003;
        item->IsRequired = i % 3 == 0;
    }
}

double Time(const std::function<void()> &work)
{
    return BestOfRounds(Rounds, work);
}

// Each stage feeds the next through binary, xml and back, so their order matters. A round
// overwrites the bytes of the one before, and the last round's bytes are passed on.
int RunStream20k()
{
    RegisterClass<TBenchItem>();
    TVorantCollection items(&TBenchItem::staticMetaObject);
    // Clear keeps the collection at 20,000 items; without it five rounds would leave 100,000.
    const double fill = Time([&] { items.Clear(); Fill(items); });

    QByteArray binary;
    const double write = Time([&] {
        TMemoryStream stream;
        VorantWriteObject(&stream, sfBinary, &items);
        binary = stream.Bytes();
    });
    QByteArray xml;
    const double toXml = Time([&] {
        TMemoryStream input(binary);
        TMemoryStream output;
        VorantObjectBinaryToText(input, output);
        xml = output.Bytes();
    });
    QByteArray back;
    const double toBinary = Time([&] {
        TStringStream input(QString::fromUtf8(xml), TStreamEncoding::UTF16);
        TMemoryStream output;
        VorantObjectTextToBinary(input, output);
        back = output.Bytes();
    });
    TVorantCollection target(&TBenchItem::staticMetaObject);
    // From the second round on the target is already filled, so its count stays at 20,000 only if
    // reading replaces the items.
    const double read = Time([&] {
        TMemoryStream stream(back);
        VorantReadObject(&stream, sfBinary, &target);
    });
    const double readXml = Time([&] {
        TMemoryStream stream(xml);
        VorantReadObject(&stream, sfXML, &target);
    });

    std::printf("workload stream-20k: %d items x 12 properties, best of %d rounds\n", ItemCount, Rounds);
    std::printf("  fill collection        %8.1f ms\n", fill);
    std::printf("  write binary           %8.1f ms  (%lld bytes)\n", write, static_cast<long long>(binary.size()));
    std::printf("  binary -> XML          %8.1f ms  (%lld bytes)\n", toXml, static_cast<long long>(xml.size()));
    std::printf("  XML -> binary          %8.1f ms  (byte-equal: %s)\n", toBinary, back == binary ? "yes" : "NO");
    std::printf("  read binary            %8.1f ms  (%d items)\n", read, target.Count());
    std::printf("  read XML (entry point) %8.1f ms\n", readXml);
    // Success needs the XML round trip to give back the same bytes and the target to hold 20,000
    // items after both kinds of read; the times have no part in it.
    return back == binary && target.Count() == ItemCount ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegisterRtlMetaTypes();
    const QString workload = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("stream-20k");
    if (workload != QLatin1String("stream-20k")) {
        std::fprintf(stderr, "unknown workload: %s (known: stream-20k)\n", qPrintable(workload));
        // Exit code 2 keeps an unknown name apart from 1, a failed check in RunStream20k.
        return 2;
    }
    return RunStream20k();
}
