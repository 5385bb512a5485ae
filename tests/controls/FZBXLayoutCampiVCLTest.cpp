/*
 * Checks the dialog that reorders and hides the fields of a data set. SetSource fills a checked
 * list from the fields, less the excluded names; moves and drops then exchange items in that list
 * only. The data set changes when acOKExecute runs: listed fields take the list's order, and
 * unticked ones are removed from a closed data set or made invisible in an open one. The tests
 * drive this through the methods, through real mouse and drop events, and through the modal call
 * ChangeFieldsLayout.
 */
#include "ControlsFixture.h"
#include "FieldDataSetFixture.h"

#include "DZBXActionResourcesVCL.h"
#include "FZBXLayoutCampiVCL.h"
#include "FormTestSupport.h"
#include "ToolBars.h"
#include "ZBXActnList.h"
#include "ZBXButtons.h"
#include "ZBXCheckLst.h"

#include <QApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

class FZBXLayoutCampiTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // DESC is the beginning of DESCRIPTION on purpose, so that a search for part of a name
        // would be caught.
        for (const char *name : {"CODE", "DESC", "DESCRIPTION", "NOTE"})
            m_data.FieldDefs().Add(name, ftString, 10);
        // Turns the definitions into fields while the data set stays closed; the dialog needs
        // fields to list, not records.
        m_data.CreateDefinedFields();
        m_form.reset(CreateForm<TfmZBXLayoutCampi>(nullptr));
    }

    QStringList Listed() const
    {
        QStringList names;
        for (int i = 0; i < m_form->clb->Items().Count(); ++i)
            names << m_form->clb->Items()[i];
        return names;
    }

    // Reads the data set's own order, as against Listed, which reads the dialog's; the two may
    // differ until OK.
    QStringList FieldNames() const
    {
        QStringList names;
        for (int i = 0; i < m_data.FieldCount(); ++i)
            names << m_data.Fields().Fields(i)->FieldName();
        return names;
    }

    TZBFieldDataSet m_data;
    // Declared after the data set and therefore destroyed before it, as the form may still refer
    // to its source.
    std::unique_ptr<TfmZBXLayoutCampi> m_form;
};

// Excluded names are whole items of the list: DESCRIPTION does not hide DESC.
TEST_F(FZBXLayoutCampiTest, ExcludedNamesAreWholeItemsOfTheList)
{
    // The lower-case "note" hides NOTE, so the comparison ignores case.
    m_form->SetSource(&m_data, QStringLiteral("DESCRIPTION;note"));
    EXPECT_EQ(Listed(), QStringList({"CODE", "DESC"}));
    for (int i = 0; i < m_form->clb->Items().Count(); ++i)
        EXPECT_TRUE(m_form->clb->Checked(i));
}

TEST_F(FZBXLayoutCampiTest, MovesExchangeNeighboursWithinTheList)
{
    m_form->SetSource(&m_data, QString());
    m_form->clb->SetItemIndex(0);
    EXPECT_FALSE(m_form->btUp->Enabled());
    EXPECT_TRUE(m_form->btDowm->Enabled());
    // Unticking CODE marks it, so the checks below can see whether the tick travels with its item
    // or stays at the row.
    m_form->clb->SetChecked(0, false);
    m_form->MoveDown();
    EXPECT_EQ(Listed(), QStringList({"DESC", "CODE", "DESCRIPTION", "NOTE"}));
    EXPECT_FALSE(m_form->clb->Checked(1));
    EXPECT_TRUE(m_form->clb->Checked(0));
    // The selection follows the moved item, so a second move carries the same field on.
    EXPECT_EQ(m_form->clb->ItemIndex(), 1);
    m_form->MoveUp();
    EXPECT_EQ(Listed(), QStringList({"CODE", "DESC", "DESCRIPTION", "NOTE"}));
    m_form->clb->SetItemIndex(3);
    EXPECT_TRUE(m_form->btUp->Enabled());
    EXPECT_FALSE(m_form->btDowm->Enabled());

    // The arguments are the source row and the target row. The two items change places and those
    // between stay: CODE and DESCRIPTION swap around DESC.
    m_form->DropOn(0, 2);
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "DESC", "CODE", "NOTE"}));
    // A target of -1 stands for the last row, so DESC at row 1 changes places with NOTE at row 3.
    m_form->DropOn(1, -1);
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "NOTE", "CODE", "DESC"}));
    // Dropping an item on itself leaves the order alone.
    m_form->DropOn(2, 2);
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "NOTE", "CODE", "DESC"}));
}

// The moves are tool-bar buttons with captions and icons of the dialog's own action
// resources; clicked, they move the selected item.
TEST_F(FZBXLayoutCampiTest, TheToolBarMovesTheSelectedItemWithIconsAndCaptions)
{
    TImageList *images = m_form->DmActionResources->ImageList();
    EXPECT_EQ(m_form->ZBXActionList->Images(), images);
    EXPECT_EQ(m_form->toolbar->Images(), images);
    EXPECT_TRUE(m_form->toolbar->ShowCaptions());
    EXPECT_EQ(m_form->toolbar->ButtonHeight(), 44);
    EXPECT_EQ(m_form->toolbar->ButtonWidth(), 63);
    ASSERT_EQ(m_form->toolbar->ButtonCount(), 2);
    EXPECT_EQ(m_form->toolbar->Buttons(0), m_form->btDowm);
    EXPECT_EQ(m_form->toolbar->Buttons(1), m_form->btUp);
    const struct
    {
        TAction *Action;
        const char *Caption, *Hint;
    } actions[] = {{m_form->acOK, "OK", "Confirm fields layout"},
                   {m_form->acCancel, "Cancel", "Cancel"},
                   {m_form->acUp, "Move up", "Move up"},
                   {m_form->acDown, "Move down", "Move down"}};
    for (const auto &c : actions) {
        EXPECT_EQ(c.Action->Caption(), QString::fromLatin1(c.Caption));
        EXPECT_EQ(c.Action->Hint(), QString::fromLatin1(c.Hint));
        // A negative index would mean no icon, and one at or past the count would point outside
        // the image list.
        EXPECT_GE(c.Action->ImageIndex(), 0) << c.Caption;
        EXPECT_LT(c.Action->ImageIndex(), images->Count()) << c.Caption;
    }
    EXPECT_EQ(m_form->btUp->Action(), m_form->acUp);
    EXPECT_EQ(m_form->btDowm->Caption(), QStringLiteral("Move down"));
    EXPECT_EQ(m_form->btPost->Action(), m_form->acOK);
    EXPECT_EQ(m_form->btCancel->Action(), m_form->acCancel);

    m_form->SetSource(&m_data, QString());
    // Mouse clicks need a window that is shown and active.
    ASSERT_TRUE(ShowActive(*m_form));
    m_form->clb->SetItemIndex(1);
    QTest::mouseClick(m_form->btUp, Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList({"DESC", "CODE", "DESCRIPTION", "NOTE"}));
    EXPECT_FALSE(m_form->btUp->Enabled());
    // DESC now stands first. Two steps down take it past CODE and then DESCRIPTION to row 2, which
    // works only if the selection moves with it.
    QTest::mouseClick(m_form->btDowm, Qt::LeftButton);
    QTest::mouseClick(m_form->btDowm, Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList({"CODE", "DESCRIPTION", "DESC", "NOTE"}));
    EXPECT_EQ(m_form->clb->ItemIndex(), 2);
}

// A drop on the list exchanges the selected item with the one under the mouse, or with
// the last one below the items; the list itself removes nothing.
TEST_F(FZBXLayoutCampiTest, DroppingOnTheListExchangesTheSelectedItem)
{
    m_form->SetSource(&m_data, QString());
    ASSERT_TRUE(ShowActive(*m_form));
    QListWidget *list = m_form->clb;
    EXPECT_TRUE(list->dragEnabled());
    // Plays a drag by hand: the enter event first, which the list must accept, then the drop at
    // the same point. The events go to the viewport, because item views take their drops there.
    // The MIME data made by the model belongs to the caller, hence the unique_ptr.
    const auto dropAt = [list](QPoint at) {
        std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->currentIndex()}));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // After a move, Qt's item view would delete the dragged row at the source. Answering with
        // a copy prevents this, since the exchange has already placed both items.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    };
    const auto centreOf = [list](int row) { return list->visualItemRect(list->item(row)).center(); };
    m_form->clb->SetItemIndex(0);
    dropAt(centreOf(2));
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "DESC", "CODE", "NOTE"}));
    EXPECT_EQ(list->currentRow(), 2);
    // Row 2 is the selected one after the first drop, so this drops CODE on itself.
    dropAt(centreOf(2));
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "DESC", "CODE", "NOTE"}));
    const QRect last = list->visualItemRect(list->item(3));
    // The next drop needs free space below the last item; without it the point would fall outside
    // the viewport.
    ASSERT_LT(last.bottom() + 10, list->viewport()->height());
    dropAt(QPoint(last.center().x(), last.bottom() + 10));
    // CODE at row 2 has changed places with NOTE, the last item.
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "DESC", "NOTE", "CODE"}));
    EXPECT_EQ(list->count(), 4);
}

// The listed fields go first, in list order; an unticked one leaves the field list.
TEST_F(FZBXLayoutCampiTest, OkNumbersTheListedFieldsAndDropsTheUnticked)
{
    // With CODE excluded the list is DESC, DESCRIPTION, NOTE. Moving NOTE up gives DESC, NOTE,
    // DESCRIPTION, and unticking row 0 drops DESC. CODE was not listed, so it is kept and follows
    // the listed fields.
    m_form->SetSource(&m_data, QStringLiteral("CODE"));
    m_form->clb->SetItemIndex(2);
    m_form->MoveUp();
    m_form->clb->SetChecked(0, false);
    m_form->acOKExecute();
    EXPECT_EQ(m_form->ModalResult(), mrOk);
    EXPECT_EQ(FieldNames(), QStringList({"NOTE", "DESCRIPTION", "CODE"}));
}

TEST_F(FZBXLayoutCampiTest, AnOpenDataSetKeepsItsRecordsAndHidesTheUntickedField)
{
    // Opening the data set first changes what unticking does: DESC stays in the field list and is
    // only made invisible, so the record is kept.
    m_data.CreateDataSet();
    m_data.AppendRecord({"c", "d", "dd", "n"});
    m_form->SetSource(&m_data, QString());
    m_form->clb->SetChecked(1, false);
    m_form->acOKExecute();
    ASSERT_TRUE(m_data.Active());
    EXPECT_FALSE(m_data.FieldAs("DESC")->Visible());
    EXPECT_TRUE(m_data.FieldAs("CODE")->Visible());
    EXPECT_EQ(m_data.RecordCount(), 1);
}

TEST_F(FZBXLayoutCampiTest, ChangeFieldsLayoutAnswersWhetherTheUserConfirmed)
{
    AnswerNextModalForm([](TCustomForm &form) { static_cast<TfmZBXLayoutCampi &>(form).btCancel->Click(); });
    EXPECT_FALSE(ChangeFieldsLayout(&m_data, 10, 20, QString()));
    // Cancelling must leave the fields in their original order, which also gives the second call
    // the same start.
    EXPECT_EQ(FieldNames(), QStringList({"CODE", "DESC", "DESCRIPTION", "NOTE"}));
    AnswerNextModalForm([](TCustomForm &form) { static_cast<TfmZBXLayoutCampi &>(form).btPost->Click(); });
    EXPECT_TRUE(ChangeFieldsLayout(&m_data, 10, 20, QString()));
}

} // namespace
