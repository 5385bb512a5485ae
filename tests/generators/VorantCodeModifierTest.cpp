/*
 * Checks an editor for Pascal unit texts at two levels. ModifierTest drives the modifier directly
 * over short literal units and compares the text or the offsets after an edit. The Sales fixtures
 * go through the code model instead: a test changes a class in a project model, describes the
 * change in a TVorantCodeClassChangeInfo and lets ApplyToSource carry it into the text, which many
 * tests then compile with Free Pascal. Model and text are separate state there, so the model has
 * to be changed before the change is applied. The edited text is not loaded back into the model,
 * so consecutive steps depend on the two staying in agreement.
 */
#include "VorantCodeModifier.h"

#include "CodeTestSupport.h"
#include "VorantCodeClass.h"
#include "VorantCodeModule.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "TestSupport.h"
#include "UnitMakerTestSupport.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>

#include <memory>

namespace {

// Test texts are written with "\n"; units have CR LF line ends.
QString Crlf(const char *text)
{
    // Every line feed gains a carriage return, so the input must not hold CR LF already: "a\r\n"
    // would come out with two carriage returns.
    return QString::fromLatin1(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// A modifier over a unit text held by the test.
class ModifierTest : public ::testing::Test
{
protected:
    // A test may call this again to start over with another unit. Classes must then be looked up
    // again through Class(), which asks the modifier of the moment.
    void Open(const char *text)
    {
        // The text is set before the modifier is built over it. The modifier works on m_code
        // itself, so tests read the result of an edit straight from this string.
        m_code = Crlf(text);
        m_modifier = std::make_unique<TVorantCodeModifier>(m_code, nullptr);
    }

    // Looks in the modifier's own model of the unit, which follows the edits: after DeleteClass
    // the same name gives nullptr.
    TVorantCodeClass *Class(const char *name) const
    {
        return m_modifier->Module()->FindClass(QString::fromLatin1(name));
    }

    // A class of the caller's model, from a unit of its own.
    TVorantCodeClass *Template(const char *unitText, const char *className)
    {
        // The counter rises before it is used, so the templates of a test load as T1.pas, T2.pas
        // and so on, and one project can hold several without a clash of file names.
        m_callerProject.LoadModule(Crlf(unitText), QStringLiteral("T%1.pas").arg(++m_templateCount), scImplementation);
        return m_callerProject.FindClass(QString::fromLatin1(className));
    }

    // Gives the first occurrence, with case respected, or -1 when there is none. A test picks a
    // text long enough to be unique: "end y" hits the word inside the braces, where "end" alone
    // could also mean a later one.
    qint64 OffsetOf(const char *text) const
    {
        return m_code.indexOf(QString::fromLatin1(text));
    }

    // Declared before m_modifier, which edits this string in place. Members are destroyed in
    // reverse order, so the text outlives the modifier that works on it.
    QString m_code;
    std::unique_ptr<TVorantCodeModifier> m_modifier;
    // Holds the templates that a test hands to the modifier. It stays apart from the edited unit,
    // so a change to a template, such as a new name, reaches the unit's text only through a call
    // on the modifier.
    TVorantCodeProject m_callerProject;
    int m_templateCount = 0;
};

// Holds a single class, TA, without members. Its base TVorantObject makes it a persistent class,
// and its start and end lie on different lines, so an insertion at the start can leave one in
// place and move the other.
constexpr const char *TwoClassUnit = "unit U;\n"
                                     "interface\n"
                                     "type\n"
                                     "  TA = class(TVorantObject)\n"
                                     "  end;\n"
                                     "implementation\n"
                                     "end.\n";

} // namespace

// ---------------------------------------------------------------------------------------
// Text primitives

TEST_F(ModifierTest, InsertedTextMovesTheObjectsBehindTheCursor)
{
    Open(TwoClassUnit);
    TVorantCodeClass *a = Class("TA");
    // Copies of the positions before the first edit. The expectations below are sums on these two,
    // while a->StartPos() and a->EndPos() move with the text.
    const TVorantTextPos start = a->StartPos();
    const TVorantTextPos end = a->EndPos();

    m_modifier->SetCursorPos(start);
    m_modifier->SetInsertMode(imAfter);
    // With imAfter the new text counts as lying behind whatever begins at the cursor: TA keeps its
    // start S, its end goes from E to E + 2, and the cursor ends up behind the insertion at S + 2.
    m_modifier->InsertText(QStringLiteral("XY"));
    EXPECT_EQ(a->StartPos().Offset, start.Offset) << "at the cursor: stays with imAfter";
    EXPECT_EQ(a->EndPos().Offset, end.Offset + 2);
    EXPECT_EQ(m_modifier->CursorPos().Offset, start.Offset + 2);
    EXPECT_EQ(a->StartPos().Column, start.Column) << "only offsets shift";

    m_modifier->SetCursorPos(a->StartPos());
    m_modifier->SetInsertMode(imBefore);
    // With imBefore the object at the cursor is pushed along: the start goes from S to S + 1 and
    // the end from E + 2 to E + 3. The text now reads ZXYTA, with the Z in front of the XY
    // inserted earlier.
    m_modifier->InsertText(QStringLiteral("Z"));
    EXPECT_EQ(a->StartPos().Offset, start.Offset + 1) << "at the cursor: moves with imBefore";
    EXPECT_EQ(a->EndPos().Offset, end.Offset + 3);
    EXPECT_TRUE(m_code.contains(QStringLiteral("  ZXYTA = class")));

    // The two blanks before the class go: what lies behind moves back.
    m_modifier->SetCursorPos(TVorantTextPos{1, start.Line, start.Offset - 2});
    // The deletion runs from S - 2 up to S, just before the Z, so both positions behind it drop by
    // two: the start from S + 1 to S - 1, the end from E + 3 to E + 1.
    m_modifier->DeleteText(2);
    EXPECT_EQ(a->StartPos().Offset, start.Offset - 1);
    EXPECT_EQ(a->EndPos().Offset, end.Offset + 1);
    EXPECT_TRUE(m_code.contains(QStringLiteral("\nZXYTA = class")));
}

// The boundary case of the shift: an object that ends exactly at the cursor does not cover the
// deleted characters, so its end must not move back by their number. If it did, later edits placed
// at that end would land inside the class.
TEST_F(ModifierTest, ADeletionLeavesWhatEndsWhereItBegins)
{
    Open(TwoClassUnit);
    TVorantCodeClass *a = Class("TA");
    const TVorantTextPos end = a->EndPos();
    m_modifier->SetCursorPos(end);
    // Set to the mode that moves objects at the cursor on insertion, to show that a deletion
    // leaves the end alone even then.
    m_modifier->SetInsertMode(imBefore);
    m_modifier->DeleteText(2);
    EXPECT_EQ(a->EndPos().Offset, end.Offset);
}

// Covers the repeated use of a backward search: a hit leaves the cursor on its first character, so
// the next search goes on from there and cannot find the same place again.
TEST_F(ModifierTest, BackwardSearchStopsAtTheStartOfTheOccurrence)
{
    Open("unit U;\ninterface\n{ xend yEnD }\nimplementation\nend.\n");
    m_modifier->SetCursorPos(TVorantTextPos{1, 1, OffsetOf("}")});
    // The search ignores case and word limits: "end" first finds the EnD of yEnD, and the next
    // call, spelled "END", finds the tail of xend.
    ASSERT_TRUE(m_modifier->FindText(QStringLiteral("end"), true));
    EXPECT_EQ(m_modifier->CursorPos().Offset, OffsetOf("EnD"));
    ASSERT_TRUE(m_modifier->FindText(QStringLiteral("END"), true));
    EXPECT_EQ(m_modifier->CursorPos().Offset, OffsetOf("end y"));
    // A partial match restarts with the last character one step further back.
    ASSERT_TRUE(m_modifier->FindText(QStringLiteral("ni"), true));
    EXPECT_EQ(m_modifier->CursorPos().Offset, OffsetOf("nit U"));
    // A search without a hit reports false, so callers have to look at the result before they use
    // the cursor.
    EXPECT_FALSE(m_modifier->FindText(QStringLiteral("zz"), true));
}

// One call takes at most one empty line, which lets a caller decide how much of the space around a
// deleted item goes. Calling it again where text follows is harmless, as the last step shows.
TEST_F(ModifierTest, CloseGapTwiceAlsoRemovesTheBlankLineThatFollowed)
{
    Open("unit U;\ninterface\n  XYZ\n\nimplementation\nend.\n");
    m_modifier->SetCursorPos(TVorantTextPos{3, 3, OffsetOf("XYZ")});
    // Leaves a line of two blanks followed by an empty line. The first CloseGap takes the line of
    // blanks, the second the empty line, and the third finds "implementation" and changes nothing.
    m_modifier->DeleteText(3);
    m_modifier->CloseGap();
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\n\nimplementation\nend.\n"));
    m_modifier->CloseGap();
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nimplementation\nend.\n"));
    m_modifier->CloseGap();
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nimplementation\nend.\n")) << "a line with text stays";
}

// Works out the wrap with numbers: the width left is counted from the cursor, not from the start
// of the inserted text's own line.
TEST_F(ModifierTest, AWrappedInsertionBreaksAfterACommaWithTheLinesIndentation)
{
    Open("unit U;\ninterface\nuses\n  SysUtils00;\nimplementation\nend.\n");
    // Names of nine characters, zero padded to Alpha0001 and so on, so that each entry with its
    // comma and blank takes exactly 11 characters and the break can be predicted.
    QStringList names;
    for (int i = 1; i <= 7; ++i)
        names << QStringLiteral("Alpha%1").arg(i, 4, 10, QLatin1Char('0'));
    // Six entries of 11 characters make 66, and the comma before the seventh makes 67, which just
    // fits. The break comes after that comma. The rest, " Alpha0007", keeps its leading blank
    // behind the two blanks of indentation, which is why three blanks stand in the expected text.
    m_modifier->AddUses(names, scInterface);
    // The cursor stood at column 13: the inserted text may take 80 - 13 characters.
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nuses\n"
                           "  SysUtils00, Alpha0001, Alpha0002, Alpha0003, Alpha0004, Alpha0005, Alpha0006,\n"
                           "   Alpha0007;\nimplementation\nend.\n"));
}

// ---------------------------------------------------------------------------------------
// Unit edits

TEST_F(ModifierTest, AFieldOfANewVisibilityInsertsAWholeDivisionInVisibilityOrder)
{
    // Three shapes of class for one public field: TA has a division on either side of the new one,
    // TB has only an earlier one, and TC has none, so the division goes directly before its end.
    Open("unit U;\ninterface\ntype\n"
         "  TA = class(TVorantObject)\n  private\n    FX: Integer;\n  published\n    property X: Integer read FX;\n  end;\n"
         "  TB = class(TVorantObject)\n  private\n    FY: Integer;\n  end;\n"
         "  TC = class(TVorantObject)\n  end;\n"
         "implementation\nend.\n");
    // The template is written on one line on purpose: the inserted text has to take its layout
    // from the edited unit's conventions, not from the source of the field.
    TVorantCodeClass *source = Template("unit T; interface type TT = class public FNew: Integer; end; implementation end.", "TT");
    // Belongs to the template class and is used for three insertions. AddField returns the member
    // it made in the unit, so a null result would mean that nothing was inserted.
    TVorantCodeField *field = source->FindField(QStringLiteral("FNew"));
    ASSERT_NE(field, nullptr);
    for (const char *name : {"TA", "TB", "TC"})
        ASSERT_NE(m_modifier->AddField(Class(name), field), nullptr) << name;
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n"
                           "  TA = class(TVorantObject)\n  private\n    FX: Integer;\n"
                           "  public\n    FNew: Integer;\n"
                           "  published\n    property X: Integer read FX;\n  end;\n"
                           "  TB = class(TVorantObject)\n  private\n    FY: Integer;\n"
                           "  public\n    FNew: Integer;\n  end;\n"
                           "  TC = class(TVorantObject)\n"
                           "  public\n    FNew: Integer;\n  end;\n"
                           "implementation\nend.\n"));
}

// An empty division offers no member to insert next to, so the keyword itself is the anchor.
// Without this case the field could end up behind the following "public" and change its
// visibility.
TEST_F(ModifierTest, AMemberOfADivisionLeftEmptyGoesUnderItsKeyword)
{
    Open("unit U;\ninterface\ntype\n  TA = class(TVorantObject)\n  private\n  public\n    FX: Integer;\n  end;\n"
         "implementation\nend.\n");
    TVorantCodeClass *source = Template("unit T; interface type TT = class private FNew: Integer; end; implementation end.", "TT");
    // No second "private" may appear: the existing division is filled, and the public one with FX
    // keeps its place and content.
    m_modifier->AddField(Class("TA"), source->FindField(QStringLiteral("FNew")));
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n  TA = class(TVorantObject)\n  private\n    FNew: Integer;\n"
                           "  public\n    FX: Integer;\n  end;\nimplementation\nend.\n"));
}

// Routines are kept in name order, and the first place is the special case, since there is no
// earlier routine to insert behind. The blank line between routines has to come after Alpha here.
TEST_F(ModifierTest, ARoutineThatSortsFirstGoesBeforeTheFirstRoutine)
{
    Open("unit U;\ninterface\nimplementation\n\nprocedure Beta;\nbegin\nend;\n\nprocedure Gamma;\nbegin\nend;\n\nend.\n");
    TVorantCodeProject project;
    TVorantCodeModule *module = project.LoadModule(QStringLiteral("unit T; interface implementation procedure Alpha; begin end; end."),
                                                   QStringLiteral("T.pas"), scImplementation);
    TVorantCodeProc *alpha = module->FindProc(QStringLiteral("Alpha"));
    // Replaces the empty body of the template. The statement is given without indentation and
    // comes out indented by two blanks between begin and end.
    alpha->Body()->SetText(QStringLiteral("Run;"));
    ASSERT_NE(m_modifier->AddProc(alpha), nullptr);
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nimplementation\n\n"
                           "procedure Alpha;\nbegin\n  Run;\nend;\n\n"
                           "procedure Beta;\nbegin\nend;\n\nprocedure Gamma;\nbegin\nend;\n\nend.\n"));
}

// Removing the last member has to tidy up on both sides: the emptied "public" goes from the
// declaration, and in the implementation the "{ TX }" heading goes along with the routine and the
// blank lines around them, down to a single one before "end.".
TEST_F(ModifierTest, DeletingTheOnlyMethodRemovesTheClassComment)
{
    Open("unit U;\ninterface\ntype\n  TX = class(TObject)\n  public\n    procedure Run;\n  end;\n"
         "implementation\n\n{ TX }\n\nprocedure TX.Run;\nbegin\nend;\n\nend.\n");
    m_modifier->DeleteMethod(Class("TX")->FindMethod(QStringLiteral("Run")));
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n  TX = class(TObject)\n  end;\nimplementation\n\nend.\n"));
}

// A forward declaration has a use only where classes can refer to each other, so one persistent
// class gets none. THelper descends from TObject and does not count, which leaves TA alone in the
// first unit.
TEST_F(ModifierTest, ForwardDeclarationsOnlyFromTwoPersistentClasses)
{
    Open("unit U;\ninterface\ntype\n  TA = class(TVorantObject)\n  end;\n  THelper = class(TObject)\n  end;\n"
         "implementation\nend.\n");
    // A copy, since the modifier works on m_code itself and a comparison with the live string
    // would prove nothing.
    const QString before = m_code;
    m_modifier->UpdateClassForward(nullptr, nullptr);
    EXPECT_EQ(m_code, before);

    Open("unit U;\ninterface\ntype\n  TB = class(TA)\n  end;\n  TA = class(TVorantObject)\n  end;\n"
         "implementation\nend.\n");
    // TB stands before its base TA in the unit, yet the forwards come out by name, TA then TB. The
    // declarations below keep their own order.
    m_modifier->UpdateClassForward(nullptr, nullptr);
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n  TA = class;\n  TB = class;\n\n"
                           "  TB = class(TA)\n  end;\n  TA = class(TVorantObject)\n  end;\n"
                           "implementation\nend.\n"));
    // Written again, they replace themselves.
    const QString once = m_code;
    // A new modifier reads the text afresh, so it has to recognise the forwards from the unit
    // alone and not from what the first one remembers having written.
    TVorantCodeModifier again(m_code, nullptr);
    again.UpdateClassForward(nullptr, nullptr);
    EXPECT_EQ(m_code, once);
}

// As with the forwards, the list is sorted by name and not by declaration: TB is declared first
// and listed second. The unit has no initialization section, so the call has to create one before
// "end.".
TEST_F(ModifierTest, RegistrationListsThePersistentClassesInNameOrder)
{
    Open("unit U;\ninterface\ntype\n  TB = class(TA)\n  end;\n  TA = class(TVorantObject)\n  end;\n"
         "implementation\n\nend.\n");
    m_modifier->UpdateClassRegistration(nullptr, nullptr);
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n  TB = class(TA)\n  end;\n  TA = class(TVorantObject)\n  end;\n"
                           "implementation\n\ninitialization\n"
                           "  VorantRegisterClasses([\n    TA,\n    TB\n  ]);\n\nend.\n"));
    // Spells out the line ends, to show that the inserted lines end in CR LF like the rest of the
    // unit.
    EXPECT_TRUE(m_code.contains(QStringLiteral("  VorantRegisterClasses([\r\n    TA,\r\n    TB\r\n  ]);\r\n")));

    // An existing call is replaced where it stands.
    const QString once = m_code;
    // Starts from the finished text, as the next edit session would. A second call or a second
    // initialization section would break the comparison.
    TVorantCodeModifier again(m_code, nullptr);
    again.UpdateClassRegistration(nullptr, nullptr);
    EXPECT_EQ(m_code, once);
}

TEST_F(ModifierTest, RenamingAClassRewritesEveryPlaceThatNamesIt)
{
    // Serves both as the unit to edit and as the source of the template class, so the two differ
    // in nothing but the name set below. The names to rewrite cover the forward, the declaration,
    // a base class, the heading, a routine and the registration.
    const char *unit = "unit U;\ninterface\ntype\n  TFoo = class;\n  TSub = class;\n\n"
                       "  TFoo = class(TVorantObject)\n  {VOMETADATA stored 'FOO'; }\n  public\n    procedure Run;\n  end;\n"
                       "  TSub = class(TFoo)\n  end;\n"
                       "implementation\n\n{ TFoo }\n\nprocedure TFoo.Run;\nbegin\n  // TFoo stays here\nend;\n\n"
                       "initialization\n  VorantRegisterClasses([\n    TFoo,\n    TSub\n  ]);\nend.\n";
    Open(unit);
    TVorantCodeClass *changed = Template(unit, "TFoo");
    // Changes the template only. The edited unit still says TFoo until ChangeClass runs.
    changed->SetName(QStringLiteral("TBar"));
    TVorantCodeClassChangeInfo info;
    info.ChangeType = ctEdit;
    info.ChangedClass = changed;
    // The link between the two: the template already answers to TBar, so the class in the unit can
    // only be found by its former name.
    info.OldName = QStringLiteral("TFoo");
    m_modifier->ChangeClass(info, changed);
    // Two places keep their text: the stored name 'FOO', which is not the class name, and the
    // comment inside the body of Run, which belongs to the user.
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n  TBar = class;\n  TSub = class;\n\n"
                           "  TBar = class(TVorantObject)\n  {VOMETADATA stored 'FOO'; }\n  public\n    procedure Run;\n  end;\n"
                           "  TSub = class(TBar)\n  end;\n"
                           "implementation\n\n{ TBar }\n\nprocedure TBar.Run;\nbegin\n  // TFoo stays here\nend;\n\n"
                           "initialization\n  VorantRegisterClasses([\n    TBar,\n    TSub\n  ]);\nend.\n"));
}

TEST_F(ModifierTest, DeletingAClassRebasesBothSubclasses)
{
    Open("unit U;\ninterface\ntype\n  TBase = class(TVorantObject)\n  end;\n\n"
         "  TA = class(TBase)\n  end;\n  TB = class(TBase)\n  end;\n"
         "implementation\nend.\n");
    // The subclasses must not be left with a base that no longer exists, so they inherit the
    // deleted class's own base: class(TBase) becomes class(TVorantObject) for TA and TB.
    TVorantCodeClass *base = Class("TBase");
    m_modifier->DeleteClass(base);
    // The deletion also writes the forwards and the registration for the two classes that remain,
    // although the unit had neither before. TBase appears in no part of the result.
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n  TA = class;\n  TB = class;\n\n"
                           "  TA = class(TVorantObject)\n  end;\n  TB = class(TVorantObject)\n  end;\n"
                           "implementation\ninitialization\n  VorantRegisterClasses([\n    TA,\n    TB\n  ]);\n\nend.\n"));
    // The modifier's model has to follow its text, or a later operation would work on a class that
    // is gone.
    EXPECT_EQ(Class("TBase"), nullptr);
}

TEST_F(ModifierTest, RebasingWritesTheBaseWhereTheDeclarationHasOneOrNone)
{
    // Three forms of declaration: without parentheses, with a base, and with a base followed by an
    // interface. In the last one only the first name is replaced and IFoo has to survive.
    Open("unit U;\ninterface\ntype\n  TA = class\n  end;\n  TB = class(TOld)\n  end;\n  TC = class(TA, IFoo)\n  end;\n"
         "implementation\nend.\n");
    m_modifier->ChangeClassBase(Class("TA"), QStringLiteral("TBase"));
    m_modifier->ChangeClassBase(Class("TB"), QStringLiteral("TBase"));
    // Re-based onto nothing, a class becomes a plain persistent one.
    m_modifier->ChangeClassBase(Class("TC"), QString());
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\ntype\n  TA = class(TBase)\n  end;\n  TB = class(TBase)\n  end;\n"
                           "  TC = class(TVorantObject, IFoo)\n  end;\nimplementation\nend.\n"));
    // The model is checked as well as the text, since later edits decide by BaseClassName().
    EXPECT_EQ(Class("TC")->BaseClassName(), QStringLiteral("TVorantObject"));
}

// Null members and unknown classes count as nothing to do, so callers need no check of their own.
// The functions that insert answer with nullptr, and the text has to stay identical over the whole
// series of calls.
TEST_F(ModifierTest, OperationsOnMissingClassesAndMembersDoNothing)
{
    Open(TwoClassUnit);
    const QString before = m_code;
    // TZ exists in the caller's project but not in the edited unit, so both the change and the
    // deletion look for a class that the unit does not have.
    TVorantCodeClass *other = Template("unit T; interface type TZ = class(TVorantObject) end; implementation end.", "TZ");
    TVorantCodeClassChangeInfo info;
    info.ChangeType = ctEdit;
    info.ChangedClass = other;
    info.OldName = QStringLiteral("TZ");
    m_modifier->ChangeClass(info, other);
    m_modifier->DeleteClass(other);
    EXPECT_EQ(m_modifier->AddField(Class("TA"), nullptr), nullptr);
    EXPECT_EQ(m_modifier->AddProc(nullptr), nullptr);
    EXPECT_EQ(m_modifier->AddAttribute(Class("TA"), nullptr), nullptr);
    m_modifier->DeleteMethod(nullptr);
    m_modifier->DeleteAttribute(nullptr);
    m_modifier->ChangeAttribute(Class("TA"), QStringLiteral("Nope"), nullptr);
    EXPECT_EQ(m_code, before);
}

TEST_F(ModifierTest, UsesClauses)
{
    Open("unit U;\ninterface\nuses A, B;\nimplementation\nuses\n  vorantmetadata;\nend.\n");
    const QString before = m_code;
    // Unit names are compared without regard to case, so VorantMetadata is already covered by
    // vorantmetadata, and the empty name is skipped. With nothing left to add, the clause keeps
    // its spelling and layout.
    m_modifier->AddUses({QStringLiteral("VorantMetadata"), QString()}, scImplementation);
    EXPECT_EQ(m_code, before);

    // The entries still listed count: removing both takes the clause.
    m_modifier->RemoveUses({QStringLiteral("A"), QStringLiteral("B")}, scInterface);
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nimplementation\nuses\n  vorantmetadata;\nend.\n"));

    Open("unit U;\ninterface\nuses A, B, C;\nimplementation\nend.\n");
    // The first entry has to go with the comma behind it, the last one, C below, with the comma
    // before it: "A, B, C" becomes "B, C" and then "B".
    m_modifier->RemoveUses({QStringLiteral("a")}, scInterface);
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nuses B, C;\nimplementation\nend.\n"));
    m_modifier->RemoveUses({QStringLiteral("C")}, scInterface);
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nuses B;\nimplementation\nend.\n"));

    Open("unit U;\ninterface\nimplementation\nend.\n");
    QStringList names{QStringLiteral("VorantPersistence"), QStringLiteral("VorantMetadata")};
    // The interface of this unit lists no units, so neither name is taken out and both go on to
    // AddUses.
    m_modifier->AdjustForUnitNamesInInterface(names);
    EXPECT_EQ(names.size(), 2);
    // The implementation has no uses clause yet, so a whole one is written after the keyword, with
    // a blank line before it and the names in the order given, not sorted.
    m_modifier->AddUses(names, scImplementation);
    EXPECT_EQ(m_code, Crlf("unit U;\ninterface\nimplementation\n\nuses\n  VorantPersistence, VorantMetadata;\nend.\n"));
}

// ---------------------------------------------------------------------------------------
// A unit through three changes, compiled after each

namespace {

// What the edited units name of the framework, and no more.
constexpr const char *PersistenceStub =
    "unit VorantPersistence;\n{$mode delphi}\ninterface\nuses Classes;\ntype\n"
    "  TVorantObject = class(TPersistent) end;\n"
    "  TVorantObjectClass = class of TVorantObject;\n"
    "  TVorantString = class public Value: string; end;\n"
    "  TVorantInteger = class public Value: Integer; end;\n"
    "  TVorantReference = class public Value: TVorantObject; end;\n"
    "  TVorantContainer = class\n"
    "  private\n    FItems: TList;\n"
    "    function GetItem(Index: Integer): TVorantObject;\n"
    "    procedure SetItem(Index: Integer; Value: TVorantObject);\n"
    "  public\n"
    "    function Add(Item: TVorantObject): Integer;\n    procedure Clear;\n    procedure Delete(Index: Integer);\n"
    "    function IndexOf(Item: TVorantObject): Integer;\n    procedure Insert(Index: Integer; Item: TVorantObject);\n"
    "    function Remove(Item: TVorantObject): Integer;\n    function Count: Integer;\n"
    "    property Items[Index: Integer]: TVorantObject read GetItem write SetItem; default;\n"
    "  end;\n"
    "  TVorantParts = class(TVorantContainer) end;\n"
    "procedure VorantRegisterClasses(const Classes: array of TVorantObjectClass);\n"
    "implementation\n"
    "function TVorantContainer.GetItem(Index: Integer): TVorantObject; begin Result := TVorantObject(FItems[Index]); end;\n"
    "procedure TVorantContainer.SetItem(Index: Integer; Value: TVorantObject); begin FItems[Index] := Value; end;\n"
    "function TVorantContainer.Add(Item: TVorantObject): Integer; begin Result := FItems.Add(Item); end;\n"
    "procedure TVorantContainer.Clear; begin FItems.Clear; end;\n"
    "procedure TVorantContainer.Delete(Index: Integer); begin FItems.Delete(Index); end;\n"
    "function TVorantContainer.IndexOf(Item: TVorantObject): Integer; begin Result := FItems.IndexOf(Item); end;\n"
    "procedure TVorantContainer.Insert(Index: Integer; Item: TVorantObject); begin FItems.Insert(Index, Item); end;\n"
    "function TVorantContainer.Remove(Item: TVorantObject): Integer; begin Result := FItems.Remove(Item); end;\n"
    "function TVorantContainer.Count: Integer; begin Result := FItems.Count; end;\n"
    "procedure VorantRegisterClasses(const Classes: array of TVorantObjectClass); begin end;\n"
    "end.\n";

// Compiles the unit with the framework stubs beside it; the compiler's output on failure.
QString CompileErrors(const QString &unitText)
{
    // A folder per call, so no compiled file of an earlier state can be picked up in place of the
    // text to be checked.
    TTestFolder folder;
    folder.Write(QStringLiteral("VorantPersistence.pas"), Crlf(PersistenceStub).toLatin1());
    folder.Write(QStringLiteral("VorantTypes.pas"),
                 Crlf("unit VorantTypes;\n{$mode delphi}\ninterface\nimplementation\nend.\n").toLatin1());
    folder.Write(QStringLiteral("VorantMetadata.pas"),
                 Crlf("unit VorantMetadata;\n{$mode delphi}\ninterface\nimplementation\nend.\n").toLatin1());
    folder.Write(QStringLiteral("Sales.pas"), unitText.toLatin1());
    QProcess compiler;
    // The unit is named without a path below, and the stubs lie next to it, so the compiler has to
    // run inside the folder to find them.
    compiler.setWorkingDirectory(folder.Path());
    // Puts both output channels into one stream, so readAll() returns the messages whichever
    // channel they were written to.
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(QStringLiteral("fpc"), {QStringLiteral("-Mdelphi"), QStringLiteral("Sales.pas")});
    // Waits for up to two minutes. A compiler that cannot be started or does not finish in time
    // gives a text and not an empty result, so callers comparing with an empty string see a
    // failure.
    if (!compiler.waitForFinished(120000))
        return QStringLiteral("fpc did not run: ") + compiler.errorString();
    const QString output = QString::fromLocal8Bit(compiler.readAll());
    // A run passes only with a normal exit, exit code zero and no "Error:" in the output.
    const bool failed = compiler.exitStatus() != QProcess::NormalExit || compiler.exitCode() != 0
        || output.contains(QStringLiteral("Error:"));
    return failed ? output : QString();
}

// The pieces of the unit that no change of its persistent classes touches.
QStringList UserText(const QString &code)
{
    // Takes the text from the first marker, included, up to the second, left out. The second is
    // searched from the first one on, so an earlier occurrence does not count. A missing marker
    // gives an empty string, which the test rules out for the starting unit.
    const auto between = [&code](const char *from, const char *to) {
        const qint64 start = code.indexOf(QString::fromLatin1(from));
        const qint64 end = code.indexOf(QString::fromLatin1(to), start);
        return start < 0 || end < 0 ? QString() : code.mid(start, end - start);
    };
    // The order matters, as the test picks pieces by index. Pieces 1, 3 and 4 are delimited by the
    // name TCustomer, so they can be cut out only while the unit uses that name; 0, 2 and 5 do not
    // depend on it.
    return {between("unit Sales;", "type\r\n"),
            between("  TCountry = class(", "  TCustomer = class("),
            between("function SalesTitle: string;\r\n\r\nimplementation", "{ TCountry }"),
            between("{ TCountry }", "{ TCustomer }"),
            between("function TCustomer.DisplayName", "function TCustomer.GetCountry"),
            between("function SalesTitle: string;\r\nbegin", "initialization")};
}

// A new attribute of the class with its members made.
TVorantCodeAttribute *AddAttribute(TVorantCodeClass *aClass, const char *name, const char *type,
                                   const char *objectClass = nullptr)
{
    TVorantCodeAttribute *attribute = aClass->AddAttribute();
    attribute->SetName(QString::fromLatin1(name));
    attribute->SetAttributeTypeName(QString::fromLatin1(type));
    if (objectClass)
        attribute->SetObjectClassName(QString::fromLatin1(objectClass));
    // Comes last, because the members are derived from the name, the type and the object class:
    // "Email" of type String gives a field _Email of type TVorantString.
    attribute->Realize();
    return attribute;
}

// Works on the Sales unit with text users have written by hand. The model plays the part of the
// caller: tests change its classes and then apply the change to m_code.
class ModifiedSalesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_code = CodeFixtureText(QStringLiteral("Sales.pas"));
        // Text and model start from the same source. From here on, the model runs ahead of the
        // text until a change is applied.
        m_model.LoadModule(m_code, QStringLiteral("Sales.pas"), scImplementation);
    }

    QString m_code;
    TVorantCodeProject m_model;
};

} // namespace

TEST_F(ModifiedSalesTest, TheUnitCompilesAfterEachChangeAndKeepsTheUsersText)
{
    // Checked before any edit, so that a failure further down can be put down to the change and
    // not to the fixture or the stubs.
    ASSERT_EQ(CompileErrors(m_code), QString()) << "the unit as it stands";
    const QStringList userText = UserText(m_code);
    // An empty piece would mean a marker was not found, and two empty pieces would later compare
    // as equal without saying anything.
    for (const QString &piece : userText)
        ASSERT_FALSE(piece.isEmpty());

    // ctEdit: two attributes and a new name.
    TVorantCodeClass *customer = m_model.FindClass(QStringLiteral("TCustomer"));
    TVorantCodeClassChangeInfo edit;
    edit.ChangeType = ctEdit;
    edit.ChangedClass = customer;
    // Has to be taken before SetName below, since the unit still declares the class under this
    // name.
    edit.OldName = customer->Name();
    // The braces evaluate their elements from left to right, so Email joins the class before
    // Orders. The attributes are part of the model's class and also named in the change, which
    // tells the modifier what is new in the unit.
    edit.NewAttributes = {AddAttribute(customer, "Email", "String"), AddAttribute(customer, "Orders", "Parts", "TOrder")};
    customer->SetName(QStringLiteral("TClient"));
    customer->ApplyToSource(m_code, edit);
    EXPECT_EQ(CompileErrors(m_code), QString()) << qPrintable(m_code);
    EXPECT_TRUE(m_code.contains(QStringLiteral("    _Email: TVorantString;\r\n")));
    EXPECT_TRUE(m_code.contains(QStringLiteral("    property Orders[Index: Integer]: TOrder read GetOrders write SetOrders;\r\n")));
    EXPECT_TRUE(m_code.contains(QStringLiteral("function TClient.DisplayName: string;\r\n")));
    EXPECT_FALSE(m_code.contains(QStringLiteral("TCustomer")));
    // The rename is undone in a copy, because three of the pieces are delimited by the old class
    // name. After that, the pieces must equal those of the untouched unit, which shows that the
    // rename did nothing else to them.
    QString renamedBack = m_code;
    EXPECT_EQ(UserText(renamedBack.replace(QStringLiteral("TClient"), QStringLiteral("TCustomer"))), userText);

    // ctNew: a class from another unit of the caller's model.
    m_model.LoadModule(Crlf("unit Products;\ninterface\ntype\n"
                            "  TProduct = class(TVorantObject)\n  {VOMETADATA stored 'PRODUCTS'; }\n  end;\n"
                            "implementation\nend.\n"),
                       QStringLiteral("Products.pas"), scImplementation);
    TVorantCodeClass *product = m_model.FindClass(QStringLiteral("TProduct"));
    // Adds to a class the Sales unit has not seen yet, so the insertion has to bring the
    // declaration, the new member and its routines in one step.
    AddAttribute(product, "Title", "String");
    TVorantCodeClassChangeInfo added;
    added.ChangeType = ctNew;
    added.ChangedClass = product;
    product->ApplyToSource(m_code, added);
    EXPECT_EQ(CompileErrors(m_code), QString()) << qPrintable(m_code);
    // TProduct sorts last among the classes of the unit, so it stands directly before the closing
    // bracket and without a comma.
    EXPECT_TRUE(m_code.contains(QStringLiteral("    TProduct\r\n  ]);")));
    EXPECT_TRUE(m_code.contains(QStringLiteral("  TProduct = class;\r\n")));
    const QStringList afterEdit = UserText(m_code);

    // ctDelete: the order class goes.
    TVorantCodeClassChangeInfo deleted;
    deleted.ChangeType = ctDelete;
    // Looked up in the model, which keeps the class: deleting concerns the unit's text only. The
    // client still has a list of TOrder after this, so the unit is not compiled until that list is
    // gone too.
    TVorantCodeClass *order = m_model.FindClass(QStringLiteral("TOrder"));
    deleted.ChangedClass = order;
    order->ApplyToSource(m_code, deleted);
    EXPECT_FALSE(m_code.contains(QStringLiteral("TOrder =")));
    EXPECT_FALSE(m_code.contains(QStringLiteral("TOrder.")));
    EXPECT_FALSE(m_code.contains(QStringLiteral("{ TOrder }")));
    QStringList afterDelete = UserText(m_code);
    // Compared with the pieces taken after the previous change, not with the first ones, since the
    // class has been renamed for good by now.
    EXPECT_EQ(afterDelete.mid(0, 3), afterEdit.mid(0, 3));
    EXPECT_EQ(afterDelete.at(5), afterEdit.at(5));
    // The order list of the client names a class the unit no longer has: its members go too.
    TVorantCodeClass *client = m_model.FindClass(QStringLiteral("TClient"));
    TVorantCodeClassChangeInfo dropOrders;
    dropOrders.ChangeType = ctEdit;
    dropOrders.ChangedClass = client;
    dropOrders.OldName = client->Name();
    // The change holds no list of removed attributes. The attribute is missing from the model
    // while the unit still has it, and that difference is what makes its members go.
    delete client->FindAttribute(QStringLiteral("Orders"));
    client->ApplyToSource(m_code, dropOrders);
    EXPECT_EQ(CompileErrors(m_code), QString()) << qPrintable(m_code);
}

namespace {

// A field whose text cannot be written: copying it as a template fails.
class TUnwritableField : public TVorantCodeField
{
public:
    using TVorantCodeField::TVorantCodeField;

protected:
    void WriteContent(TVorantCodeWriter &) override { throw Exception(QStringLiteral("Injected copy failure")); }
};

} // namespace

// A change is all or nothing: an exception from the middle of the work reaches the caller, and the
// caller's string must not show the steps that had already succeeded.
TEST_F(ModifiedSalesTest, AFailingStepLeavesTheSourceAsItWas)
{
    TVorantCodeClass *customer = m_model.FindClass(QStringLiteral("TCustomer"));
    TVorantCodeAttribute *email = AddAttribute(customer, "Email", "String");
    // The attribute's field is swapped for one that fails when the modifier copies it,
    // after the rename has already edited the modifier's text.
    auto *division = qobject_cast<TVorantCodeDivision *>(email->FindField()->Owner());
    // The division is fetched first, because the replacement has to be created in the same one and
    // the old field can no longer be asked after this.
    delete email->FindField();
    auto *field = new TUnwritableField(division);
    field->SetName(QStringLiteral("_Email"));
    field->SetTypeName(QStringLiteral("TVorantString"));
    // Makes sure that the replacement now counts as the attribute's field. Otherwise the modifier
    // would copy another field, or none, and the failure would not occur.
    ASSERT_EQ(email->FindField(), field);
    customer->SetName(QStringLiteral("TClient"));

    TVorantCodeClassChangeInfo edit;
    edit.ChangeType = ctEdit;
    edit.ChangedClass = customer;
    edit.OldName = QStringLiteral("TCustomer");
    edit.NewAttributes = {email};
    const QString before = m_code;
    // The message proves that the failure came from the injected field and not from an earlier
    // step, which would leave the text unchanged for a different reason.
    EXPECT_EQ(ErrorMessageOf([&] { customer->ApplyToSource(m_code, edit); }), QStringLiteral("Injected copy failure"));
    EXPECT_EQ(m_code, before);
}

// Shows the second way to apply a change: the caller supplies the modifier, and several changes
// can go through the same one without reading the unit again in between.
TEST_F(ModifiedSalesTest, TheChangesOwnModifierEditsTheTextInPlace)
{
    TVorantCodeModifier modifier(m_code, &m_model);
    TVorantCodeClass *country = m_model.FindClass(QStringLiteral("TCountry"));
    TVorantCodeAttribute *name = AddAttribute(country, "Name", "String");
    TVorantCodeClassChangeInfo edit;
    edit.ChangeType = ctEdit;
    edit.ChangedClass = country;
    edit.OldName = country->Name();
    edit.NewAttributes = {name};
    // With a modifier set, ApplyToSource edits that modifier's text and leaves its string argument
    // alone. The empty string passed below therefore has to stay empty.
    edit.Modifier = &modifier;
    QString unrelated;
    country->ApplyToSource(unrelated, edit);
    EXPECT_TRUE(unrelated.isEmpty());
    // The new field goes directly below the existing _Code, with the indentation of its division.
    EXPECT_TRUE(m_code.contains(QStringLiteral("    _Code: TVorantString;\r\n    _Name: TVorantString;\r\n")));
    EXPECT_TRUE(m_code.contains(QStringLiteral("function TCountry.GetName: string;\r\nbegin\r\n  Result := _Name.Value;\r\nend;")));
    // The same modifier takes a second change of the text it already edited.
    TVorantCodeAttribute *iso = AddAttribute(country, "Iso", "Integer");
    // Replaces the list and does not extend it: Name is already in the unit from the first pass,
    // so only Iso is new for the second.
    edit.NewAttributes = {iso};
    country->ApplyToSource(unrelated, edit);
    EXPECT_TRUE(m_code.contains(QStringLiteral("    _Iso: TVorantInteger;\r\n")));
    // Both names refer to the same text after two changes, so the caller may read either.
    EXPECT_EQ(modifier.Code(), m_code);
    EXPECT_EQ(CompileErrors(m_code), QString()) << qPrintable(m_code);
}

// ---------------------------------------------------------------------------------------
// The unit generator's own Sales unit through a change of each kind

namespace {

// What the generator wrote for one class: its declaration and its routines.
struct TGeneratedClassText
{
    QString Declaration;
    QString Routines;
    // Lets a test compare declaration and routines in one step, as a difference in either makes
    // the two values unequal.
    bool operator==(const TGeneratedClassText &other) const = default;
};

// Cuts from the first occurrence of the opening text, included, up to the nearest of several
// possible ends, left out. It returns an empty string when the opening or every end is missing, so
// tests first assert that their starting pieces are not empty.
QString TextBetween(const QString &code, const QString &from, const QStringList &ends)
{
    const qint64 start = code.indexOf(from);
    if (start < 0)
        return QString();
    qint64 end = -1;
    for (const QString &candidate : ends) {
        // The search begins behind the opening text, so that text cannot serve as its own end. The
        // smallest position wins whatever the order of the list: with hits at 90 and 40, the piece
        // ends at 40.
        const qint64 at = code.indexOf(candidate, start + from.size());
        if (at >= 0 && (end < 0 || at < end))
            end = at;
    }
    return end < 0 ? QString() : code.mid(start, end - start);
}

// Gives the pieces by which a test recognises that a class was left alone. A class that the unit
// does not contain gives two empty strings.
TGeneratedClassText GeneratedClassText(const QString &code, const QString &className)
{
    // The end line of the class itself is left out. The two blanks before "end;" keep the match to
    // the level of the class declaration.
    const QStringList declarationEnds{QStringLiteral("\r\n  end;\r\n")};
    // The routines of a class run up to the next class heading or, for the last class, up to the
    // initialization section, whichever comes first.
    const QStringList routineEnds{QStringLiteral("\r\n{ "), QStringLiteral("\r\ninitialization")};
    // The opening parenthesis in the first marker tells the declaration from the forward "TCountry
    // = class;". Trimming drops the blank lines at the edges, so a changed neighbour does not make
    // an untouched class look different.
    return {TextBetween(code, QStringLiteral("  %1 = class(").arg(className), declarationEnds),
            TextBetween(code, QStringLiteral("{ %1 }").arg(className), routineEnds).trimmed()};
}

// Works on a unit as the generator writes it, where routines such as GetAttribute refer to the
// attributes of their class. Edits therefore have to reach into those routines as well, not just
// into the members that belong to an attribute.
class GoldenSalesTest : public ::testing::Test
{
protected:
    void SetUp() override { Load(CodeFixtureText(QStringLiteral("units/Sales.pas"))); }

    // Separate from SetUp, so that a derived fixture can prepare a different text and still get
    // the same model around it. The root class is loaded before the unit that descends from it.
    void Load(const QString &code)
    {
        // The framework's root class, as the workbench's model holds it, makes the unit's
        // classes persistent.
        m_model.LoadModule(Crlf("unit ZBVorantPersistence;\ninterface\ntype\n"
                                "  TZBVorantObject = class(TVorantObject)\n  end;\n"
                                "implementation\nend.\n"),
                           QStringLiteral("ZBVorantPersistence.pas"), scImplementation);
        m_code = code;
        m_model.LoadModule(m_code, QStringLiteral("Sales.pas"), scImplementation);
    }

    // Compiles the unit beside the generator's captions unit and the framework stubs.
    QString CompileErrors() const
    {
        TTestFolder folder;
        folder.Write(QStringLiteral("SalesConsts.pas"),
                     ReadFileBytes(QStringLiteral(HV_TEST_FIXTURES "/generators/units/SalesConsts.pas")));
        // Written from m_code at the time of the call, so each call judges the state after the
        // latest applied change.
        folder.Write(QStringLiteral("Sales.pas"), m_code.toLatin1());
        return CompileWithFreePascal(folder.Path() + QLatin1Char('/'), {QStringLiteral("Sales")});
    }

    TVorantCodeClass *Class(const char *name) const { return m_model.FindClass(QString::fromLatin1(name)); }

    // An edit of the class under its present name.
    static TVorantCodeClassChangeInfo EditOf(TVorantCodeClass *aClass)
    {
        TVorantCodeClassChangeInfo edit;
        edit.ChangeType = ctEdit;
        edit.ChangedClass = aClass;
        // Read at the time of the call. A test that renames the class has to call this before
        // SetName, or the class could no longer be found in the unit under this name.
        edit.OldName = aClass->Name();
        return edit;
    }

    QString m_code;
    TVorantCodeProject m_model;
};

} // namespace

TEST_F(GoldenSalesTest, TheGeneratedUnitCompilesAfterEachChangeAndKeepsWhatTheChangeDoesNotTouch)
{
    // The generated classes name each other in members and routines the modifier does not
    // own, so renaming or deleting one of them is checked on a class nothing else names.
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    ASSERT_FALSE(m_code.isEmpty());
    ASSERT_EQ(CompileErrors(), QString()) << "the unit as generated";
    // The lambdas read m_code anew on each call, so the same expression gives the state before and
    // after a change.
    const auto header = [this] { return TextBetween(m_code, QStringLiteral("unit Sales;"), {QStringLiteral("\r\nuses")}); };
    const auto generated = [this](const char *name) { return GeneratedClassText(m_code, QString::fromLatin1(name)); };
    const QString headerText = header();
    ASSERT_FALSE(headerText.isEmpty());
    // The starting state of the four generated classes. It is not renewed between the steps, so
    // small deviations cannot add up unnoticed over several changes.
    QMap<QString, TGeneratedClassText> before;
    for (const char *name : {"TCustomer", "TOrder", "TOrderRow", "TCountry"}) {
        before.insert(QString::fromLatin1(name), generated(name));
        ASSERT_FALSE(before.value(QString::fromLatin1(name)).Declaration.isEmpty()) << name;
        ASSERT_FALSE(before.value(QString::fromLatin1(name)).Routines.isEmpty()) << name;
    }
    // Takes the names of the classes that no step so far was meant to change. TCountry drops out
    // of the list once it is edited. The unit's header is compared on each call as well.
    const auto expectUntouched = [&](const QStringList &names) {
        for (const QString &name : names)
            EXPECT_EQ(GeneratedClassText(m_code, name), before.value(name)) << qPrintable(name);
        EXPECT_EQ(header(), headerText);
    };

    // ctNew: a class from another unit of the model; the unit registers its persistent
    // classes and declares them forward in name order.
    m_model.LoadModule(Crlf("unit Products;\ninterface\ntype\n"
                            "  TProduct = class(TZBVorantObject)\n  {VOMETADATA stored 'PRODUCTS'; }\n  end;\n"
                            "implementation\nend.\n"),
                       QStringLiteral("Products.pas"), scImplementation);
    TVorantCodeClass *product = Class("TProduct");
    ASSERT_NE(product, nullptr);
    AddAttribute(product, "Title", "String");
    TVorantCodeClassChangeInfo added;
    added.ChangeType = ctNew;
    added.ChangedClass = product;
    product->ApplyToSource(m_code, added);
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
    // The generated unit gets its forwards directly behind the type keyword. The blank line at the
    // end of the expected text separates them from the first full declaration.
    EXPECT_TRUE(m_code.contains(QStringLiteral("type\r\n  TCountry = class;\r\n  TCustomer = class;\r\n  TOrder = class;\r\n"
                                               "  TOrderRow = class;\r\n  TProduct = class;\r\n\r\n")));
    EXPECT_TRUE(m_code.contains(QStringLiteral("initialization\r\n  VorantRegisterClasses([\r\n    TCountry,\r\n")));
    EXPECT_TRUE(m_code.contains(QStringLiteral("{ TProduct }\r\n")));
    expectUntouched({"TCustomer", "TOrder", "TOrderRow", "TCountry"});

    // ctEdit of a generated class: a String and a Parts attribute.
    TVorantCodeClass *country = Class("TCountry");
    TVorantCodeClassChangeInfo edit;
    edit.ChangeType = ctEdit;
    edit.ChangedClass = country;
    edit.OldName = country->Name();
    // Each attribute is created in the model and listed as new in the change. Customers refers to
    // TCustomer, so the members written into TCountry name another class of the unit.
    edit.NewAttributes = {AddAttribute(country, "Email", "String"), AddAttribute(country, "Customers", "Parts", "TCustomer")};
    country->ApplyToSource(m_code, edit);
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
    EXPECT_TRUE(m_code.contains(QStringLiteral("    _Email: TVorantString;\r\n")));
    EXPECT_TRUE(m_code.contains(
        QStringLiteral("    property Customers[Index: Integer]: TCustomer read GetCustomers write SetCustomers;\r\n")));
    expectUntouched({"TCustomer", "TOrder", "TOrderRow"});

    // ctEdit renaming the class nothing else names.
    const TGeneratedClassText countryEdited = generated("TCountry");
    TVorantCodeClassChangeInfo rename;
    rename.ChangeType = ctEdit;
    rename.ChangedClass = product;
    // Taken while the class still answers to TProduct. The rename of the model follows on the next
    // line.
    rename.OldName = product->Name();
    product->SetName(QStringLiteral("TArticle"));
    product->ApplyToSource(m_code, rename);
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
    EXPECT_FALSE(m_code.contains(QStringLiteral("TProduct")));
    EXPECT_TRUE(m_code.contains(QStringLiteral("function TArticle.GetTitle: string;\r\n")));
    EXPECT_EQ(generated("TCountry"), countryEdited);
    expectUntouched({"TCustomer", "TOrder", "TOrderRow"});

    // ctDelete: the class goes with its forward, its registration and its routines.
    TVorantCodeClassChangeInfo deleted;
    deleted.ChangeType = ctDelete;
    // No former name is given: the class was already renamed in both model and text, so its
    // present name, TArticle, finds it in the unit.
    deleted.ChangedClass = product;
    product->ApplyToSource(m_code, deleted);
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
    EXPECT_FALSE(m_code.contains(QStringLiteral("TArticle")));
    EXPECT_EQ(generated("TCountry"), countryEdited);
    expectUntouched({"TCustomer", "TOrder", "TOrderRow"});
}

// The module's memo writes a constants section, and a comment, before the classes.
TEST_F(GoldenSalesTest, ForwardsFollowTheTypeKeywordWhateverCommentsPrecedeIt)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    // Starts at the line end before the keyword, so "type" has to stand alone on its line and is
    // not found inside another word.
    const qint64 type = m_code.indexOf(QStringLiteral("\r\ntype\r\n"));
    ASSERT_GT(type, 0);
    // The inserted text begins with a line end and has none at its close, because the text found
    // at this position starts with its own. The model is not loaded again, so the place for the
    // forwards has to come from the text handed to ApplyToSource.
    m_code.insert(type, QStringLiteral("\r\nconst\r\n  SalesVersion = 1;\r\n{ The classes }\r\n// of the module"));
    m_model.LoadModule(Crlf("unit Products;\ninterface\ntype\n"
                            "  TProduct = class(TZBVorantObject)\n  {VOMETADATA stored 'PRODUCTS'; }\n  end;\n"
                            "implementation\nend.\n"),
                       QStringLiteral("Products.pas"), scImplementation);
    TVorantCodeClass *product = Class("TProduct");
    AddAttribute(product, "Title", "String");
    TVorantCodeClassChangeInfo added;
    added.ChangeType = ctNew;
    added.ChangedClass = product;
    product->ApplyToSource(m_code, added);
    // The keyword has to follow the second comment directly and the first forward has to follow
    // the keyword. Forwards written before a comment would fall into the constants section.
    EXPECT_TRUE(m_code.contains(QStringLiteral("  SalesVersion = 1;\r\n{ The classes }\r\n// of the module\r\ntype\r\n"
                                               "  TCountry = class;\r\n")))
        << qPrintable(m_code.left(1500));
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
}

// The generated routines name each attribute's field: they lose those lines with it.
TEST_F(GoldenSalesTest, DeletedAttributesLeaveNoLineThatNamesThem)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    TVorantCodeClass *customer = Class("TCustomer");
    const QString orderRoutines = GeneratedClassText(m_code, QStringLiteral("TOrder")).Routines;
    // The names of the deleted attributes are not passed on. The change describes the class, and
    // comparing it with the unit shows what is missing.
    const TVorantCodeClassChangeInfo edit = EditOf(customer);
    // The first branch of GetAttribute's chain, one in the middle and the last.
    for (const char *name : {"Code", "Discount", "Country"})
        delete customer->FindAttribute(QString::fromLatin1(name));
    customer->ApplyToSource(m_code, edit);
    // Both forms have to go: the field, as statements use it, and the quoted name, as the
    // comparisons of GetAttribute use it.
    for (const char *field : {"_Code", "_Discount", "_Country", "'Code'", "'Discount'", "'Country'"})
        EXPECT_FALSE(GeneratedClassText(m_code, QStringLiteral("TCustomer")).Routines.contains(QString::fromLatin1(field)))
            << field;
    // With the branch for Code gone, Contact becomes the head of the chain, so its line has to
    // begin with "if" and no longer with "else if".
    EXPECT_TRUE(m_code.contains(QStringLiteral("  if SameText(PropertyName, 'Contact') then\r\n    Result := _Contact\r\n")));
    EXPECT_EQ(GeneratedClassText(m_code, QStringLiteral("TOrder")).Routines, orderRoutines);
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
}

// A renamed attribute: its members under the new name, and the generated statements of the
// class's other routines naming the new field and property.
TEST_F(GoldenSalesTest, RenamedAttributesAreRenamedInEveryGeneratedLine)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    TVorantCodeClass *customer = Class("TCustomer");
    // TOrder is the control: its routines must come through the edit of TCustomer without a
    // difference.
    const QString orderRoutines = GeneratedClassText(m_code, QStringLiteral("TOrder")).Routines;
    TVorantCodeClassChangeInfo edit = EditOf(customer);
    // Two kinds of attribute: Code is a plain string, while Country refers to another class,
    // TCountry, whose name must not be touched by the rename of the attribute.
    for (const auto &[from, to] : {std::pair{"Code", "Key"}, std::pair{"Country", "Nation"}}) {
        TVorantCodeAttribute *attribute = customer->FindAttribute(QString::fromLatin1(from));
        ASSERT_NE(attribute, nullptr) << from;
        attribute->SetName(QString::fromLatin1(to));
        attribute->Realize();
        // Pairs the former name with the attribute that now bears the new one. Without the former
        // name, the rename would look like one attribute removed and another added.
        edit.ChangedAttributes.append({QString::fromLatin1(from), attribute});
    }
    customer->ApplyToSource(m_code, edit);
    const TGeneratedClassText text = GeneratedClassText(m_code, QStringLiteral("TCustomer"));
    // The search respects case, so 'Code' does not hit the stored name 'CODE', which stays in the
    // metadata. The accessors are listed because their names are derived from the attribute's.
    for (const char *old : {"_Code", "_Country", "'Code'", "'Country'", "GetCode", "SetCountry"}) {
        EXPECT_FALSE(text.Routines.contains(QString::fromLatin1(old))) << old;
        EXPECT_FALSE(text.Declaration.contains(QString::fromLatin1(old))) << old;
    }
    for (const char *renamed : {"  _Key.Position := 0;", "  _Key.CheckValid(ErrorList, GetDisplayLabel('Key'));",
                                "  if SameText(PropertyName, 'Key') then\r\n    Result := _Key\r\n",
                                "    Result := _Nation;", "function TCustomer.GetNation: TCountry;"})
        EXPECT_TRUE(m_code.contains(QString::fromLatin1(renamed))) << renamed;
    // Only the attribute's name changes in the metadata. The stored name keeps pointing at 'CODE',
    // so the renamed attribute still refers to the same data.
    EXPECT_TRUE(text.Declaration.contains(QStringLiteral("Key: String(10) stored 'CODE'"))) << qPrintable(text.Declaration);
    EXPECT_EQ(GeneratedClassText(m_code, QStringLiteral("TOrder")).Routines, orderRoutines);
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
}

// Deleting a table that another one refers to takes the relation with it: the referring
// class loses its attribute, the referred class goes, and the unit still compiles with the
// other classes as they were.
TEST_F(GoldenSalesTest, DeletingAClassAnotherRefersToLeavesACompilingUnit)
{
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    TVorantCodeClass *country = Class("TCountry");
    TVorantCodeClass *customer = Class("TCustomer");
    ASSERT_NE(country, nullptr);
    ASSERT_NE(customer, nullptr);
    // Makes sure the relation is there at the start. Without it, the test would pass without
    // having shown anything.
    ASSERT_TRUE(GeneratedClassText(m_code, QStringLiteral("TCustomer")).Declaration.contains(QStringLiteral(": TCountry")));
    QMap<QString, TGeneratedClassText> before;
    for (const QString &name : {QStringLiteral("TOrder"), QStringLiteral("TOrderRow")})
        before.insert(name, GeneratedClassText(m_code, name));
    // TCustomer as a whole does change here, so one of its routines that has nothing to do with
    // the relation stands in for the part that must stay the same.
    const QString customerContact = TextBetween(m_code, QStringLiteral("function TCustomer.GetContact"),
                                                {QStringLiteral("\r\nend;\r\n")});
    ASSERT_FALSE(customerContact.isEmpty());

    // The attribute goes first and the class second. In between, the unit is still complete,
    // because TCountry exists until nothing in TCustomer names it any more.
    const TVorantCodeClassChangeInfo edit = EditOf(customer);
    delete customer->FindAttribute(QStringLiteral("Country"));
    customer->ApplyToSource(m_code, edit);
    TVorantCodeClassChangeInfo deleted;
    deleted.ChangeType = ctDelete;
    deleted.ChangedClass = country;
    country->ApplyToSource(m_code, deleted);

    EXPECT_FALSE(m_code.contains(QStringLiteral("TCountry"))) << qPrintable(m_code);
    EXPECT_FALSE(m_code.contains(QStringLiteral("_Country"))) << qPrintable(m_code);
    for (const QString &name : before.keys())
        EXPECT_EQ(GeneratedClassText(m_code, name), before.value(name)) << qPrintable(name);
    EXPECT_EQ(TextBetween(m_code, QStringLiteral("function TCustomer.GetContact"), {QStringLiteral("\r\nend;\r\n")}),
              customerContact);
    // The forwards are written again without TCountry, still directly behind the type keyword and
    // in name order.
    EXPECT_TRUE(m_code.contains(QStringLiteral("type\r\n  TCustomer = class;\r\n  TOrder = class;\r\n  TOrderRow = class;\r\n\r\n")))
        << qPrintable(m_code.left(1500));
    EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);
}

// Statements of the block as the generator writes them (a default after the width, in
// double quotes) and as a hand may have spaced them: an edit of each kind rewrites only the
// lines it must, and leaves these byte for byte.
class GoldenSalesStatementsTest : public GoldenSalesTest
{
protected:
    // Parallel to the list in SetUp, index by index. The variations are a default in double quotes
    // behind the width, usenull placed before localized, and extra blanks with a stored name in
    // double quotes.
    static constexpr const char *KeptLines[] = {
        "    Code: String(10) stored 'CODE' width 10 default \"A\" required;\r\n",
        "    Descr: String(60) stored 'DESCR' width 60 usenull localized;\r\n",
        "    Since:  DateTime   stored \"SINCE\" mask '!99/99/9999;1; '  width 10 usenull;\r\n",
    };

    // Replaces the inherited SetUp and does not call it, so the prepared text is the one that gets
    // loaded and the model reads these spellings too.
    void SetUp() override
    {
        QString code = CodeFixtureText(QStringLiteral("units/Sales.pas"));
        const char *const generated[] = {
            "    Code: String(10) stored 'CODE' width 10 required;\r\n",
            "    Descr: String(60) stored 'DESCR' width 60 localized;\r\n",
            "    Since: DateTime stored 'SINCE' mask '!99/99/9999;1; ' width 10 usenull;\r\n",
        };
        for (size_t i = 0; i < std::size(generated); ++i) {
            // A replacement that finds nothing changes nothing and reports nothing, so a line
            // missing from the fixture has to stop the test here, before the body runs.
            ASSERT_TRUE(code.contains(QString::fromLatin1(generated[i]))) << generated[i];
            code.replace(QString::fromLatin1(generated[i]), QString::fromLatin1(KeptLines[i]));
        }
        Load(code);
    }

    // Looks for the lines byte for byte, including their line ends. The step is put into the
    // message, since the same check runs after several edits.
    void ExpectKept(const char *step) const
    {
        for (const char *line : KeptLines)
            EXPECT_TRUE(m_code.contains(QString::fromLatin1(line))) << step << ": " << line << qPrintable(m_code);
    }
};

TEST_F(GoldenSalesStatementsTest, AnEditOfEachKindLeavesTheLinesItDoesNotChange)
{
    TVorantCodeClass *customer = Class("TCustomer");
    ASSERT_NE(customer, nullptr);
    ExpectKept("as read");

    TVorantCodeClassChangeInfo added = EditOf(customer);
    // The new statement has neither a width nor a stored name, so it is written as just "Email:
    // String;", next to lines that must not be reformatted.
    added.NewAttributes = {AddAttribute(customer, "Email", "String")};
    customer->ApplyToSource(m_code, added);
    EXPECT_TRUE(m_code.contains(QStringLiteral("    Email: String;")));
    ExpectKept("an attribute added");

    TVorantCodeClassChangeInfo renamed = EditOf(customer);
    TVorantCodeAttribute *contact = customer->FindAttribute(QStringLiteral("Contact"));
    ASSERT_NE(contact, nullptr);
    contact->SetName(QStringLiteral("Person"));
    contact->Realize();
    renamed.ChangedAttributes.append({QStringLiteral("Contact"), contact});
    customer->ApplyToSource(m_code, renamed);
    // The renamed statement keeps its stored name and its width. Renaming an attribute does not
    // rename what it is stored as.
    EXPECT_TRUE(m_code.contains(QStringLiteral("    Person: String(40) stored 'CONTACT' width 40;\r\n")));
    ExpectKept("an attribute renamed");

    const TVorantCodeClassChangeInfo deleted = EditOf(customer);
    delete customer->FindAttribute(QStringLiteral("Discount"));
    customer->ApplyToSource(m_code, deleted);
    EXPECT_FALSE(m_code.contains(QStringLiteral("_Discount")));
    ExpectKept("an attribute deleted");

    // A statement that changes is written in the code model's own form.
    TVorantCodeClassChangeInfo changed = EditOf(customer);
    TVorantCodeAttribute *code = customer->FindAttribute(QStringLiteral("Code"));
    // Nothing in the change names this attribute. The difference between the model and the
    // statement in the unit is enough to have the line rewritten.
    code->SetIsRequired(false);
    customer->ApplyToSource(m_code, changed);
    // Compared with the kept line, the default now stands before the width and in single quotes,
    // and "required" is gone. An edited statement thus loses its former spelling.
    EXPECT_TRUE(m_code.contains(QStringLiteral("    Code: String(10) stored 'CODE' default 'A' width 10;\r\n")));
    if (FreePascalAvailable())
        EXPECT_EQ(CompileErrors(), QString()) << qPrintable(m_code);

    // Other classes name the class in members the modifier does not own: its rename is
    // checked for the lines it keeps only.
    code->SetIsRequired(true);
    TVorantCodeClassChangeInfo classRenamed = EditOf(customer);
    customer->SetName(QStringLiteral("TClient"));
    customer->ApplyToSource(m_code, classRenamed);
    EXPECT_TRUE(m_code.contains(QStringLiteral("  TClient = class(")));
    // Checks the second and third lines one by one instead of calling ExpectKept, because the line
    // of Code was rewritten in the step before and no longer has its first spelling.
    EXPECT_TRUE(m_code.contains(QString::fromLatin1(KeptLines[1])));
    EXPECT_TRUE(m_code.contains(QString::fromLatin1(KeptLines[2])));
}

// A name the generated methods would see hidden by the property is refused before the
// unit is touched.
TEST_F(GoldenSalesTest, AnAttributeNamedAsTheCompilersOwnIsRefusedAndTheUnitKept)
{
    TVorantCodeClass *country = Class("TCountry");
    const QString before = m_code;
    // Four kinds of clash: a constant of the language, a routine that the generated code calls, a
    // type of the framework and a method that the generated code uses.
    for (const char *name : {"True", "SameText", "TVorantString", "GetDisplayLabel"}) {
        TVorantCodeClassChangeInfo edit = EditOf(country);
        TVorantCodeAttribute *attribute = AddAttribute(country, name, "String");
        edit.NewAttributes = {attribute};
        // The single arg() fills both places of %1, so the message shows the same word as
        // attribute and as value. The refusal is an exception and not a silent skip.
        EXPECT_EQ(ErrorMessageOf([&] { country->ApplyToSource(m_code, edit); }),
                  QStringLiteral("The metadata block of class TCountry cannot hold attribute %1 with the value %1")
                      .arg(QString::fromLatin1(name)));
        EXPECT_EQ(m_code, before) << name;
        // Takes the refused attribute out of the model again. Left there, it would make the next
        // round fail because of the previous name.
        delete attribute;
    }
}
