/*
 * Feeds Pascal source text to the module reader and checks the object tree it builds: module name
 * and type, sections, uses clauses, constants, routines and classes. The fixture's project loads
 * the text, and a test then walks from the module to a section and on to its children, or compares
 * the message of a failed load. Other tests change the tree by adding, renaming or deleting
 * objects and check that lookups follow, or write a module out and compare bytes. The last test
 * works without the fixture, reading one text from files in several encodings.
 */
#include "VorantCodeClass.h"
#include "VorantCodeModule.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "ReadOnlyFolder.h"
#include "Streams.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A project holding the one module read from the text.
class ModuleTest : public ::testing::Test
{
protected:
    // The returned module stays with m_project, so callers do not delete it. The default scope
    // reads the implementation too; scInterface stops short of its contents.
    TVorantCodeModule *Load(const QString &text, TVorantCodeScope scope = scImplementation)
    {
        return m_project.LoadModule(text, QStringLiteral("test.pas"), scope);
    }

    // The text is captured by reference, which holds because the lambda runs before this call
    // returns. The module pointer is dropped, as just the message matters here.
    QString ErrorOf(const QString &text)
    {
        return ErrorMessageOf([this, &text] { Load(text); });
    }

    // GoogleTest builds a new fixture for each test, so the project starts without modules and
    // nothing loaded by one test is found in another.
    TVorantCodeProject m_project;
};

// Gives the names in list order, so comparing with a QStringList checks the count and the order of
// the children as well as their names. The owner must not be null, so tests that are unsure of it
// assert that first.
QStringList NamesOf(const TVorantCodeObject *owner)
{
    QStringList names;
    for (const TVorantCodeObject *child : owner->ObjectList())
        names << child->Name();
    return names;
}

// What a module named Shop is expected to write: the five headings in this order, a blank line
// between them and CRLF line ends. The comparisons are exact, so a change of spacing in the module
// writer has to be made here too.
const QString Skeleton = QStringLiteral("unit Shop;\r\n\r\n"
                                        "interface\r\n\r\n"
                                        "implementation\r\n\r\n"
                                        "initialization\r\n\r\n"
                                        "finalization\r\n\r\n"
                                        "end.\r\n");

// Expected bytes come from the same writer class that the generators use, so these comparisons
// check the text written and not the encoding on its own.
QByteArray Utf16Bytes(const QString &text)
{
    TMemoryStream stream;
    TVorantCodeWriter writer(&stream, false);
    writer.Write(text);
    return stream.Bytes();
}

} // namespace

TEST_F(ModuleTest, UsesClauseKeepsItsUnitNames)
{
    TVorantCodeModule *module = Load(QStringLiteral("unit U;\r\ninterface\r\nuses A, B in 'b.pas', C;\r\n"
                                                    "implementation\r\nuses Sys.Utils;\r\nend."));
    EXPECT_EQ(module->Name(), QStringLiteral("U"));
    EXPECT_EQ(module->ModuleType(), mtUnit);
    TVorantCodeUsesClause *uses = module->InterfaceSection()->FindUsesClause();
    ASSERT_NE(uses, nullptr);
    EXPECT_EQ(NamesOf(uses), (QStringList{"A", "B", "C"}));
    // Offsets count from 0 and the end lies just past the name. "unit U;" and its line end take 0
    // to 8, "interface" and its line end 9 to 19, "uses A, " 20 to 27, so B covers 28 to 29. The
    // "in 'b.pas'" part is outside the range.
    EXPECT_EQ(uses->Find(QStringLiteral("b"))->StartPos().Offset, 28);
    EXPECT_EQ(uses->Find(QStringLiteral("b"))->EndPos().Offset, 29);
    EXPECT_EQ(NamesOf(module->ImplementationSection()->FindUsesClause()), QStringList{"Sys.Utils"});
    // Writing puts the names on one indented line and drops the file given after "in".
    EXPECT_EQ(uses->AsString(), QStringLiteral("uses\r\n  A, B, C;\r\n"));
}

TEST_F(ModuleTest, HeaderAndUsesErrors)
{
    // The message carries the token found in place of the separator, here the B that follows A
    // without a comma.
    EXPECT_EQ(ErrorOf(QStringLiteral("unit U; interface uses A B; end.")), QStringLiteral("Expected ', or ; B'"));
    EXPECT_EQ(ErrorOf(QStringLiteral("foo X;")), QStringLiteral("Unknown module type: foo"));
    EXPECT_EQ(ErrorOf(QStringLiteral("unit U; interface uses , A; end.")), QStringLiteral("Expected unit name"));
    EXPECT_EQ(ErrorOf(QStringLiteral("unit U; type TA = class end;")), QStringLiteral("Expected 'interface'"));
    // \x7b is the opening brace, so the comment runs to the end of the text without being closed,
    // and the reader asks for the closing brace.
    EXPECT_EQ(ErrorOf(QStringLiteral("unit U; interface implementation \x7b open")), QStringLiteral("Expected '}'"));
    EXPECT_EQ(ErrorOf(QStringLiteral("unit ;")), QStringLiteral("Expected unit name"));
    EXPECT_EQ(ErrorOf(QStringLiteral("unit 'U';")), QStringLiteral("Expected unit name"));
    // A load that fails must not leave a half-read module behind: after all the errors above the
    // project is still empty.
    EXPECT_EQ(m_project.ModuleCount(), 0);
}

TEST_F(ModuleTest, ACommentRightBeforeAStringIsSkippedOnce)
{
    // The directive braces touch the quotes on both sides. If skipping the comment also swallowed
    // the first quote, the string would seem to open at the second one and the rest of the unit
    // would be misread.
    TVorantCodeModule *module = Load(QStringLiteral("unit U;\r\ninterface\r\nconst S = {$IFDEF X}'a'{$ENDIF};\r\n"
                                                    "implementation\r\nend."));
    EXPECT_EQ(module->Name(), QStringLiteral("U"));
    // After the empty comment comes a quote that is not closed. The load has to end in an error;
    // the wording is left open.
    EXPECT_FALSE(ErrorOf(QStringLiteral("{}'")).isEmpty());
}

TEST_F(ModuleTest, LibraryReadsItsHeaderOnly)
{
    TVorantCodeModule *module = Load(QStringLiteral("library L;\r\nuses X;\r\nexports Y;\r\nbegin\r\nend."));
    EXPECT_EQ(module->ModuleType(), mtLibrary);
    EXPECT_EQ(module->Name(), QStringLiteral("L"));
    EXPECT_EQ(module->ObjectCount(), 0);
    // "library L;" with its line end takes offsets 0 to 11, so 12 is where "uses" begins. The
    // module ends there, and the uses and exports clauses give no objects.
    EXPECT_EQ(module->EndPos().Offset, 12);
}

TEST_F(ModuleTest, InterfaceScopeLeavesTheImplementationEmpty)
{
    const QString text = QStringLiteral("unit U; interface type TA = class end; implementation uses X;\r\n"
                                        "procedure P; begin end; initialization P; end.");
    // The section objects exist even in this scope, so callers can ask them for their contents
    // without a null check; they are just empty.
    TVorantCodeModule *module = Load(text, scInterface);
    EXPECT_EQ(module->ClassCount(), 1);
    EXPECT_EQ(module->ImplementationSection()->ObjectCount(), 0);
    EXPECT_EQ(module->InitializationSection()->ObjectCount(), 0);

    // The same text is loaded under a second file name into the same project, to show that the
    // scope alone makes the difference.
    TVorantCodeModule *whole = m_project.LoadModule(text, QStringLiteral("whole.pas"), scImplementation);
    EXPECT_EQ(whole->ImplementationSection()->ProcCount(), 1);
    EXPECT_NE(whole->ImplementationSection()->FindUsesClause(), nullptr);
}

TEST_F(ModuleTest, ConstantsVariablesAndResourceStrings)
{
    // The semicolon inside 'a;' must not end the declaration of C, and the array type with its
    // bounds must not hide the equals sign that follows it.
    TVorantCodeModule *module = Load(QStringLiteral(
        "unit U; interface\r\n"
        "const A = 1; B: Integer = 2; C: array[0..1] of string = ('a;', 'b');\r\n"
        "var X, Y: Integer; Z: string;\r\n"
        "resourcestring S = 'text';\r\n"
        "implementation end."));
    TVorantCodeSection *section = module->InterfaceSection();
    // One paragraph for each keyword: const, var and resourcestring. Asserted, because the lines
    // below index into the list.
    ASSERT_EQ(section->ObjectCount(), 3);
    EXPECT_EQ(NamesOf(section->Objects(0)), (QStringList{"A", "B", "C"}));
    EXPECT_NE(qobject_cast<TVorantCodeConst *>(section->Objects(0)->Objects(2)), nullptr);
    // A declaration of several names ends its paragraph, and the rest up to the next
    // keyword is passed over.
    EXPECT_NE(qobject_cast<TVorantCodeVars *>(section->Objects(1)), nullptr);
    EXPECT_EQ(section->Objects(1)->ObjectCount(), 0);
    EXPECT_NE(qobject_cast<TVorantCodeResString *>(section->Objects(2)->Objects(0)), nullptr);

    // A declaration can be read on its own, without a module or an owner, and a missing equals
    // sign is reported the same way.
    TVorantCodeConst constant;
    EXPECT_EQ(ErrorMessageOf([&constant] { constant.SetAsString(QStringLiteral("A 5;")); }), QStringLiteral("Expected '='"));
}

TEST_F(ModuleTest, RoutineBodiesAreSkippedToTheirOwnEnd)
{
    // The body of P holds what could end it too early: a nested routine with its own begin and
    // end, an "end;" in a comment and one in a string, and try, case and asm blocks that each need
    // their own end. Losing count at one of them would cut P short or swallow the routines after
    // it.
    TVorantCodeModule *module = Load(QStringLiteral(
        "unit U; interface\r\n"
        "procedure P;\r\n"
        "implementation\r\n"
        "procedure P;\r\n"
        "  function Inner(A: Integer): Integer;\r\n"
        "  begin\r\n"
        "    Result := A; { end; }\r\n"
        "  end;\r\n"
        "var S: string;\r\n"
        "begin\r\n"
        "  S := 'end;';\r\n"
        "  try\r\n"
        "    case Inner(1) of\r\n"
        "      1: asm nop end;\r\n"
        "    end;\r\n"
        "  finally\r\n"
        "  end;\r\n"
        "end;\r\n"
        "procedure F; forward;\r\n"
        "class function TFoo.Q: Boolean;\r\n"
        "begin\r\n"
        "end;\r\n"
        "procedure F;\r\n"
        "begin\r\n"
        "end;\r\n"
        "initialization\r\n"
        "  P;\r\n"
        "end."));
    TVorantCodeImplementationSection *implementation = module->ImplementationSection();
    // The four are P, the forward F, TFoo.Q and the F with a body. Inner belongs to the skipped
    // text of P and is not listed.
    ASSERT_EQ(implementation->ProcCount(), 4);
    EXPECT_EQ(implementation->Procs(0)->Name(), QStringLiteral("P"));
    EXPECT_TRUE(implementation->Procs(0)->HasBody());
    EXPECT_EQ(implementation->Procs(1)->Name(), QStringLiteral("F"));
    // A forward declaration is a routine of its own without a body. Were a body expected here, the
    // reader would take the one of TFoo.Q for it.
    EXPECT_FALSE(implementation->Procs(1)->HasBody());
    // The word "class" is not part of the name, while the class prefix is; the lookup ignores
    // case.
    EXPECT_EQ(implementation->Procs(2)->Name(), QStringLiteral("TFoo.Q"));
    EXPECT_EQ(implementation->FindProc(QStringLiteral("tfoo.q")), implementation->Procs(2));
    EXPECT_FALSE(module->InterfaceSection()->Procs(0)->HasBody());
    // The statement in the initialization section makes no object, yet the section knows its place
    // in the text.
    EXPECT_EQ(module->InitializationSection()->ObjectCount(), 0);
    EXPECT_TRUE(module->InitializationSection()->IsFiled());
}

TEST_F(ModuleTest, RoutineWritesItsBodyOnlyInTheImplementation)
{
    TVorantCodeModule *module = Load(QStringLiteral("unit U; interface implementation end."));
    TVorantCodeProc *proc = module->ImplementationSection()->AddProc();
    proc->SetName(QStringLiteral("TFoo.Bar"));
    proc->Header()->AddParameter()->SetName(QStringLiteral("A"));
    proc->Header()->Parameters()->Items(0)->SetTypeName(QStringLiteral("Integer"));
    proc->Body()->SetText(QStringLiteral("x := A;\r\nInc(x);"));
    // The body is kept without indentation; begin, end and the two spaces before each line are
    // added on writing.
    EXPECT_EQ(proc->AsString(), QStringLiteral("procedure TFoo.Bar(A: Integer);\r\nbegin\r\n  x := A;\r\n  Inc(x);\r\nend;"));
    EXPECT_EQ(module->ImplementationSection()->FindProc(QStringLiteral("TFOO.BAR")), proc);

    TVorantCodeProc *declaration = module->InterfaceSection()->AddProc();
    declaration->SetName(QStringLiteral("Bar"));
    declaration->Body()->SetText(QStringLiteral("x := 1;"));
    // The body text is set but left out, because the routine stands in the interface section. The
    // owner decides this, not the routine's contents.
    EXPECT_EQ(declaration->AsString(), QStringLiteral("procedure Bar;"));

    TVorantCodeProc copy;
    copy.Assign(proc);
    EXPECT_EQ(copy.Name(), QStringLiteral("TFoo.Bar"));
    EXPECT_EQ(copy.Body()->Lines().size(), 2);
    // Deleting a routine takes it out of its section, so the count falls without a separate
    // removal. The copy has no owner and lives on the stack.
    delete proc;
    EXPECT_EQ(module->ImplementationSection()->ProcCount(), 0);
}

// Routines are found by name whatever renamed them: the header read, the routine, or the
// header itself; of two routines of one name the first listed is found.
TEST_F(ModuleTest, RoutinesAreFoundByTheNameTheyHaveNow)
{
    // The listed order Z, Y, X is the reverse of the name order, so a search that relied on either
    // one alone would show up in the checks below.
    TVorantCodeModule *module = Load(QStringLiteral(
        "unit U; interface implementation\r\n"
        "procedure TB.Z; begin end;\r\nprocedure TA.Y; begin end;\r\nprocedure TA.X; begin end;\r\nend."));
    TVorantCodeSection *implementation = module->ImplementationSection();
    TVorantCodeProc *z = implementation->FindProc(QStringLiteral("tb.z"));
    TVorantCodeProc *y = implementation->FindProc(QStringLiteral("TA.Y"));
    TVorantCodeProc *x = implementation->FindProc(QStringLiteral("ta.x"));
    ASSERT_NE(z, nullptr);
    ASSERT_NE(y, nullptr);
    ASSERT_NE(x, nullptr);

    y->SetName(QStringLiteral("TA.W"));
    EXPECT_EQ(implementation->FindProc(QStringLiteral("TA.Y")), nullptr);
    EXPECT_EQ(implementation->FindProc(QStringLiteral("ta.w")), y);
    // Now x and y are both named TA.W. The earlier one in the list wins, which is y, and deleting
    // y uncovers x.
    x->Header()->SetName(QStringLiteral("TA.W"));
    EXPECT_EQ(implementation->FindProc(QStringLiteral("TA.W")), y);
    delete y;
    EXPECT_EQ(implementation->FindProc(QStringLiteral("TA.W")), x);
    TVorantCodeProc copy;
    copy.SetName(QStringLiteral("TA.X"));
    // Assign takes over the name as well, so the routine must be found under TA.X and no longer
    // under TA.W.
    x->Assign(&copy);
    EXPECT_EQ(implementation->FindProc(QStringLiteral("ta.x")), x);
    EXPECT_EQ(implementation->FindProc(QStringLiteral("TA.W")), nullptr);

    // In name order, with a prefix only among the class's routines.
    TVorantCodeProc *added = implementation->AddProc();
    added->SetName(QStringLiteral("TA.V"));
    TVorantCodeProc *prior = nullptr;
    TVorantCodeProc *next = nullptr;
    // The section now holds TB.Z, TA.X and the new TA.V, which is passed over as its own
    // neighbour. TA.V sorts before the other two, so there is no prior and the next is TA.X.
    EXPECT_TRUE(implementation->FindNearestProcs(added, prior, next));
    EXPECT_EQ(prior, nullptr);
    EXPECT_EQ(next, x);
    TVorantCodeProc probe;
    probe.SetName(QStringLiteral("TA.Zeta"));
    // The probe belongs to no section. With the prefix "ta." just TA.V and TA.X are compared, and
    // both sort before TA.Zeta; without it TB.Z becomes the next one.
    EXPECT_TRUE(implementation->FindNearestProcs(&probe, prior, next, QStringLiteral("ta.")));
    EXPECT_EQ(prior, x);
    EXPECT_EQ(next, nullptr);
    EXPECT_TRUE(implementation->FindNearestProcs(&probe, prior, next));
    EXPECT_EQ(next, z);
    // False means that no routine matched the prefix, so there is no neighbour on either side.
    EXPECT_FALSE(implementation->FindNearestProcs(&probe, prior, next, QStringLiteral("TC.")));
}

// Classes are found by the name they have now, and a class that is gone is not found.
TEST_F(ModuleTest, ClassesAreFoundByTheNameTheyHaveNow)
{
    // TA is declared twice on purpose: the first is found while it bears the name, and the second
    // takes its place once the first is renamed.
    TVorantCodeModule *module = Load(QStringLiteral(
        "unit U; interface type TA = class(TVorantObject) end; TB = class(TA) end; TA = class end; implementation end."));
    ASSERT_EQ(module->ClassCount(), 3);
    TVorantCodeClass *a = module->Classes(0);
    TVorantCodeClass *b = module->Classes(1);
    EXPECT_EQ(module->FindClass(QStringLiteral("ta")), a);
    EXPECT_EQ(module->FindClass(QStringLiteral("TB")), b);
    // The base class is resolved from its name to the class object in the same module.
    EXPECT_EQ(b->BaseClass(), a);

    a->SetName(QStringLiteral("TRenamed"));
    EXPECT_EQ(module->FindClass(QStringLiteral("TRENAMED")), a);
    EXPECT_EQ(module->FindClass(QStringLiteral("TA")), module->Classes(2));
    // Deleting the class must also drop it from the name lookup, or FindClass would hand out a
    // dangling pointer.
    delete module->Classes(2);
    EXPECT_EQ(module->FindClass(QStringLiteral("TA")), nullptr);
    TVorantCodeClass *added = module->InterfaceSection()->AddClass();
    added->SetName(QStringLiteral("TA"));
    EXPECT_EQ(module->FindClass(QStringLiteral("ta")), added);
    delete b;
    EXPECT_EQ(module->FindClass(QStringLiteral("TB")), nullptr);
}

TEST_F(ModuleTest, ModuleWritesTheSkeleton)
{
    TVorantCodeModule *module = Load(QStringLiteral("unit Shop; interface type TA = class(TB) end; implementation end."));
    ASSERT_EQ(module->ClassCount(), 1);
    TMemoryStream stream;
    module->SaveToStream(stream);
    // The class TA was read but is not written: saving a module gives its headings, including the
    // initialization and finalization that the source did not have.
    EXPECT_EQ(stream.Bytes(), Utf16Bytes(Skeleton));

    TVorantCodeModule *program = m_project.LoadModule(QStringLiteral("program Tool; uses A; begin Run; end."),
                                                       QStringLiteral("Tool.dpr"), scImplementation);
    EXPECT_EQ(program->ModuleType(), mtProgram);
    EXPECT_EQ(NamesOf(program->ProgramSection()->FindUsesClause()), QStringList{"A"});
    // A program keeps its own keyword in the first line and is otherwise written with the same
    // headings as a unit.
    EXPECT_TRUE(program->AsString().startsWith(QStringLiteral("program Tool;\r\n\r\ninterface\r\n")));
}

TEST_F(ModuleTest, SaveToFileWritesANewFileAndRefusesAnExistingOne)
{
    TTestFolder folder;
    TVorantCodeModule *module = Load(QStringLiteral("unit Shop; interface implementation end."));
    const QString existing = folder.Write(QStringLiteral("Shop.pas"), QByteArrayLiteral("unit Shop; { by hand }"));
    // An existing file may hold work done by hand, so saving refuses it with an error and the
    // bytes on disk stay as they were.
    EXPECT_EQ(ErrorMessageOf([&] { module->SaveToFile(existing); }),
              QStringLiteral("Unit file \"%1\" already exists").arg(existing));
    EXPECT_EQ(folder.Read(QStringLiteral("Shop.pas")), QByteArrayLiteral("unit Shop; { by hand }"));

    module->SaveToFile(folder.File(QStringLiteral("New.pas")));
    EXPECT_EQ(folder.Read(QStringLiteral("New.pas")), Utf16Bytes(Skeleton));
}

TEST_F(ModuleTest, SaveToFileInAFolderThatRefusesWritesLeavesNothing)
{
    TTestFolder folder;
    TVorantCodeModule *module = Load(QStringLiteral("unit Shop; interface implementation end."));
    const QString target = folder.File(QStringLiteral("Shop.pas"));
    {
        // The inner block ends the life of readOnly before the folder is looked into below.
        TReadOnlyFolder readOnly(folder.Path());
        // Where the account may write in spite of the read-only mark, the save would succeed and
        // the test would prove nothing, so it is skipped.
        if (!readOnly.Effective())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        EXPECT_FALSE(ErrorMessageOf([&] { module->SaveToFile(target); }).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(VorantCodeModuleFileTest, FilesAreReadInTheirEncoding)
{
    TTestFolder folder;
    const QString text = QStringLiteral("unit Cafe; interface const S = 'caf\u00e9'; implementation end.");
    // The accented letter tells the encodings apart: it is one byte in Windows-1252, two in UTF-8
    // and one 16-bit unit in UTF-16.
    const std::pair<const char *, QByteArray> files[] = {
        {"utf16.pas", Utf16Bytes(text)},
        {"utf8.pas", EncodeText(text, TTextEncoding::UTF8)},
        {"bom.pas", EncodeText(text, TTextEncoding::UTF8BOM)},
        {"ansi.pas", EncodeText(text, TTextEncoding::Windows1252)},
        {"utf16bom.pas", EncodeText(text, TTextEncoding::UTF16LE)},
    };
    for (const auto &[name, bytes] : files) {
        // A new project for each file keeps the results apart. The module is handed its project as
        // owner and is not deleted here.
        TVorantCodeProject project;
        auto *module = new TVorantCodeModule(&project);
        module->LoadFromFile(folder.Write(QString::fromLatin1(name), bytes), scImplementation);
        EXPECT_EQ(module->Name(), QStringLiteral("Cafe")) << name;
        EXPECT_EQ(module->FileName(), folder.File(QString::fromLatin1(name))) << name;
        // The module ends before the final "end.": a wrong decoding would shift it.
        EXPECT_EQ(module->EndPos().Offset, text.lastIndexOf(QStringLiteral("end."))) << name;
    }
}
