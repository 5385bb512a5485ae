#include "ControlsFixture.h"
#include "FieldDataSetFixture.h"

#include "FZBXLayoutCampiVCL.h"
#include "FormTestSupport.h"
#include "ZBXButtons.h"
#include "ZBXCheckLst.h"

#include <memory>

namespace {

class FZBXLayoutCampiTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        for (const char *name : {"CODE", "DESC", "DESCRIPTION", "NOTE"})
            m_data.FieldDefs().Add(name, ftString, 10);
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

    QStringList FieldNames() const
    {
        QStringList names;
        for (int i = 0; i < m_data.FieldCount(); ++i)
            names << m_data.Fields().Fields(i)->FieldName();
        return names;
    }

    TZBFieldDataSet m_data;
    std::unique_ptr<TfmZBXLayoutCampi> m_form;
};

// Excluded names are whole items of the list: DESCRIPTION does not hide DESC.
TEST_F(FZBXLayoutCampiTest, ExcludedNamesAreWholeItemsOfTheList)
{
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
    m_form->clb->SetChecked(0, false);
    m_form->MoveDown();
    EXPECT_EQ(Listed(), QStringList({"DESC", "CODE", "DESCRIPTION", "NOTE"}));
    EXPECT_FALSE(m_form->clb->Checked(1));
    EXPECT_TRUE(m_form->clb->Checked(0));
    EXPECT_EQ(m_form->clb->ItemIndex(), 1);
    m_form->MoveUp();
    EXPECT_EQ(Listed(), QStringList({"CODE", "DESC", "DESCRIPTION", "NOTE"}));
    m_form->clb->SetItemIndex(3);
    EXPECT_TRUE(m_form->btUp->Enabled());
    EXPECT_FALSE(m_form->btDowm->Enabled());

    m_form->DropOn(0, 2);
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "DESC", "CODE", "NOTE"}));
    m_form->DropOn(1, -1);
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "NOTE", "CODE", "DESC"}));
    m_form->DropOn(2, 2);
    EXPECT_EQ(Listed(), QStringList({"DESCRIPTION", "NOTE", "CODE", "DESC"}));
}

// The listed fields go first, in list order; an unticked one leaves the field list.
TEST_F(FZBXLayoutCampiTest, OkNumbersTheListedFieldsAndDropsTheUnticked)
{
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
    EXPECT_EQ(FieldNames(), QStringList({"CODE", "DESC", "DESCRIPTION", "NOTE"}));
    AnswerNextModalForm([](TCustomForm &form) { static_cast<TfmZBXLayoutCampi &>(form).btPost->Click(); });
    EXPECT_TRUE(ChangeFieldsLayout(&m_data, 10, 20, QString()));
}

} // namespace
