/*
 * Checks how observers are notified, how the logger filters and passes on messages, and how
 * components find their class id and configuration. A recorder attached to a subject or logger
 * turns each notification into a "tag:context" string, and the tests compare the resulting list.
 * Two small components override one hook each, to choose the configuration file or the class id.
 * The shared logger outlives the tests, so an observer on the stack has to be detached before its
 * test ends.
 */
#include "QFComponent.h"
#include "QFLogger.h"
#include "QFObservers.h"
#include "QFTree.h"

#include "StringList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Records what it is told, with its own tag.
class TRecorder : public TQFSubjectAndObserver
{
    QF_CLASS(TRecorder, TQFSubjectAndObserver)

public:
    explicit TRecorder(QStringList *log = nullptr, const QString &tag = QString()) : m_log(log), m_tag(tag) {}
    // Looks at the logger during the notification itself, because the node and engine passed to
    // Configure are no longer available from the logger afterwards. A SeenLevel of -1 means the
    // subject was no logger or had no configuration, while 0 means no such notification came.
    void UpdateObserver(IQFSubject *subject, const QString &context) override
    {
        if (m_log)
            *m_log << m_tag + QLatin1Char(':') + context;
        LastSubject = subject;
        if (context == QStringLiteral("{ConfigChanged}")) {
            auto *logger = dynamic_cast<TQFLogger *>(subject->AsObject());
            SeenLevel = logger && logger->Config() ? logger->Config()->GetInteger(QStringLiteral("Level")) : -1;
            SawEngine = logger && logger->MacroExpansionEngine();
        }
    }
    IQFSubject *LastSubject = nullptr;
    int SeenLevel = 0;
    bool SawEngine = false;

private:
    // Borrowed from the test and may be null. The list must live as long as notifications can
    // arrive.
    QStringList *m_log;
    QString m_tag;
};

// A component configured from a file the test names.
class TFileComponent : public TQFComponent
{
    QF_CLASS(TFileComponent, TQFComponent)

public:
    QString FileName;

protected:
    // The name is asked for when the configuration is loaded, so a test may set FileName after
    // construction but before the first Config() call.
    QString GetConfigFileName() const override { return FileName; }
};

class TRenamedComponent : public TQFComponent
{
    QF_CLASS(TRenamedComponent, TQFComponent)

protected:
    QString InternalGetClassId() const override { return QStringLiteral("Renamed"); }
};

} // namespace

TEST(QFObserversTest, AttachOnceNotifyNewestFirstDetachUnknown)
{
    QStringList log;
    TQFSubjectAndObserver subject;
    TRecorder first(&log, QStringLiteral("first"));
    TRecorder second(&log, QStringLiteral("second"));
    TRecorder stranger(&log, QStringLiteral("stranger"));
    subject.AttachObserver(&first);
    subject.AttachObserver(&second);
    // Attaching the same observer again neither adds an entry nor moves it, so the count stays 2
    // and "second" is still the newest. Null and unknown observers are ignored.
    subject.AttachObserver(&first);
    subject.AttachObserver(nullptr);
    subject.DetachObserver(&stranger);
    subject.DetachObserver(nullptr);
    EXPECT_EQ(subject.ObserverCount(), 2);
    subject.NotifyObservers(QStringLiteral("hello"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("second:hello"), QStringLiteral("first:hello")}));
    EXPECT_EQ(first.LastSubject, static_cast<IQFSubject *>(&subject));

    subject.DetachObserver(&second);
    log.clear();
    subject.NotifyObservers();
    // Without an argument the context is empty, so the entry ends at the colon.
    EXPECT_EQ(log, QStringList{QStringLiteral("first:")});
}

TEST(QFLoggerTest, LevelsAndConfiguration)
{
    TQFLogger *logger = SharedLogger();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->LogLevel(), 1);
    QStringList log;
    TRecorder observer(&log, QStringLiteral("o"));
    logger->AttachObserver(&observer);
    // Level 4 is above the current level 1, so the message is dropped before it reaches the
    // observer.
    logger->Log(QStringLiteral("Opening DB connection."), 4);
    EXPECT_TRUE(log.isEmpty());

    TQFTree config;
    TQFNode *node = config.FindNode(QStringLiteral("Logger"), true);
    node->SetInteger(QStringLiteral("Level"), 4);
    TQFMacroExpansionEngine engine;
    // The node and engine are only lent for the length of this call: the observer sees both,
    // Config() is null again afterwards, and only the level of 4 stays.
    logger->Configure(node, &engine);
    EXPECT_EQ(observer.SeenLevel, 4);
    EXPECT_TRUE(observer.SawEngine);
    EXPECT_EQ(logger->Config(), nullptr);
    EXPECT_EQ(logger->LogLevel(), 4);

    log.clear();
    logger->Log(QStringLiteral("Opening DB connection."), 4);
    logger->LogFmt(QStringLiteral("%d rows"), {12}, 2);
    TStringList lines;
    lines.Add(QStringLiteral("a"));
    lines.Add(QStringLiteral("b"));
    // The title and the lines arrive as two notifications. The lines are joined by CR LF with no
    // break after the last one.
    logger->LogStrings(QStringLiteral("Title"), &lines, 3);
    logger->Log(QStringLiteral("too fine"), 5);
    EXPECT_EQ(log, (QStringList{QStringLiteral("o:Opening DB connection."), QStringLiteral("o:12 rows"),
                                QStringLiteral("o:Title"), QStringLiteral("o:a\r\nb")}));
    EXPECT_THROW(logger->LogStrings(QStringLiteral("x"), nullptr, 1), EAssertionFailed);
    // A null node leaves the level as it was instead of resetting it to 1.
    logger->Configure(nullptr, nullptr);
    EXPECT_EQ(logger->LogLevel(), 4);
    logger->DetachObserver(&observer);
}

TEST(QFLoggerTest, ObserverErrorsReachTheCallerAndReleaseTheLock)
{
    class TFailing : public TQFSubjectAndObserver
    {
    public:
        void UpdateObserver(IQFSubject *, const QString &) override { throw EQFError(QStringLiteral("observer failed")); }
    } failing;
    TQFLogger logger;
    logger.AttachObserver(&failing);
    EXPECT_EQ(ErrorMessageOf([&] { logger.Log(QStringLiteral("x"), 1); }), QStringLiteral("observer failed"));
    logger.DetachObserver(&failing);
    // The failing observer is gone, so this call succeeds if the earlier exception left the logger
    // usable.
    logger.Log(QStringLiteral("x"), 1);
}

TEST(QFComponentTest, ClassIds)
{
    // The id is the class name without its prefix: "TQF" is dropped here and a plain "T" in the
    // next check. An overridden InternalGetClassId wins even when only the class is given.
    EXPECT_EQ(TQFComponent::GetClassId(TQFLogger::StaticClass()), QStringLiteral("Logger"));
    EXPECT_EQ(TQFComponent::GetClassId(TFileComponent::StaticClass()), QStringLiteral("FileComponent"));
    EXPECT_EQ(TQFComponent::GetClassId(TRenamedComponent::StaticClass()), QStringLiteral("Renamed"));
    TRenamedComponent renamed;
    EXPECT_EQ(renamed.GetId(), QStringLiteral("Renamed"));
}

TEST(QFComponentTest, ConfigLoadsOnceAndAgainAfterInvalidate)
{
    TTestFolder folder;
    const QString fileName = folder.Write(QStringLiteral("config.yaml"), "Level: 2\r\n");
    TFileComponent component;
    component.AfterConstruction();
    component.FileName = fileName;
    EXPECT_EQ(component.Config()->GetInteger(QStringLiteral("Level")), 2);
    EXPECT_EQ(component.Config()->PersistentName(), fileName);
    // The file changes on disk, but the loaded tree is kept and still answers 2. Only
    // InvalidateConfig makes the next Config() read the 3.
    folder.Write(QStringLiteral("config.yaml"), "Level: 3\r\n");
    EXPECT_EQ(component.Config()->GetInteger(QStringLiteral("Level")), 2);
    component.InvalidateConfig();
    EXPECT_EQ(component.Config()->GetInteger(QStringLiteral("Level")), 3);
}

TEST(QFComponentTest, MissingEmptyAndBadFiles)
{
    TTestFolder folder;
    TFileComponent component;
    component.FileName = folder.File(QStringLiteral("missing.yaml"));
    EXPECT_EQ(component.Config()->ChildCount(), 0);
    // A missing file gives an empty tree that still carries the file name, whereas a component
    // without a name gets a tree that is not persistent.
    EXPECT_EQ(component.Config()->PersistentName(), component.FileName);

    TFileComponent unnamed;
    EXPECT_FALSE(unnamed.Config()->IsPersistent());

    TFileComponent broken;
    broken.FileName = folder.Write(QStringLiteral("bad.yaml"), "no colon here\r\n");
    EXPECT_THROW(broken.Config(), Exception);
    folder.Write(QStringLiteral("bad.yaml"), "Level: 5\r\n");
    // The failed load was not kept, so the repaired file is read without a call to
    // InvalidateConfig.
    EXPECT_EQ(broken.Config()->GetInteger(QStringLiteral("Level")), 5);
}
