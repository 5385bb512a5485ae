/*
 * Loads Pascal units into a TVorantCodeProject and checks the classes, types and metadata that
 * come out. Each test builds its own project and passes source text with a file name to
 * LoadModule; lookups then go through the project, a module, or the project's Model(). Classes and
 * metadata are mostly compared by pointer, because the code objects and the model must refer to
 * the same instances. One test also makes its project the global design-time project, which is
 * state outside the project and has to be reset afterwards.
 */
#include "CodeTestSupport.h"
#include "VorantCodeClass.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The word stored stands before the first attribute and applies to the class, which the model test
// reads back through IsStored. Code is the single attribute here, and TDer inherits it.
const QString UnitA = QStringLiteral("unit A;\r\ninterface\r\ntype\r\n"
                                     "  TBase = class(TZBVorantObject)\r\n"
                                     "  {VOMETADATA stored; Code: String(10) required; }\r\n"
                                     "  end;\r\n"
                                     "implementation\r\nend.");
// Depends on UnitA twice, for the base class and for the class named by Other, so the tests that
// use it load UnitA first.
const QString UnitB = QStringLiteral("unit B;\r\ninterface\r\nuses A;\r\ntype\r\n"
                                     "  TDer = class(TBase)\r\n"
                                     "  {VOMETADATA Note: Memo; Other: Reference(TBase); }\r\n"
                                     "  end;\r\n"
                                     "implementation\r\nend.");

// Installs a project as the design-time project for a scope.
class TDesignProjectScope
{
public:
    // VorantDesignProject() gives write access to a global pointer. The scope stores the project
    // without owning it, so the project has to outlive the scope.
    explicit TDesignProjectScope(TVorantDesignProject *project) { VorantDesignProject() = project; }
    // Resets to null and not to the previous project, so an inner scope would also end the effect
    // of an outer one.
    ~TDesignProjectScope() { VorantDesignProject() = nullptr; }
    // A copy would reset the global pointer a second time, possibly while another scope is still
    // in force.
    TDesignProjectScope(const TDesignProjectScope &) = delete;
    TDesignProjectScope &operator=(const TDesignProjectScope &) = delete;
};

} // namespace

TEST(VorantCodeProjectTest, BaseClassesResolveAcrossUnits)
{
    TVorantCodeProject project;
    project.LoadModule(UnitA, QStringLiteral("A.pas"), scImplementation);
    TVorantCodeModule *b = project.LoadModule(UnitB, QStringLiteral("B.pas"), scImplementation);
    // Both lookups use a spelling that differs from the declaration, since Pascal identifiers are
    // case-insensitive.
    TVorantCodeClass *base = project.FindClass(QStringLiteral("TBASE"));
    TVorantCodeClass *derived = project.FindClass(QStringLiteral("tder"));
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->ResolvedBaseClass(), base);
    // The link between the two classes has to exist at both levels: between the code classes and
    // between their metadata objects.
    EXPECT_EQ(derived->Metadata()->Parent(), base->Metadata());
    EXPECT_EQ(derived->Module(), b);
    // Modules are found by unit name, without the .pas extension and in any case.
    EXPECT_EQ(project.FindModule(QStringLiteral("b")), b);
    EXPECT_EQ(project.FindType(QStringLiteral("TDer")), derived);
    EXPECT_EQ(project.ClassCount(), 2);
    EXPECT_EQ(derived->FindAttribute(QStringLiteral("Other"))->ObjectClass(), base);
    EXPECT_EQ(derived->PascalUnitName(), QStringLiteral("B"));
}

TEST(VorantCodeProjectTest, ModelHoldsOneClassMetadataPerClass)
{
    TVorantCodeProject project;
    project.LoadModule(UnitA, QStringLiteral("A.pas"), scImplementation);
    project.LoadModule(UnitB, QStringLiteral("B.pas"), scImplementation);
    TVorantClassMetadatas *classes = project.Model()->ClassMetadatas();
    ASSERT_EQ(classes->Count(), 2);
    TVorantClassMetadata *derived = classes->Find(QStringLiteral("TDer"));
    ASSERT_NE(derived, nullptr);
    // Counts the attributes TDer declares itself, Note and Other. The member map checked below
    // also includes the inherited one: Note, Other and Code make 3.
    EXPECT_EQ(derived->AttributeMetadataCount(), 2);
    EXPECT_EQ(derived->ParentName(), QStringLiteral("TBase"));
    EXPECT_EQ(derived->MemberMap()->Count(), 3);
    EXPECT_TRUE(classes->Find(QStringLiteral("TBase"))->IsStored());

    {
        // The inner block ends the installation before the lookup is repeated below. While the
        // project is installed, the global lookup returns the model's own object, and null for a
        // name it does not hold.
        TDesignProjectScope installed(&project);
        EXPECT_EQ(VorantFindClassMetadata(QStringLiteral("TDer")), derived);
        EXPECT_EQ(VorantFindClassMetadata(QStringLiteral("TNope")), nullptr);
    }
    // With the design project gone, the global lookup must no longer reach into this project's
    // model.
    EXPECT_NE(VorantFindClassMetadata(QStringLiteral("TDer")), derived);

    TTestFolder folder;
    project.SaveToResFile(folder.File(QStringLiteral("Model.res")));
    TVorantModel saved;
    saved.LoadFromResFile(folder.File(QStringLiteral("Model.res")));
    // The loaded model has objects of its own, so pointers cannot match; the two classes are
    // compared by their text form instead.
    EXPECT_EQ(ClassMetadataText(saved.ClassMetadatas()->Find(QStringLiteral("TDer"))), ClassMetadataText(derived));
}

TEST(VorantCodeProjectTest, ErrorNamesTheFileAndKeepsNoModule)
{
    TVorantCodeProject project;
    project.LoadModule(UnitA, QStringLiteral("A.pas"), scImplementation);
    try {
        project.LoadModule(QStringLiteral("unit X;\r\ninterface\r\ntype\r\n  TX = class {VOMETADATA N: Strng; } end;\r\n"
                                          "implementation\r\nend."),
                           QStringLiteral("x.pas"), scImplementation);
        ADD_FAILURE() << "no error";
    } catch (const EVorantCodeError &error) {
        EXPECT_EQ(error.FileName(), QStringLiteral("x.pas"));
        EXPECT_EQ(error.Message(), QStringLiteral("Unknown type: Strng"));
        // Lines and columns count from 1. In the fourth line, Strng fills columns 29 to 33, so
        // column 34 is the semicolon behind it: the error is placed after the unknown word has
        // been read.
        EXPECT_EQ(error.Position().Line, 4);
        EXPECT_EQ(error.Position().Column, 34);
        EXPECT_EQ(error.Severity(), esFatal);
    }
    // A failed load must leave nothing of the unit behind, neither the module, nor the class TX,
    // nor its metadata. The counts of 1 are what UnitA contributed.
    EXPECT_EQ(project.ModuleCount(), 1);
    EXPECT_EQ(project.FindClass(QStringLiteral("TX")), nullptr);
    EXPECT_EQ(project.ClassCount(), 1);
    EXPECT_EQ(project.Model()->ClassMetadatas()->Count(), 1);
}

TEST(VorantCodeProjectTest, ClearingTheProjectFreesItsModules)
{
    TVorantCodeProject project;
    project.LoadModule(UnitA, QStringLiteral("A.pas"), scImplementation);
    project.Clear();
    // Clear has to empty the module list, the class and type lookups and the model together; an
    // entry left in one of them would refer to something the project no longer holds.
    EXPECT_EQ(project.ModuleCount(), 0);
    EXPECT_EQ(project.ClassCount(), 0);
    EXPECT_EQ(project.TypeCount(), 0);
    EXPECT_EQ(project.FindClass(QStringLiteral("TBase")), nullptr);
    EXPECT_EQ(project.Model()->ClassMetadatas()->Count(), 0);

    QObject exposer;
    project.AddExposer(&exposer);
    // Adding the same object twice registers it once, so a single removal is enough to bring the
    // count back to 0.
    project.AddExposer(&exposer);
    EXPECT_EQ(project.ExposerCount(), 1);
    project.RemoveExposer(&exposer);
    EXPECT_EQ(project.ExposerCount(), 0);
}

TEST(VorantCodeProjectTest, GeneratedUnitsLoadIntoOneProject)
{
    TVorantCodeProject project;
    for (const char *unit : {"Shop.pas", "ShopConsts.pas", "HVOrderRow.pas"}) {
        const QString fileName = QString::fromLatin1(unit);
        project.LoadModule(CodeFixtureText(fileName), fileName, scImplementation);
    }
    // An assertion, because the checks below dereference lookups that only succeed when the units
    // are loaded.
    ASSERT_EQ(project.ModuleCount(), 3);
    EXPECT_EQ(project.ClassCount(), 6);

    TVorantCodeClass *customer = project.FindClass(QStringLiteral("TCustomer"));
    ASSERT_NE(customer, nullptr);
    TVorantCodeAttribute *code = customer->FindAttribute(QStringLiteral("Code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->AttributeType(), atString);
    EXPECT_EQ(code->Metadata()->Size(), 10);
    EXPECT_TRUE(code->IsRequired());
    EXPECT_EQ(customer->FieldCount(), 7);
    EXPECT_EQ(customer->PropertyCount(), 8);
    // FindMethod takes the bare method name, while the name of the Proc behind it carries the
    // class as a qualifier.
    EXPECT_EQ(customer->FindMethod(QStringLiteral("GetName"))->Proc()->Name(), QStringLiteral("TCustomer.GetName"));

    TVorantCodeAttribute *rows = project.FindClass(QStringLiteral("TOrder"))->FindAttribute(QStringLiteral("Rows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->AttributeType(), atReferences);
    EXPECT_EQ(rows->ObjectClassName(), QStringLiteral("THVOrderRow"));
    // Two null pointers would also compare equal here; the assertion on child further down rules
    // that out.
    EXPECT_EQ(rows->ObjectClass(), project.FindClass(QStringLiteral("THVOrderRow")));

    TVorantCodeClass *child = project.FindClass(QStringLiteral("THVOrderRow"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->ResolvedBaseClass(), project.FindClass(QStringLiteral("TOrderRow")));
    EXPECT_EQ(child->Metadata()->Parent(), project.FindClass(QStringLiteral("TOrderRow"))->Metadata());
    EXPECT_TRUE(child->IsStored());
    EXPECT_EQ(child->Metadata()->MemberMap()->Count(), 3);

    TVorantCodeModule *consts = project.FindModule(QStringLiteral("ShopConsts"));
    // Routines are counted per section, so a declaration in the interface and its body in the
    // implementation count once in each.
    EXPECT_EQ(consts->InterfaceSection()->ProcCount(), 8);
    EXPECT_EQ(consts->ImplementationSection()->ProcCount(), 8);
}

TEST(VorantCodeProjectTest, ClassMovesToTheInterfaceOfAnotherUnit)
{
    TVorantCodeProject project;
    TVorantCodeModule *a = project.LoadModule(UnitA, QStringLiteral("A.pas"), scImplementation);
    // This unit has no type section, so the move below has to provide one before the class can be
    // placed in it.
    TVorantCodeModule *b = project.LoadModule(QStringLiteral("unit B; interface implementation end."),
                                              QStringLiteral("B.pas"), scImplementation);
    TVorantCodeClass *base = project.FindClass(QStringLiteral("TBase"));
    // Assigning a unit name moves the class itself, and the target unit is found in any case. The
    // object keeps its address, so pointers to it stay usable, and the project total stays at 1
    // while the class leaves A and appears in B.
    base->SetPascalUnitName(QStringLiteral("b"));
    EXPECT_EQ(base->Module(), b);
    EXPECT_EQ(a->ClassCount(), 0);
    EXPECT_EQ(b->FindClass(QStringLiteral("TBase")), base);
    EXPECT_EQ(b->InterfaceSection()->FindTypes()->Items(0), base);
    EXPECT_EQ(project.ClassCount(), 1);
    // A name that matches no loaded unit leaves the class where it is, so it is never without a
    // module.
    base->SetPascalUnitName(QStringLiteral("Nowhere"));
    EXPECT_EQ(base->Module(), b);
}
