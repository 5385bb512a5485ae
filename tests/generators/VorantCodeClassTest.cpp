/*
 * Checks the model of Pascal classes that a project builds from source text: telling type headers
 * apart, reading members into visibility divisions, writing them back, and keeping linked objects
 * consistent when one is renamed, added, sorted or deleted. Most tests load a small unit through
 * the fixture, fetch a class by name, change it and then compare pointers, counts or text. Classes
 * are linked to their bases, methods to routines and properties to accessors, so a change to one
 * object is checked on those tied to it. Pointers to deleted objects must not be used again, so
 * tests look up the class by name or keep pointers to its neighbours.
 */
#include "VorantCodeClass.h"
#include "VorantCodeModule.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A unit of the given interface types and implementation, read into a project.
class ClassTest : public ::testing::Test
{
protected:
    // Both texts go in through one arg call, so a percent sequence inside the first is not taken
    // as a place for the second. The implementation text may be empty, which leaves a unit with
    // declarations only.
    TVorantCodeModule *Load(const QString &types, const QString &implementation = QString())
    {
        return m_project.LoadModule(
            QStringLiteral("unit U;\r\ninterface\r\ntype\r\n%1\r\nimplementation\r\n%2\r\nend.").arg(types, implementation),
            QStringLiteral("U.pas"), scImplementation);
    }

    // Gives null for an unknown name and ignores case, so "ta" finds TA.
    TVorantCodeClass *Class(const QString &name) const { return m_project.FindClass(name); }

    TVorantCodeProject m_project;
};

// Names come in the order of the list, so comparing the result checks positions as well as
// presence.
QStringList MemberNames(const TVorantCodeMembers *members)
{
    QStringList names;
    for (int i = 0; i < members->Count(); ++i)
        names << members->Items(i)->Name();
    return names;
}

} // namespace

TEST_F(ClassTest, ClassHeadersAreToldApart)
{
    // The headers differ only in what follows the keyword. "class;" is a forward declaration,
    // "class of" a class reference, and "class(TB);" a complete class although it has neither body
    // nor end. "interface;" still yields an ordinary interface object, unlike the class case.
    TVorantCodeModule *module = Load(QStringLiteral("  TA = class;\r\n"
                                                    "  TRef = class of TA;\r\n"
                                                    "  TA = class(TB);\r\n"
                                                    "  TC = class(TB, I1, I2) end;\r\n"
                                                    "  IFoo = interface(IInterface)\r\n"
                                                    "    ['{00000000-0000-0000-0000-000000000001}']\r\n"
                                                    "    procedure A;\r\n"
                                                    "    function B: Integer;\r\n"
                                                    "  end;\r\n"
                                                    "  IBar = interface;\r\n"
                                                    "  DFoo = dispinterface ['{x}'] property P: Integer; end;\r\n"
                                                    "  TLast = class end;"));
    TVorantCodeTypes *types = module->InterfaceSection()->FindTypes();
    ASSERT_NE(types, nullptr);
    QStringList classes;
    for (int i = 0; i < types->Count(); ++i)
        classes << types->Items(i)->ClassName();
    EXPECT_EQ(classes, (QStringList{"TVorantCodeClassForward", "TVorantCodeClassRef", "TVorantCodeClass",
                                    "TVorantCodeClass", "TVorantCodeInterface", "TVorantCodeInterface",
                                    "TVorantCodeDispInterface", "TVorantCodeClass"}));
    // The cast relies on the third entry being a full class, which the list compared above
    // establishes.
    auto *withBase = static_cast<TVorantCodeClass *>(types->Items(2));
    EXPECT_EQ(withBase->BaseClassName(), QStringLiteral("TB"));
    EXPECT_EQ(withBase->DivisionCount(), 0);
    EXPECT_EQ(Class(QStringLiteral("TC"))->BaseClassName(), QStringLiteral("TB"));
    // Forward declarations are not types of the unit.
    EXPECT_EQ(module->TypeCount(), 7);
    // TA, TC and TLast count as classes; the class reference and the interfaces do not.
    EXPECT_EQ(module->ClassCount(), 3);
    EXPECT_EQ(types->Items(1)->AsString(), QStringLiteral("TRef = "));
    EXPECT_EQ(types->Items(0)->AsString(), QStringLiteral("TA = class;"));
}

TEST_F(ClassTest, EmptyParenthesesNameNoBaseAndKeepTheClassBody)
{
    // "( )" once swallowed the text up to the next ")" as the base class, losing the members.
    Load(QStringLiteral("  TX = class( )\r\n"
                        "  public\r\n"
                        "    procedure Run(A: Integer);\r\n"
                        "  end;\r\n"
                        "  TY = class()\r\n"
                        "  end;\r\n"
                        "  TZ = class(TX) end;"));
    TVorantCodeClass *x = Class(QStringLiteral("TX"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->BaseClassName(), QString());
    // Fatal, since a lost body would leave no divisions: Run's parameter list holds the next
    // closing parenthesis after the header.
    ASSERT_EQ(x->DivisionCount(), 1);
    ASSERT_NE(Class(QStringLiteral("TY")), nullptr);
    EXPECT_EQ(Class(QStringLiteral("TY"))->BaseClassName(), QString());
    // TZ follows both empty headers, so finding it with its base shows that reading resumed at the
    // right place.
    ASSERT_NE(Class(QStringLiteral("TZ")), nullptr);
    EXPECT_EQ(Class(QStringLiteral("TZ"))->BaseClassName(), QStringLiteral("TX"));
}

TEST_F(ClassTest, DivisionsAndTheirMembers)
{
    Load(QStringLiteral("  TA = class(TB)\r\n"
                        "  {VOMETADATA stored; Name: String(20); }\r\n"
                        "    _Name: TZBVorantString;\r\n"
                        "  private\r\n"
                        "    function GetName: string;\r\n"
                        "  public\r\n"
                        "    procedure Run;\r\n"
                        "  published\r\n"
                        "    property Name: string read GetName;\r\n"
                        "  public\r\n"
                        "    procedure Stop;\r\n"
                        "  end;"));
    TVorantCodeClass *a = Class(QStringLiteral("ta"));
    ASSERT_NE(a, nullptr);
    // The part before the first keyword is a division of its own, and the two public parts are not
    // merged: default, private, public, published, public.
    ASSERT_EQ(a->DivisionCount(), 5);
    EXPECT_EQ(a->Divisions(0)->Visibility(), viDefault);
    EXPECT_EQ(a->Divisions(0)->Items(0)->Visibility(), viDefault);
    EXPECT_EQ(a->Divisions(2)->Visibility(), viPublic);
    // The members are _Name, GetName, Run, the property Name and Stop; the attribute is counted
    // apart from them.
    EXPECT_EQ(a->MemberCount(), 5);
    EXPECT_EQ(a->FieldCount(), 1);
    EXPECT_EQ(a->MethodCount(), 3);
    EXPECT_EQ(a->PropertyCount(), 1);
    EXPECT_EQ(a->AttributeCount(), 1);
    EXPECT_TRUE(a->IsStored());
    // With two public divisions, the first one is returned.
    EXPECT_EQ(a->FindDivision(viPublic), a->Divisions(2));
    EXPECT_EQ(a->FindMethod(QStringLiteral("STOP"))->Visibility(), viPublic);

    // A new member goes to the end of the first division with that visibility, so Added lands
    // after Run and not beside Stop.
    TVorantCodeMethod *added = a->AddMethod(viPublic);
    added->SetName(QStringLiteral("Added"));
    EXPECT_EQ(MemberNames(a->Divisions(2)), (QStringList{"Run", "Added"}));
    // No protected division exists yet, so one is appended as the sixth, at index 5.
    TVorantCodeField *protectedField = a->AddField(viProtected);
    EXPECT_EQ(a->DivisionCount(), 6);
    EXPECT_EQ(a->Divisions(5)->Visibility(), viProtected);
    EXPECT_EQ(a->FieldCount(), 2);
    // Deleting the member takes it out of the class's count without any further call.
    delete protectedField;
    EXPECT_EQ(a->FieldCount(), 1);

    TVorantCodeProperty *name = a->FindProperty(QStringLiteral("name"));
    // The property holds its accessor by name, and the lookup must end at the class's own method
    // object. The attribute is matched by the property's name in the same way.
    EXPECT_EQ(name->Getter(), a->FindMethod(QStringLiteral("GetName")));
    EXPECT_EQ(name->FindAttribute(), a->FindAttribute(QStringLiteral("Name")));
    EXPECT_EQ(name->AttributeType(), atString);
    // The meta-object limits the search to one kind of member: the name matches a field, so asking
    // for a method finds nothing.
    EXPECT_EQ(a->FindMember(&TVorantCodeField::staticMetaObject, QStringLiteral("_name")), a->Fields(0));
    EXPECT_EQ(a->FindMember(&TVorantCodeMethod::staticMetaObject, QStringLiteral("_name")), nullptr);
}

TEST_F(ClassTest, DefaultDivisionIsWrittenWithoutKeywordButIndented)
{
    Load(QStringLiteral("  TA = class(TB)\r\n"
                        "  {VOMETADATA Code: Integer; }\r\n"
                        "    _Code: TZBVorantInteger;\r\n"
                        "  private\r\n"
                        "  public\r\n"
                        "    procedure Run; virtual;\r\n"
                        "  end;"));
    TVorantCodeWriter writer;
    writer.SetMargin(2);
    Class(QStringLiteral("TA"))->Write(writer);
    // The empty private division is dropped and the directive is written as "Virtual". The first
    // division gets no keyword line, yet its field is indented as deeply as members under a
    // keyword.
    EXPECT_EQ(writer.Text(), QStringLiteral("  TA = class(TB)\r\n"
                                            "  {VOMETADATA Code: Integer; }\r\n"
                                            "    _Code: TZBVorantInteger;\r\n"
                                            "  public\r\n"
                                            "    procedure Run; Virtual;\r\n"
                                            "  end;"));
}

TEST_F(ClassTest, ClassWithoutDivisionsWritesItsBlockOnALineOfItsOwn)
{
    Load(QStringLiteral("  TA = class(TB);"));
    // A class read without a metadata block is written with one that says "embedded", and a header
    // without a body gains its "end;". With no base, the parentheses go too, as the standalone
    // class shows.
    EXPECT_EQ(Class(QStringLiteral("TA"))->AsString(), QStringLiteral("TA = class(TB)\r\n{VOMETADATA embedded; }\r\nend;"));
    TVorantCodeClass standalone;
    standalone.SetName(QStringLiteral("TX"));
    EXPECT_EQ(standalone.AsString(), QStringLiteral("TX = class\r\n{VOMETADATA embedded; }\r\nend;"));
}

TEST_F(ClassTest, DerivationByNameHoldsWhileTheBaseIsUnresolved)
{
    Load(QStringLiteral("  TA = class(TVorantObject) end;\r\n  TB = class(TA) end;"));
    TVorantCodeClass *a = Class(QStringLiteral("TA"));
    TVorantCodeClass *b = Class(QStringLiteral("TB"));
    // TVorantObject is not declared in the unit, so there is no class object to link to and only
    // the name is known.
    EXPECT_EQ(a->ResolvedBaseClass(), nullptr);
    EXPECT_TRUE(a->DerivesFrom(QStringLiteral("tvorantobject")));
    // The search climbs from TB to TA and then compares TA's unresolved base name, ignoring case.
    EXPECT_TRUE(b->DerivesFrom(QStringLiteral("TVORANTOBJECT")));
    EXPECT_FALSE(b->DerivesFrom(QStringLiteral("TOther")));
    EXPECT_EQ(b->BaseClass(), a);
    EXPECT_TRUE(b->DerivesFrom(a));
    EXPECT_FALSE(a->DerivesFrom(b));
    EXPECT_EQ(a->SubClassCount(), 1);
    // Metadata parents follow the class links, so both hierarchies must agree.
    EXPECT_EQ(b->Metadata()->Parent(), a->Metadata());

    // No class becomes its own ancestor: the link stays as it was.
    a->SetBaseClass(b);
    // TB already derives from TA, so accepting this base would close a loop that a walk up the
    // ancestors could never leave. The name must also stay, or it would disagree with the link.
    EXPECT_EQ(a->ResolvedBaseClass(), nullptr);
    EXPECT_EQ(a->BaseClassName(), QStringLiteral("TVorantObject"));
    a->SetBaseClass(a);
    EXPECT_EQ(a->ResolvedBaseClass(), nullptr);
}

TEST_F(ClassTest, DestroyedClassPassesItsBaseToItsSubClasses)
{
    Load(QStringLiteral("  TRoot = class end;\r\n"
                        "  TMid = class(TRoot) end;\r\n"
                        "  TA = class(TMid) end;\r\n"
                        "  TB = class(TMid) end;\r\n"
                        "  TC = class(TMid) end;\r\n"
                        "  TLoose = class(TExternal) end;\r\n"
                        "  TD = class(TLoose) end;"));
    TVorantCodeClass *mid = Class(QStringLiteral("TMid"));
    TVorantCodeClass *root = Class(QStringLiteral("TRoot"));
    // Fixup runs on all three before TMid's subclasses are counted and TMid is deleted.
    for (const char *name : {"TA", "TB", "TC"})
        Class(QString::fromLatin1(name))->Fixup();
    ASSERT_EQ(mid->SubClassCount(), 3);
    // Each subclass leaves TMid's list as it moves to TRoot. Three of them make it show if a loop
    // over the shrinking list skips one.
    delete mid;
    for (const char *name : {"TA", "TB", "TC"}) {
        EXPECT_EQ(Class(QString::fromLatin1(name))->BaseClass(), root) << name;
        EXPECT_EQ(Class(QString::fromLatin1(name))->Metadata()->Parent(), root->Metadata()) << name;
    }
    // TMid itself has left the list and its three subclasses have joined it.
    EXPECT_EQ(root->SubClassCount(), 3);
    EXPECT_EQ(Class(QStringLiteral("TMid")), nullptr);

    // TLoose's base is known by name alone, so TD can inherit just the name TExternal and no class
    // object.
    delete Class(QStringLiteral("TLoose"));
    EXPECT_EQ(Class(QStringLiteral("TD"))->BaseClassName(), QStringLiteral("TExternal"));
}

TEST_F(ClassTest, RenamingAClassRenamesItsRoutines)
{
    // The class declares Bar without parameters while the routine has two. The method's text
    // follows the routine, as the comparison below shows.
    Load(QStringLiteral("  TFoo = class\r\n  public\r\n    procedure Bar;\r\n  end;"),
         QStringLiteral("procedure TFoo.Bar(A: Integer; const B: string);\r\nbegin\r\nend;"));
    TVorantCodeClass *foo = Class(QStringLiteral("TFoo"));
    TVorantCodeMethod *bar = foo->FindMethod(QStringLiteral("Bar"));
    TVorantCodeProc *proc = bar->Proc();
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->Name(), QStringLiteral("TFoo.Bar"));
    EXPECT_EQ(bar->AsString(), QStringLiteral("procedure Bar(A: Integer; const B: string);"));

    // Takes the two parameters into the method's prototype but must not take over the class prefix
    // of the routine's name.
    bar->UpdatePrototype();
    EXPECT_EQ(bar->Name(), QStringLiteral("Bar"));
    EXPECT_EQ(bar->Prototype()->Parameters()->Count(), 2);

    // The new name has to reach the routine's prefix, the metadata and the project's lookup; the
    // old name must no longer find anything. The method itself keeps its short name.
    foo->SetName(QStringLiteral("TNew"));
    EXPECT_EQ(proc->Name(), QStringLiteral("TNew.Bar"));
    EXPECT_EQ(foo->MetadataInfo()->Name(), QStringLiteral("TNew"));
    EXPECT_EQ(m_project.FindClass(QStringLiteral("TNew")), foo);
    EXPECT_EQ(m_project.FindClass(QStringLiteral("TFoo")), nullptr);
    EXPECT_EQ(foo->ImplementationComment(), QStringLiteral("{ TNew }"));
    EXPECT_EQ(foo->ImplementationString(),
              QStringLiteral("\r\nprocedure TNew.Bar(A: Integer; const B: string);\r\nbegin\r\nend;\r\n"));

    // The section is fetched first so that it can be counted after the method is gone. Deleting
    // the method also removes its routine, which brings the count from one to zero.
    TVorantCodeSection *implementation = foo->Module()->ImplementationSection();
    bar->Delete();
    EXPECT_EQ(implementation->ProcCount(), 0);
}

TEST_F(ClassTest, PropertyAccessorsGoWithTheProperty)
{
    Load(QStringLiteral("  TA = class\r\n"
                        "  private\r\n"
                        "    function GetX: TA;\r\n"
                        "    procedure SetX(Value: TA);\r\n"
                        "  published\r\n"
                        "    property X: TA read GetX write SetX;\r\n"
                        "  end;"));
    TVorantCodeClass *a = Class(QStringLiteral("TA"));
    TVorantCodeProperty *x = a->FindProperty(QStringLiteral("X"));
    // The type X names is a class of the project, here TA itself, so the property counts as a
    // reference.
    EXPECT_EQ(x->AttributeType(), atReference);
    EXPECT_EQ(x->Setter(), a->FindMethod(QStringLiteral("SetX")));
    TVorantCodeMethod *getter = x->Getter();
    EXPECT_EQ(getter, a->FindMethod(QStringLiteral("GetX")));
    // Renames the method and not just the read clause, so the property goes on finding its getter.
    x->SetGetterName(QStringLiteral("ReadX"));
    EXPECT_EQ(getter->Name(), QStringLiteral("ReadX"));
    EXPECT_EQ(x->GetterName(), QStringLiteral("ReadX"));
    // Both accessors go with the property, so neither x nor getter may be used after this.
    x->Delete();
    EXPECT_EQ(a->MethodCount(), 0);
}

TEST_F(ClassTest, SortOrdersDivisionsByVisibilityAndMembersByKindAndName)
{
    Load(QStringLiteral("  TA = class\r\n"
                        "  published\r\n"
                        "    property Z: Integer read FZ;\r\n"
                        "    procedure B;\r\n"
                        "    FZ: Integer;\r\n"
                        "  private\r\n"
                        "    procedure A;\r\n"
                        "  end;"));
    TVorantCodeClass *a = Class(QStringLiteral("TA"));
    // Private comes before published, though the source has them the other way round. Inside a
    // division fields come first, then methods, then properties, which turns Z, B, FZ into FZ, B,
    // Z.
    a->Organize();
    EXPECT_EQ(a->Divisions(0)->Visibility(), viPrivate);
    EXPECT_EQ(a->Divisions(1)->Visibility(), viPublished);
    EXPECT_EQ(MemberNames(a->Divisions(1)), (QStringList{"FZ", "B", "Z"}));
    // Class-wide indexes run through the divisions in order, so the private A comes first among
    // the methods and the members.
    EXPECT_EQ(a->Methods(0)->Name(), QStringLiteral("A"));
    EXPECT_EQ(a->Members(0)->Name(), QStringLiteral("A"));

    TVorantCodeObject *prior = nullptr;
    TVorantCodeObject *next = nullptr;
    // C is added at the end, behind Z. The searches below go by where it belongs in the sorted
    // order, not by where it stands now.
    TVorantCodeMethod *c = a->AddMethod(viPublished);
    c->SetName(QStringLiteral("C"));
    EXPECT_TRUE(a->FindNearestMethods(c, prior, next));
    EXPECT_EQ(prior->Name(), QStringLiteral("B"));
    // Only methods are considered here, so the property Z is no neighbour and nothing follows C.
    EXPECT_EQ(next, nullptr);
    EXPECT_TRUE(a->FindNearestMembers(nullptr, c, {viPublished}, prior, next));
    // Across all kinds of member, a property sorts after each method, so Z now follows C.
    EXPECT_EQ(next->Name(), QStringLiteral("Z"));
    // The division gets its visibility only after it has joined the class, so its place at the end
    // says nothing about its rank. By visibility it belongs between private and published.
    auto *protectedDivision = new TVorantCodeDivision(a);
    protectedDivision->SetVisibility(viProtected);
    EXPECT_TRUE(a->FindNearestDivisions(protectedDivision, prior, next));
    EXPECT_EQ(static_cast<TVorantCodeDivision *>(prior)->Visibility(), viPrivate);
    EXPECT_EQ(static_cast<TVorantCodeDivision *>(next)->Visibility(), viPublished);
}

TEST_F(ClassTest, ChangeInfoTellsDeletedAttributes)
{
    Load(QStringLiteral("  TA = class {VOMETADATA Kept: Integer; Renamed: Integer; Fresh: Integer; } end;"));
    TVorantCodeClass *a = Class(QStringLiteral("TA"));
    // Stands for the attributes before the change; the class holds those after it.
    TVorantCodeMetadataInfo former;
    for (const char *name : {"Kept", "OldName", "Gone", "Fresh"})
        former.AddAttribute()->SetName(QString::fromLatin1(name));
    TVorantCodeClassChangeInfo info;
    info.ChangedClass = a;
    // An attribute listed as new has no link to a former one, even if the names are equal.
    info.NewAttributes << a->FindAttribute(QStringLiteral("Fresh"));
    // Each pair holds the former name and the present attribute, which is how a renamed attribute
    // is recognised.
    info.ChangedAttributes << qMakePair(QStringLiteral("OldName"), a->FindAttribute(QStringLiteral("Renamed")));
    // Kept is still in the class, OldName lives on as Renamed, and Gone has no successor. The
    // former Fresh counts as deleted because the present Fresh is listed as new.
    EXPECT_FALSE(info.IsDeletedAttribute(former.Attributes(0)));
    EXPECT_FALSE(info.IsDeletedAttribute(former.Attributes(1)));
    EXPECT_TRUE(info.IsDeletedAttribute(former.Attributes(2)));
    EXPECT_TRUE(info.IsDeletedAttribute(former.Attributes(3)));
}
