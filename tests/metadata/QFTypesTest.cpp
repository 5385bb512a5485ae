/*
 * Tests class descriptors, the id registry, the factory, the comparer that ignores case, framework
 * errors, interface release, translation and XML text helpers. Small classes in the unnamed
 * namespace give the descriptors something to describe. A recording factory and the thing it
 * builds append to one shared list of steps, so the order of creation can be compared as a whole.
 * The counting tool serves both the release test and, as a registered translator, the translation
 * test. The current translation tool is shared state, so the test that replaces it has to put the
 * earlier one back.
 */
#include "BrantleTypes.h"
#include "QFTypes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Records the steps of construction and creation, in order.
QStringList &Steps()
{
    // Built on first use and kept for the whole run, so a test has to clear the list before it
    // records; steps from other tests would otherwise stand in front.
    static QStringList steps;
    return steps;
}

class TStaticThing : public TQFObject
{
    QF_CLASS(TStaticThing, TQFObject)

public:
    TStaticThing() { Steps() << QStringLiteral("Constructor"); }
    void AfterConstruction() override
    {
        Steps() << QStringLiteral("AfterConstruction");
        Initialised = true;
    }
    bool Initialised = false;
};

// Adds no behaviour, only a descriptor of its own, which makes a chain of three: TOtherThing,
// TStaticThing, TQFObject.
class TOtherThing : public TStaticThing
{
    QF_CLASS(TOtherThing, TStaticThing)
};

class TAbstractThing : public TQFObject
{
    QF_CLASS(TAbstractThing, TQFObject)

public:
    virtual void Work() = 0;
};

// Overrides the three creation hooks. DoCreateObject writes a step on either side of the inherited
// call, so whatever the constructed object records lands between Do and Done.
class TRecordingFactory : public TQFFactory
{
    QF_CLASS(TRecordingFactory, TQFFactory)

public:
    using TQFFactory::TQFFactory;

protected:
    void BeforeCreateObject(const QString &id) override { Steps() << QStringLiteral("Before ") + id; }
    std::unique_ptr<TQFObject> DoCreateObject(TQFClass aClass) override
    {
        Steps() << QStringLiteral("Do");
        auto object = TQFFactory::DoCreateObject(aClass);
        Steps() << QStringLiteral("Done");
        return object;
    }
    // The id is recorded as the hook receives it, while the class names come from the descriptor
    // and from the object itself. Equal names show that the object has the class that was looked
    // up.
    void AfterCreateObject(const QString &id, TQFClass aClass, TQFObject *object) override
    {
        Steps() << QStringLiteral("After %1 %2 %3").arg(id, aClass->ClassName(), object->ClassName());
    }
};

// Counts its destructions, to show an interface frees its object once.
class TCountedTool : public TQFNullLocalizationTool
{
    QF_CLASS(TCountedTool, TQFNullLocalizationTool)

public:
    // The counter belongs to the test and has to outlive the tool, because the destructor writes
    // to it. With null nothing is counted.
    explicit TCountedTool(int *destroyed = nullptr) : m_destroyed(destroyed) {}
    ~TCountedTool() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    // Puts both arguments into the result, so a test can see whether the wrapper was gone before
    // the text got here and whether the id was passed on.
    QString TranslateString(const QString &text, const QString &idString) override
    {
        return QStringLiteral("[%1|%2]").arg(text, idString);
    }

private:
    int *m_destroyed;
};

} // namespace

TEST(QFClassInfoTest, DescriptorsKnowNameBaseAndInheritance)
{
    EXPECT_EQ(TOtherThing::StaticClass()->ClassName(), QStringLiteral("TOtherThing"));
    // Descriptors are compared by address, so a class must give the same descriptor at each call.
    EXPECT_EQ(TOtherThing::StaticClass()->Base(), TStaticThing::StaticClass());
    EXPECT_TRUE(TOtherThing::StaticClass()->InheritsFrom(TQFObject::StaticClass()));
    EXPECT_FALSE(TStaticThing::StaticClass()->InheritsFrom(TOtherThing::StaticClass()));

    TOtherThing thing;
    // Asking through a base reference shows that the answer follows the object's class, not the
    // type of the reference.
    const TQFObject &object = thing;
    EXPECT_EQ(object.ClassName(), QStringLiteral("TOtherThing"));
    EXPECT_TRUE(object.InheritsFrom(TStaticThing::StaticClass()));
}

TEST(QFClassInfoTest, AbstractClassesHaveNoCreator)
{
    EXPECT_FALSE(TAbstractThing::StaticClass()->CanCreate());
    EXPECT_TRUE(TStaticThing::StaticClass()->CanCreate());
    // Creation without a creator raises an assertion instead of returning null, so a caller that
    // can't be sure has to ask CanCreate first.
    EXPECT_THROW(TAbstractThing::StaticClass()->CreateInstance(), EAssertionFailed);
}

TEST(QFRegistryTest, FindsIdsInAnyLetterCaseAndRefusesDuplicates)
{
    TQFRegistry registry;
    registry.RegisterClass(QStringLiteral("Static"), TStaticThing::StaticClass());
    for (const char *id : {"Static", "STATIC", "static", "sTaTiC"})
        EXPECT_EQ(registry.GetClass(QString::fromLatin1(id)), TStaticThing::StaticClass()) << id;
    // The duplicate check ignores case too: "static" collides with "Static", even with another
    // class. The two checks after it show that the refused call changed neither the stored class
    // nor the first spelling.
    EXPECT_THROW(registry.RegisterClass(QStringLiteral("static"), TOtherThing::StaticClass()), EListError);
    EXPECT_EQ(registry.GetClass(QStringLiteral("static")), TStaticThing::StaticClass());
    EXPECT_EQ(registry.GetClassIds(), QStringList{QStringLiteral("Static")});
}

TEST(QFRegistryTest, UnknownIdsAreNoneOrRaise)
{
    TQFRegistry registry;
    // FindClass and HasClass report a missing id quietly; GetClass raises for the same id.
    EXPECT_EQ(registry.FindClass(QStringLiteral("Nope")), nullptr);
    EXPECT_FALSE(registry.HasClass(QStringLiteral("Nope")));
    EXPECT_EQ(ErrorMessageOf([&] { registry.GetClass(QStringLiteral("Nope")); }), QStringLiteral("Class Nope not found."));
    EXPECT_THROW(registry.GetClass(QStringLiteral("Nope")), EQFError);
    // Removing an id that was never registered does nothing, but an empty id is refused by an
    // assertion.
    registry.UnregisterClass(QStringLiteral("Nope"));
    EXPECT_TRUE(registry.GetClassIds().isEmpty());
    EXPECT_THROW(registry.UnregisterClass(QString()), EAssertionFailed);
}

TEST(QFRegistryTest, KeepsRegistrationOrderAndFindsIdsOfClasses)
{
    TQFRegistry registry;
    registry.RegisterClass(QStringLiteral("B"), TOtherThing::StaticClass());
    registry.RegisterClass(QStringLiteral("A"), TStaticThing::StaticClass());
    registry.RegisterClass(QStringLiteral("C"), TStaticThing::StaticClass());
    EXPECT_EQ(registry.GetClassIds(), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    // A and C share one class, and the reverse lookup gives the id registered first. Once A is
    // removed, the same lookup moves on to C. A class without an id gives an empty text.
    EXPECT_EQ(registry.FindClassId(TStaticThing::StaticClass()), QStringLiteral("A"));
    EXPECT_EQ(registry.FindClassId(TAbstractThing::StaticClass()), QString());

    registry.UnregisterClass(QStringLiteral("a"));
    EXPECT_EQ(registry.GetClassIds(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(registry.FindClassId(TStaticThing::StaticClass()), QStringLiteral("C"));
    // Removal frees the id, so registering it again is not taken for a duplicate.
    registry.RegisterClass(QStringLiteral("A"), TStaticThing::StaticClass());
    EXPECT_TRUE(registry.HasClass(QStringLiteral("a")));
}

TEST(QFFactoryTest, CreatesThroughItsHooksInOrder)
{
    TQFRegistry registry;
    registry.RegisterClass(QStringLiteral("Static"), TStaticThing::StaticClass());
    TRecordingFactory factory(&registry);
    Steps().clear();
    std::unique_ptr<TQFObject> object = factory.CreateObject(QStringLiteral("STATIC"));
    // The hooks get the id as the caller spelled it, STATIC, not as it was registered.
    // AfterConstruction runs before DoCreateObject returns, so AfterCreateObject sees a finished
    // object.
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("Before STATIC"), QStringLiteral("Do"), QStringLiteral("Constructor"),
                                    QStringLiteral("AfterConstruction"), QStringLiteral("Done"),
                                    QStringLiteral("After STATIC TStaticThing TStaticThing")}));
    // ASSERT ends the test on failure, so the unchecked cast below never runs on an object of the
    // wrong class.
    ASSERT_NE(dynamic_cast<TStaticThing *>(object.get()), nullptr);
    EXPECT_TRUE(static_cast<TStaticThing *>(object.get())->Initialised);
    // Never cached: each call makes a new object.
    EXPECT_NE(factory.CreateObject(QStringLiteral("Static")).get(), object.get());
    EXPECT_TRUE(factory.HasClass(QStringLiteral("static")));
}

TEST(QFFactoryTest, UnknownAndEmptyClassesRaise)
{
    TQFRegistry registry;
    // A null class is accepted at registration and fails only at creation, with a message that
    // differs from the one for an unknown id.
    registry.RegisterClass(QStringLiteral("X"), nullptr);
    TQFFactory factory(&registry);
    EXPECT_EQ(ErrorMessageOf([&] { factory.CreateObject(QStringLiteral("Nope")); }), QStringLiteral("Class Nope not found."));
    EXPECT_EQ(ErrorMessageOf([&] { factory.CreateObject(QStringLiteral("X")); }),
              QStringLiteral("TQFFactory: Unknown class \"X\"."));
    EXPECT_THROW(factory.CreateObject(QStringLiteral("X")), EQFError);
    EXPECT_THROW(TQFFactory(nullptr), EAssertionFailed);
}

TEST(QFCaseInsEqualityComparerTest, FoldsAsciiLettersOnly)
{
    struct TCase
    {
        const char16_t *Left;
        const char16_t *Right;
        bool Equal;
    };
    // The pair é and É must stay different, although a full Unicode comparison that ignores case
    // would join them.
    constexpr TCase cases[] = {
        {u"abc", u"ABC", true}, {u"é", u"É", false}, {u"", u"x", false},
        {u"", u"", true},       {u"a_1", u"A_1", true}, {u"ab", u"abc", false},
    };
    for (const TCase &c : cases) {
        const QString left = QString::fromUtf16(c.Left);
        const QString right = QString::fromUtf16(c.Right);
        EXPECT_EQ(TCaseInsEqualityComparer::Equals(left, right), c.Equal) << left.toStdString();
        // Equal texts need equal hashes, or a hash table would miss its keys. Unequal texts may
        // share one, so they are not compared.
        if (c.Equal) {
            EXPECT_EQ(TCaseInsEqualityComparer::GetHashCode(left), TCaseInsEqualityComparer::GetHashCode(right));
        }
    }
}

TEST(QFErrorTest, CarriesAdditionalInfoThroughCopies)
{
    const EQFError error = EQFError::CreateWithAdditionalInfo(QStringLiteral("Failed"), QStringLiteral("details"));
    EXPECT_EQ(error.Message(), QStringLiteral("Failed"));
    EXPECT_EQ(error.AdditionalInfo(), QStringLiteral("details"));
    // The cast leads back to EQFError. The additional info survives only if Clone copies the whole
    // object, not just its base part.
    EXPECT_EQ(std::static_pointer_cast<EQFError>(error.Clone())->AdditionalInfo(), QStringLiteral("details"));
    EXPECT_TRUE(EQFError(QStringLiteral("x")).AdditionalInfo().isEmpty());
    try {
        throw EBError(QStringLiteral("metadata"));
    } catch (const EQFError &caught) {
        EXPECT_EQ(caught.ClassName(), QStringLiteral("EBError"));
    }
}

TEST(QFInterfaceTest, FreeAndNilIntfEmptiesTheVariableAndFreesOnce)
{
    int destroyed = 0;
    IQFLocalizationTool *tool = new TCountedTool(&destroyed);
    EXPECT_EQ(tool->AsObject()->ClassName(), QStringLiteral("TCountedTool"));
    FreeAndNilIntf(tool);
    EXPECT_EQ(tool, nullptr);
    EXPECT_EQ(destroyed, 1);
    // The variable is null by now, so the second call must leave the count at 1.
    FreeAndNilIntf(tool);
    EXPECT_EQ(destroyed, 1);

    // This object lives on the stack, so NilIntf may only clear the variable. Its own destruction
    // raises the count after the last check.
    TCountedTool kept(&destroyed);
    IQFLocalizationTool *reference = &kept;
    NilIntf(reference);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST(QFTranslationTest, NullToolOnlyRemovesTheWrapper)
{
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // The wrapper goes only when the text starts with "_(" and also ends with ")". Half a wrapper,
    // or one in mid-text, stays as it is.
    constexpr TCase cases[] = {
        {"_(Save)", "Save"}, {"_(Save", "_(Save"}, {"Save)", "Save)"}, {"", ""},
        {"Save", "Save"},    {"_()", ""},         {"x _(a)", "x _(a)"},
    };
    // Relies on the null tool being current, and so on other tests restoring it.
    ASSERT_NE(CurrentLocalizationTool(), nullptr);
    EXPECT_EQ(CurrentLocalizationTool()->GetCurrentLanguageId(), QString());
    for (const TCase &c : cases)
        EXPECT_EQ(TranslateText(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected)) << c.Text;
}

TEST(QFTranslationTest, RegisteredToolTranslatesTheInnerText)
{
    TCountedTool tool;
    IQFLocalizationTool *previous = CurrentLocalizationTool();
    TQFLocalizationToolRegistry::RegisterTool(&tool);
    EXPECT_EQ(TranslateText(QStringLiteral("_(Save)"), QStringLiteral("id")), QStringLiteral("[Save|id]"));
    EXPECT_EQ(TranslateText(QStringLiteral("Plain")), QStringLiteral("[Plain|]"));
    // Unregistering leaves no tool at all instead of going back to the former one. The previous
    // tool is therefore registered again by hand, and the local tool is out of the registry before
    // it is destroyed.
    TQFLocalizationToolRegistry::UnregisterTool();
    EXPECT_EQ(CurrentLocalizationTool(), nullptr);
    TQFLocalizationToolRegistry::RegisterTool(previous);
}

TEST(QFXmlTextTest, EscapesAndStrips)
{
    // The ampersands that escaping brings in must not be escaped again.
    EXPECT_EQ(XMLEscape(QStringLiteral("a<b&\"c\"'d'>")), QStringLiteral("a&lt;b&amp;&quot;c&quot;&apos;d&apos;&gt;"));
    // A carriage return with its line feed counts as one break, so the three breaks give three
    // pairs of backslash and n.
    EXPECT_EQ(EscapeLineBreaks(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a\\nb\\nc\\nd"));

    // Only the attribute is cut out; the blank in front of it stays. The result tells whether
    // anything was removed, so the second call gives false.
    QString namespaced = QStringLiteral("<a xmlns=\"x\"><b xmlns=\"y\"/></a>");
    EXPECT_TRUE(StripXMLNamespaces(namespaced));
    EXPECT_EQ(namespaced, QStringLiteral("<a ><b /></a>"));
    EXPECT_FALSE(StripXMLNamespaces(namespaced));

    // Without a closing quote the end of the attribute is unknown, and the text stays untouched.
    QString unclosed = QStringLiteral("<a xmlns=\"x>");
    EXPECT_FALSE(StripXMLNamespaces(unclosed));
    EXPECT_EQ(unclosed, QStringLiteral("<a xmlns=\"x>"));
}

TEST(QFXmlTextTest, FindsAndStripsTheDeclarationAndDoctype)
{
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    QString document = declaration + QStringLiteral("<!DOCTYPE note><note/>");
    // Positions count from 1 and 0 means not found: after the two letters "ab" the declaration
    // starts at 3.
    EXPECT_EQ(FindXMLHeader(QStringLiteral("ab") + document), 3);
    EXPECT_EQ(FindXMLHeader(QStringLiteral("<note/>")), 0);
    EXPECT_TRUE(StripXMLHeader(document));
    EXPECT_EQ(document, QStringLiteral("<!DOCTYPE note><note/>"));
    EXPECT_FALSE(StripXMLHeader(document));
    EXPECT_TRUE(StripXMLDoctype(document));
    EXPECT_EQ(document, QStringLiteral("<note/>"));
    EXPECT_FALSE(StripXMLDoctype(document));
}
