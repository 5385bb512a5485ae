/*
 * Checks the tree of code objects that the generators build on: owning and finding children,
 * keeping text positions right while the text around them moves, and reading and writing single
 * declarations. Most position tests arrange children with made-up positions under a bare root,
 * call Move and compare the offsets with values worked out by hand. The later tests set a
 * declaration from text or from its parts and compare what it holds or writes. Owner and child are
 * tied both ways, so deleting or removing a child also changes the owner's list.
 */
#include "VorantCodeDeclarations.h"
#include "VorantCodeMembers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A root with the children the tests arrange.
std::unique_ptr<TVorantCodeObject> MakeRoot()
{
    // The base class itself serves as root, so the tests depend on nothing that a derived class
    // adds.
    return std::make_unique<TVorantCodeObject>();
}

// The child joins its owner in the constructor, so the caller gets a pointer it need not delete.
// An empty position, written as {}, makes an object that is not filed in a text.
TVorantCodeObject *Child(TVorantCodeObject *owner, const QString &name, const TVorantTextPos &start,
                         const TVorantTextPos &end)
{
    auto *child = new TVorantCodeText(owner);
    child->SetName(name);
    child->SetStartPos(start);
    child->SetEndPos(end);
    return child;
}

} // namespace

TEST(VorantCodeObjectTest, ChildrenBelongToTheirOwner)
{
    auto root = MakeRoot();
    TVorantCodeObject *first = Child(root.get(), QStringLiteral("First"), {}, {});
    auto *second = new TVorantCodeUses(root.get());
    EXPECT_EQ(root->ObjectCount(), 2);
    EXPECT_EQ(first->Owner(), root.get());
    // The destructor takes the object out of its owner's list, so no dangling pointer is left
    // there.
    delete second;
    EXPECT_EQ(root->ObjectCount(), 1);
    EXPECT_EQ(root->Objects(0), first);
    // Removing does not free: the child lives on without an owner, and the caller has to delete it
    // or add it again, as happens below.
    root->RemoveChild(first);
    EXPECT_EQ(root->ObjectCount(), 0);
    EXPECT_EQ(first->Owner(), nullptr);
    // AddChild returns the index the child got, or -1 for null, which leaves the list as it was.
    EXPECT_EQ(root->AddChild(first), 0);
    EXPECT_EQ(root->AddChild(nullptr), -1);
    // A grandchild is added so that Clear has to deal with a child that owns something itself.
    new TVorantCodeText(first);
    root->Clear();
    EXPECT_EQ(root->ObjectCount(), 0);
}

TEST(VorantCodeObjectTest, FindIgnoresCaseAndFindFirstTakesTheExactClass)
{
    auto root = MakeRoot();
    // The body is put first on purpose. A search for TVorantCodeText has to pass over it and
    // return the first object of exactly that class.
    auto *body = new TVorantCodeBody(root.get());
    body->SetName(QStringLiteral("Body"));
    auto *text = new TVorantCodeText(root.get());
    text->SetName(QStringLiteral("Text"));
    auto *lastText = new TVorantCodeText(root.get());

    EXPECT_EQ(root->Find(QStringLiteral("TEXT")), text);
    EXPECT_EQ(root->Find(QStringLiteral("none")), nullptr);
    EXPECT_EQ(root->FindFirst(&TVorantCodeText::staticMetaObject), text);
    EXPECT_EQ(root->FindLast(&TVorantCodeText::staticMetaObject), lastText);
    EXPECT_EQ(root->FindFirst(&TVorantCodeBody::staticMetaObject), body);
    EXPECT_EQ(root->FindFirst(&TVorantCodeUses::staticMetaObject), nullptr);
}

TEST(VorantCodeObjectTest, MoveShiftsPositionsBehindTheOrigin)
{
    auto root = MakeRoot();
    TVorantCodeObject *atOrigin = Child(root.get(), QStringLiteral("A"), {5, 2, 100}, {10, 2, 105});
    TVorantCodeObject *before = Child(root.get(), QStringLiteral("B"), {1, 1, 50}, {5, 1, 54});
    TVorantCodeObject *unfiled = Child(root.get(), QStringLiteral("C"), {}, {});
    // The members of a position are column, line and offset. This delta adds one line and 20
    // characters and leaves the column alone.
    const TVorantTextPos origin{5, 2, 100};
    const TVorantTextPos delta{0, 1, 20};

    // With false, a position exactly at the origin stays and those behind it shift. The object
    // starting at 100 keeps its start while its end goes from 105 to 125, so it grows, as when
    // text is inserted inside it.
    root->Move(origin, delta, false);
    EXPECT_EQ(atOrigin->StartPos(), (TVorantTextPos{5, 2, 100}));
    EXPECT_EQ(atOrigin->EndPos(), (TVorantTextPos{10, 3, 125}));
    EXPECT_EQ(before->StartPos().Offset, 50);
    EXPECT_FALSE(unfiled->IsFiled());
    EXPECT_EQ(unfiled->StartPos().Offset, 0);

    // With true, the position at the origin shifts too, so the whole object is pushed along: the
    // start goes from 100 to 120 and the end from 125 to 145.
    root->Move(origin, delta, true);
    EXPECT_EQ(atOrigin->StartPos(), (TVorantTextPos{5, 3, 120}));
    EXPECT_EQ(atOrigin->EndPos().Offset, 145);
}

TEST(VorantCodeObjectTest, LockedSubtreeKeepsItsPositions)
{
    auto root = MakeRoot();
    TVorantCodeObject *locked = Child(root.get(), QStringLiteral("A"), {1, 2, 10}, {1, 3, 20});
    TVorantCodeObject *inner = Child(locked, QStringLiteral("B"), {2, 2, 11}, {3, 2, 12});
    TVorantCodeObject *free = Child(root.get(), QStringLiteral("C"), {1, 4, 30}, {1, 5, 40});
    // The lock covers the whole subtree, so inner counts as locked although Lock was not called on
    // it.
    locked->Lock();
    EXPECT_TRUE(inner->IsLocked());
    root->Move(TVorantTextPos{1, 1, 1}, TVorantTextPos{0, 0, 5}, false);
    EXPECT_EQ(locked->StartPos().Offset, 10);
    EXPECT_EQ(inner->EndPos().Offset, 12);
    EXPECT_EQ(free->StartPos().Offset, 35);
    locked->Unlock();
    EXPECT_FALSE(inner->IsLocked());
    // The move made during the lock is not caught up on: inner's end goes from 12 to 17, by this
    // move alone.
    root->Move(TVorantTextPos{1, 1, 1}, TVorantTextPos{0, 0, 5}, false);
    EXPECT_EQ(inner->EndPos().Offset, 17);
}

// Moves are taken when positions are next asked for: the result must be the one of
// shifting every object at each move, whatever joins, leaves or locks in between.
TEST(VorantCodeObjectTest, PositionsAskedForLateHaveTakenEveryMoveThatReachedThem)
{
    auto root = MakeRoot();
    TVorantCodeObject *branch = Child(root.get(), QStringLiteral("A"), {1, 1, 10}, {1, 1, 100});
    TVorantCodeObject *leaf = Child(branch, QStringLiteral("B"), {1, 1, 40}, {1, 1, 60});
    TVorantCodeObject *other = Child(root.get(), QStringLiteral("C"), {1, 1, 200}, {1, 1, 300});

    root->Move({1, 1, 50}, {0, 0, 10}, false);  // leaf end 70, branch end 110, other 210..310
    root->Move({1, 1, 5}, {0, 0, -3}, false);   // everything behind 5 back by 3
    // Worked through for leaf: 40..60 becomes 40..70 by the first move, 37..67 by the second and
    // 137..167 by this one. The order matters, since each origin is compared with the positions as
    // the earlier moves left them.
    branch->Move({1, 1, 0}, {0, 0, 100}, false); // the branch alone
    EXPECT_EQ(leaf->StartPos().Offset, 137);
    EXPECT_EQ(leaf->EndPos().Offset, 167);
    EXPECT_EQ(branch->EndPos().Offset, 207);
    // The sibling is not reached by the branch's own move: 200 plus 10 minus 3 is 207.
    EXPECT_EQ(other->StartPos().Offset, 207);
    EXPECT_EQ(other->EndPos().Offset, 307);

    // A child that leaves keeps what reached it and no more; one that joins takes nothing
    // made before.
    root->Move({1, 1, 0}, {0, 0, 1}, false);
    root->RemoveChild(other);
    root->Move({1, 1, 0}, {0, 0, 1}, false);
    // One of the two moves came before the removal, so 207 becomes 208 and not 209.
    EXPECT_EQ(other->StartPos().Offset, 208);
    TVorantCodeObject *joined = Child(root.get(), QStringLiteral("D"), {1, 1, 500}, {1, 1, 510});
    root->AddChild(other);
    // The origin lies inside the joined child, so its end shifts from 510 to 512 and its start
    // stays. The rejoined child lies before 505 and stays too.
    root->Move({1, 1, 505}, {0, 0, 2}, false);
    EXPECT_EQ(joined->StartPos().Offset, 500);
    EXPECT_EQ(joined->EndPos().Offset, 512);
    EXPECT_EQ(other->StartPos().Offset, 208);

    // A child that joins a locked owner is not reached while the owner stays locked.
    branch->Lock();
    TVorantCodeObject *late = Child(branch, QStringLiteral("E"), {1, 1, 150}, {1, 1, 160});
    root->Move({1, 1, 0}, {0, 0, 4}, false);
    branch->Unlock();
    EXPECT_EQ(late->StartPos().Offset, 150);
    // The leaf was at 137 and took the two moves by 1 before the lock, which gives 139; the move
    // by 4 passed it by.
    EXPECT_EQ(leaf->StartPos().Offset, 139);
    root->Move({1, 1, 0}, {0, 0, 4}, false);
    EXPECT_EQ(late->StartPos().Offset, 154);
    // The end was 167, then 169 after the two moves by 1, and this move by 4 makes it 173.
    EXPECT_EQ(leaf->EndPos().Offset, 173);
}

TEST(VorantCodeObjectTest, NearestObjectsByNameOrByTheGivenOrder)
{
    auto root = MakeRoot();
    TVorantCodeObject *b = Child(root.get(), QStringLiteral("b"), {}, {});
    TVorantCodeObject *d = Child(root.get(), QStringLiteral("D"), {}, {});
    TVorantCodeObject *a = Child(root.get(), QStringLiteral("A"), {}, {});
    // The newcomer is not in the list; its neighbours show where it would belong.
    auto newcomer = std::make_unique<TVorantCodeText>();
    newcomer->SetName(QStringLiteral("c"));
    TVorantCodeObject *prior = nullptr;
    TVorantCodeObject *next = nullptr;

    // With no order given, names are compared without regard to case. In the sequence A, b, D the
    // name c falls between b and D, though the list itself is not sorted.
    EXPECT_TRUE(TVorantCodeObject::FindNearestObjects(root->ObjectList(), newcomer.get(), nullptr, nullptr, prior, next));
    EXPECT_EQ(prior, b);
    EXPECT_EQ(next, d);

    // The filter returns true for objects that may be neighbours. With b ruled out, the nearest
    // name before c is A.
    const TVorantCodeFilter notB = [b](TVorantCodeObject *object) { return object != b; };
    TVorantCodeObject::FindNearestObjects(root->ObjectList(), newcomer.get(), nullptr, notB, prior, next);
    EXPECT_EQ(prior, a);

    // An object that is in the list already is not its own neighbour, so A has no prior and b
    // comes next.
    EXPECT_TRUE(TVorantCodeObject::FindNearestObjects(root->ObjectList(), a, nullptr, nullptr, prior, next));
    EXPECT_EQ(prior, nullptr);
    EXPECT_EQ(next, b);
    // An empty list offers no neighbour, which the result reports as false.
    EXPECT_FALSE(TVorantCodeObject::FindNearestObjects({}, a, nullptr, nullptr, prior, next));

    root->Sort();
    EXPECT_EQ(root->Objects(0), a);
    EXPECT_EQ(root->Objects(2), d);
}

TEST(VorantCodeObjectTest, FieldTextIsItsDeclaration)
{
    TVorantCodeField field;
    field.SetName(QStringLiteral("_Name"));
    field.SetTypeName(QStringLiteral("TZBVorantString"));
    EXPECT_EQ(field.AsString(), QStringLiteral("_Name: TZBVorantString;"));
    EXPECT_EQ(field.StartPos().Offset, 0);
    // The end equals the length of the declaration: 5 for the name, 2 for the colon and space, 15
    // for the type and 1 for the semicolon make 23.
    EXPECT_EQ(field.EndPos().Offset, 23);

    // Reading replaces the earlier name and type, and the end follows the new text of 14
    // characters.
    field.SetAsString(QStringLiteral("Code: Integer;"));
    EXPECT_EQ(field.Name(), QStringLiteral("Code"));
    EXPECT_EQ(field.TypeName(), QStringLiteral("Integer"));
    EXPECT_EQ(field.EndPos().Offset, 14);
}

TEST(VorantCodeObjectTest, ReadObjectsTakesTheFirstClassThatRecognisesTheText)
{
    TVorantCodeObject paragraph;
    TVorantCodeReader reader(QStringLiteral("  TRec = packed record a: Integer; end;\r\n"
                                            "  TColor = (clRed, clBlue);\r\n"
                                            "  TProc = procedure;\r\n"
                                            "  TMethod = function(A: Integer): Boolean of object;\r\n"
                                            "  TSet = set of TColor;\r\n"
                                            "  TName = type string;\r\n"
                                            "  TOther = array of Integer;\r\n"
                                            "  [Attr('x')]\r\n"
                                            "end."));
    // The order of the classes matters, since the first that recognises the text takes it.
    // TVorantCodeUnknownType stands last, so that it gets what the more specific ones leave, here
    // the array type.
    paragraph.ReadObjects(reader, {&TVorantCodeRecord::staticMetaObject, &TVorantCodeEnum::staticMetaObject,
                                   &TVorantCodeSet::staticMetaObject, &TVorantCodeTypeDef::staticMetaObject,
                                   &TVorantCodeProcType::staticMetaObject,
                                   &TVorantCodeClassRttiAttribute::staticMetaObject,
                                   &TVorantCodeUnknownType::staticMetaObject});
    const QStringList expected{QStringLiteral("TVorantCodeRecord"),     QStringLiteral("TVorantCodeEnum"),
                               QStringLiteral("TVorantCodeProcType"),   QStringLiteral("TVorantCodeProcType"),
                               QStringLiteral("TVorantCodeSet"),        QStringLiteral("TVorantCodeTypeDef"),
                               QStringLiteral("TVorantCodeUnknownType"), QStringLiteral("TVorantCodeClassRttiAttribute")};
    QStringList classes;
    QStringList names;
    for (TVorantCodeObject *child : paragraph.ObjectList()) {
        classes << child->ClassName();
        names << child->Name();
    }
    EXPECT_EQ(classes, expected);
    // The eighth object is the attribute; the names compared are those of the seven types before
    // it.
    EXPECT_EQ(names.mid(0, 7), (QStringList{"TRec", "TColor", "TProc", "TMethod", "TSet", "TName", "TOther"}));
    // Reading stops at text that none of the classes recognises and leaves it unread, so the
    // caller can go on with "end".
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("end"));
    // The definition is the raw text behind the equals sign, with its leading space and the
    // closing semicolon.
    EXPECT_EQ(static_cast<TVorantCodeTypeDef *>(paragraph.Objects(5))->Definition(), QStringLiteral(" type string;"));
}

TEST(VorantCodeObjectTest, ReadEnumerationWritesNothingAndWrittenOneWritesItsItems)
{
    TVorantCodeEnum read;
    read.SetAsString(QStringLiteral("TColor = (clRed, clBlue);"));
    EXPECT_EQ(read.Name(), QStringLiteral("TColor"));
    // Reading an enumeration keeps its name but not its items, so there is nothing to write back.
    // Code that wants the declaration written has to fill Items itself, as below.
    EXPECT_EQ(read.Count(), 0);
    EXPECT_EQ(read.AsString(), QString());

    TVorantCodeEnum made;
    made.SetName(QStringLiteral("TKind"));
    made.Items() << QStringLiteral("kA") << QStringLiteral("kB");
    EXPECT_EQ(made.AsString(), QStringLiteral("TKind = (kA, kB);"));
}

TEST(VorantCodeObjectTest, TypeDeclarationNeedsItsEqualsSign)
{
    TVorantCodeUnknownType type;
    EXPECT_EQ(ErrorMessageOf([&type] { type.SetAsString(QStringLiteral("TX : Integer;")); }),
              QStringLiteral("Expected '='"));
}

TEST(VorantCodeObjectTest, TextWritesEachLineWithItsLineEnd)
{
    TVorantCodeBody body;
    // Both kinds of line end split the text, and the last one closes its line without adding an
    // empty one.
    body.SetText(QStringLiteral("a;\nb;\r\n"));
    EXPECT_EQ(body.Lines(), (QStringList{"a;", "b;"}));
    TVorantCodeWriter writer;
    writer.SetMargin(2);
    body.Write(writer);
    EXPECT_EQ(writer.Text(), QStringLiteral("  a;\r\n  b;\r\n"));
    // The margin belongs to the writer, so the body's own text has no indentation. Its line ends
    // come out as CRLF even where LF was read.
    EXPECT_EQ(body.Text(), QStringLiteral("a;\r\nb;\r\n"));
}

TEST(VorantCodeObjectTest, LinkForgetsAFreedTargetButKeepsItsName)
{
    TVorantCodeVar owner;
    // Declared after its owner, the link is destroyed first, so its owner outlives it.
    TVorantCodeTypeLink link(&owner);
    auto target = std::make_unique<TVorantCodeRecord>();
    target->SetName(QStringLiteral("TRec"));
    link.SetInstance(target.get());
    EXPECT_EQ(link.Name(), QStringLiteral("TRec"));
    // Freeing the target must reset the link's pointer; the name stays, so that the type can still
    // be written or looked up later.
    target.reset();
    EXPECT_EQ(link.LinkedInstance(), nullptr);
    EXPECT_EQ(link.Name(), QStringLiteral("TRec"));
    // Without a unit there is nothing to look the name up in.
    EXPECT_EQ(link.Instance(), nullptr);
    // Setting null is different from losing the target: it clears the name as well.
    link.SetInstance(nullptr);
    EXPECT_EQ(link.Name(), QString());
}
