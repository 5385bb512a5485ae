// Times the presentation of objects, workload "view-20k": 20,000 plain objects in a list
// accessor, its view sorted by name with one in ten limited out; FindObject of the last
// object on two keys; and an exposer over a 20,000-item parts container, opened with
// every record loaded. Baselines, measured in the same run: the same view made by hand
// (filter, then std::stable_sort over the same comparator), the same search as a plain
// loop over the objects' values, and the same property reads of every item without a
// dataset.

#include "BenchTiming.h"
#include "MemoryConnector.h"
#include "VorantAccessors.h"
#include "VorantContainers.h"
#include "VorantCustomExposer.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantRtti.h"
#include "VorantSimpleAttributes.h"

#include "Classes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// Compares two presentation paths with handwritten equivalents. BenchView puts plain QObjects
// behind a list accessor that sorts and limits through callbacks, then searches the resulting
// view. BenchExposer fills a table's parts container with persistent rows and walks it as a
// dataset. Both draw their names from ScrambledName, and the printed counts let a reader see that
// the two sides handled the same number of objects. The row and table classes must be registered
// and described in the model before BenchExposer runs.
class TBenchPlain : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Code MEMBER Code)

public:
    QString Name;
    int Code = 0;
};

class TBenchRow : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantInteger *_Code MEMBER _Code)
    Q_PROPERTY(TVorantFloat *_Ratio MEMBER _Ratio)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Code READ Code WRITE SetCode)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)

public:
    Q_INVOKABLE explicit TBenchRow(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    // The plain accessors go through the attribute objects, so they may be called only once those
    // exist, that is on rows made by Create. They back the Name, Code and Ratio properties that
    // the baseline reads by name.
    QString Name() const { return _Name->Value(); }
    void SetName(const QString &value) { _Name->SetValue(value); }
    int Code() const { return _Code->Value(); }
    void SetCode(int value) { _Code->SetValue(value); }
    double Ratio() const { return _Ratio->Value(); }
    void SetRatio(double value) { _Ratio->SetValue(value); }

    TVorantString *_Name = nullptr;
    TVorantInteger *_Code = nullptr;
    TVorantFloat *_Ratio = nullptr;
};

class TBenchTable : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantParts *_Rows MEMBER _Rows)

public:
    Q_INVOKABLE explicit TBenchTable(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    TVorantParts *_Rows = nullptr;
};

// An exposer whose subject is handed in from outside. SubjectObject is a bare pointer that is not
// owned; it has to be set before Open and must outlive the dataset's use.
class TBenchExposer : public TVorantCustomExposer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBenchExposer(TComponent *owner = nullptr) : TVorantCustomExposer(owner) {}
    QObject *Subject() const override { return SubjectObject; }
    QObject *SubjectObject = nullptr;
};

namespace {

constexpr int ObjectCount = 20000;
constexpr int Rounds = 3;

QString ScrambledName(int i)
{
    // 7919 shares no factor with 20,000, so the multiplication permutes the indexes and no name
    // repeats: 1 gives "Name 07919", 3 gives "Name 03757". Five digits make text order equal
    // numeric order, and the largest product, about 158 million, fits an int.
    return QStringLiteral("Name %1").arg((i * 7919) % ObjectCount, 5, 10, QLatin1Char('0'));
}

void AddModel()
{
    TVorantClassMetadata *row = VorantModel().ClassMetadatas()->Add();
    row->SetName(QStringLiteral("TBenchRow"));
    // Only the first pair is spelt out; it fixes the element type for the braces that follow.
    for (const auto &[name, type] : {std::pair{"Name", atString}, {"Code", atInteger}, {"Ratio", atFloat}}) {
        TVorantAttributeMetadata *attribute = row->AttributeMetadatas()->Add();
        attribute->SetName(QString::fromLatin1(name));
        attribute->SetAttributeType(type);
    }
    TVorantClassMetadata *table = VorantModel().ClassMetadatas()->Add();
    table->SetName(QStringLiteral("TBenchTable"));
    TVorantAttributeMetadata *rows = table->AttributeMetadatas()->Add();
    rows->SetName(QStringLiteral("Rows"));
    rows->SetAttributeType(atParts);
    rows->SetObjectClassName(QStringLiteral("TBenchRow"));
    // BenchExposer hands over the table itself, not its Rows; this names the container that stands
    // for the table's content.
    table->SetDefaultContainerName(QStringLiteral("Rows"));
}

// Case-sensitive order, shared by the accessor's callback and the handmade sort so that both do
// the same comparisons. The cast is unchecked: only TBenchPlain objects may be passed.
int CompareNames(QObject *a, QObject *b)
{
    return static_cast<TBenchPlain *>(a)->Name.compare(static_cast<TBenchPlain *>(b)->Name);
}

// Rejects codes 10, 20 and so on up to 20,000, which is 2,000 objects, and leaves 18,000 in the
// view.
bool Accepted(QObject *object)
{
    return static_cast<TBenchPlain *>(object)->Code % 10 != 0;
}

void BenchView()
{
    // Owns the objects, while the list below holds bare pointers to them. Declared first, it is
    // destroyed last, after the accessor, the subject and the list.
    std::vector<std::unique_ptr<TBenchPlain>> objects;
    TList list;
    for (int i = 0; i < ObjectCount; ++i) {
        objects.push_back(std::make_unique<TBenchPlain>());
        objects.back()->Name = ScrambledName(i);
        // Codes run from 1 to 20,000 in creation order, unrelated to the name order, so the limit
        // removes objects spread over the sorted view.
        objects.back()->Code = i + 1;
        list.Add(objects.back().get());
    }
    TVorantListSubject subject(&list);
    TVorantListAccessor accessor(&subject);
    accessor.SetMode(amContent);
    accessor.SetOnCompare([](QObject *, QObject *a, QObject *b, int &compare) { compare = CompareNames(a, b); });
    accessor.SetOnLimit([](QObject *, QObject *object, bool &accept) { accept = Accepted(object); });
    accessor.SetSorted(true);
    accessor.SetLimited(true);

    int viewCount = 0;
    const double view = BestOfRounds(Rounds, [&] {
        // Rebuilds the view in each round; without it, later rounds would only ask for the count
        // of a view already made.
        accessor.RefreshView();
        viewCount = accessor.ObjectCount();
    });
    const double viewBaseline = BestOfRounds(Rounds, [&] {
        std::vector<QObject *> made;
        for (int i = 0; i < list.Count(); ++i) {
            auto *object = static_cast<QObject *>(list.Items(i));
            if (Accepted(object))
                made.push_back(object);
        }
        // The three-way result becomes the "less than" that std::stable_sort expects.
        std::stable_sort(made.begin(), made.end(), [](QObject *a, QObject *b) { return CompareNames(a, b) < 0; });
        // Using the size gives the handmade view a visible result. The larger count wins, so a
        // handmade view with more objects would show in the printed figure.
        viewCount = std::max(viewCount, int(made.size()));
    });
    ReportAgainstBaseline("view of 20,000 sorted by name, 1 in 10 limited out", view, viewBaseline);
    std::printf("  view holds %d objects\n", viewCount);

    // The last object of the view, searched on two keys.
    QObject *last = accessor.Objects(accessor.ObjectCount() - 1);
    // The values stand in the same order as the names in "Name;Code", which is how the search
    // pairs them.
    const QVariant keys = QVariantList{last->property("Name"), last->property("Code")};
    int found = -1;
    const double find = BestOfRounds(Rounds, [&] {
        found = accessor.FindObject(QStringLiteral("Name;Code"), keys, coCaseInsensitive);
    });
    const double findBaseline = BestOfRounds(Rounds, [&] {
        const QString name = keys.toList()[0].toString();
        const int code = keys.toList()[1].toInt();
        for (int i = 0; i < accessor.ObjectCount(); ++i) {
            auto *object = static_cast<TBenchPlain *>(accessor.Objects(i));
            // Ignores case, as coCaseInsensitive asks of FindObject. Since codes are unique, only
            // the last object matches and the loop has to pass the other 17,999 first.
            if (object->Name.compare(name, Qt::CaseInsensitive) == 0 && object->Code == code) {
                found = std::max(found, i);
                break;
            }
        }
    });
    ReportAgainstBaseline("FindObject of the last on Name;Code", find, findBaseline);
    std::printf("  found at %d of %d\n", found, accessor.ObjectCount());
}

void BenchExposer()
{
    TMemoryConnector connector;
    // Adopt takes over the reference that Create returns, so the table is released when this
    // variable goes out of scope.
    TVorantRef<TBenchTable> table =
        TVorantRef<TBenchTable>::Adopt(static_cast<TBenchTable *>(TVorantObject::Create(&TBenchTable::staticMetaObject, &connector)));
    std::vector<TBenchRow *> rows;
    for (int i = 0; i < ObjectCount; ++i) {
        auto *row = static_cast<TBenchRow *>(TVorantObject::Create(&TBenchRow::staticMetaObject, &connector));
        row->SetName(ScrambledName(i));
        row->SetCode(i);
        row->SetRatio(i / 3.0);
        table->_Rows->Add(row);
        // Bare pointers kept for the baseline, which can then reach the rows without going through
        // the container.
        rows.push_back(row);
    }
    int records = 0;
    const double exposer = BestOfRounds(Rounds, [&] {
        // A new dataset per round, so its construction, opening and destruction are part of the
        // measured time.
        TBenchExposer dataSet;
        dataSet.SubjectObject = table.Get();
        dataSet.SetMode(amContent);
        dataSet.Open();
        // Starts again at zero in each round; otherwise three rounds would add up to 60,000
        // records.
        records = 0;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            ++records;
    });
    // Id is not declared in TBenchRow and comes from its base class; the other three are the row's
    // own plain properties.
    const QStringList names{QStringLiteral("Code"), QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Ratio")};
    const double baseline = BestOfRounds(Rounds, [&] {
        int read = 0;
        for (TBenchRow *row : rows) {
            for (const QString &name : names)
                read += VorantReadProperty(row, name).isValid();
        }
        // Four valid reads count as one record: 80,000 reads give 20,000. The sum also keeps the
        // reads from being dropped as unused.
        records = std::max(records, read / int(names.size()));
    });
    ReportAgainstBaseline("exposer over 20,000 parts, opened, every record loaded", exposer, baseline);
    std::printf("  %d records\n", records);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    VorantPersistenceInitialize();
    // Registration and the model come before BenchExposer, which creates both classes through
    // their meta-objects. BenchView uses plain QObjects and needs neither.
    VorantRegisterClass<TBenchRow>();
    VorantRegisterClass<TBenchTable>();
    AddModel();
    std::printf("view-20k\n");
    BenchView();
    BenchExposer();
    // Both benchmarks have returned by now, so their connector, table and datasets no longer
    // exist.
    VorantPersistenceFinalize();
    return 0;
}

#include "PresentationBench.moc"
