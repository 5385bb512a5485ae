/*
 * Checks how a number box bound to a dataset field takes its mode, decimals and text from that
 * field, and how typed or stepped values travel back to it. The tests share a fixture that builds
 * one record in a client dataset and reaches it through a data source. Entering the box switches
 * it to editable text and leaving it writes the value, so DoEnter has to run before the keys and
 * DoExit before the field is read.
 */
#include "ControlsFixture.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "FieldsNumeric.h"
#include "ZBDBNumberBox.h"

#include <QTest>

#include <memory>

namespace {

// The entering and leaving steps, run as the focus would run them.
class TTestDbNumberBox : public TZBDBNumberBox
{
public:
    using TZBDBNumberBox::DoEnter;
    using TZBDBNumberBox::DoExit;
};

// A record of an amount, a rate and a quantity, bound through a data source.
class DbNumberBoxTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_data.FieldDefs().Add("AMOUNT", ftCurrency);
        m_data.FieldDefs().Add("RATE", ftFloat);
        m_data.FieldDefs().Add("QTY", ftInteger);
        m_data.CreateDataSet();
        qobject_cast<TNumericField *>(m_data.FieldByName("AMOUNT"))->SetDisplayFormat("#,##0.00");
        qobject_cast<TNumericField *>(m_data.FieldByName("RATE"))->SetDisplayFormat("0.###");
        m_data.AppendRecord({1234.5, 0.25, 7});
        m_source.SetDataSet(&m_data);
        m_box = std::make_unique<TTestDbNumberBox>();
        // Five differs from the two decimals of AMOUNT and the zero of QTY, so a test can tell
        // whether binding replaced the box's own setting or kept it.
        m_box->SetDecimal(5);
    }
    void TearDown() override
    {
        // The box is destroyed while the data source and dataset it is bound to are still alive.
        m_box.reset();
        ControlsTest::TearDown();
    }

    TTestDbNumberBox &Bind(const QString &field)
    {
        m_box->SetDataSource(&m_source);
        m_box->SetDataField(field);
        return *m_box;
    }
    TField *Field(const char *name) { return m_data.FieldByName(QString::fromLatin1(name)); }

    TClientDataSet m_data;
    TDataSource m_source;
    std::unique_ptr<TTestDbNumberBox> m_box;
};

TEST_F(DbNumberBoxTest, TheLibrarysBoxIsRightJustifiedWithCompactSpinButtons)
{
    EXPECT_EQ(m_box->Alignment(), taRightJustify);
    EXPECT_EQ(m_box->CurrencyFormat(), 2);
    EXPECT_EQ(m_box->SpinButtonPlacement(), nbspCompact);
    EXPECT_TRUE(m_box->IsEmpty());
    // Two methods differ only in the case of the first letter: IsEmpty answers without a field,
    // while isEmpty raises when none is bound.
    EXPECT_THROW(m_box->isEmpty(), EDatabaseError) << "no field is bound";
}

TEST_F(DbNumberBoxTest, ACurrencyFieldShowsTheDecimalsOfItsDisplayFormat)
{
    TTestDbNumberBox &box = Bind("AMOUNT");
    EXPECT_EQ(box.Mode(), nbmCurrency);
    EXPECT_EQ(box.Decimal(), 2);
    EXPECT_EQ(box.Text(), Field("AMOUNT")->DisplayText());
    EXPECT_EQ(box.Text(), "1,234.50");
    EXPECT_FALSE(box.isEmpty());
}

TEST_F(DbNumberBoxTest, AFloatFieldWithoutFixedDecimalsKeepsTheBoxs)
{
    TTestDbNumberBox &box = Bind("RATE");
    EXPECT_EQ(box.Mode(), nbmFloat);
    // The format 0.### holds only optional places, so it fixes no count and the 5 from SetUp
    // stays.
    EXPECT_EQ(box.Decimal(), 5);
    EXPECT_EQ(box.Text(), "0.25");
}

TEST_F(DbNumberBoxTest, AnIntegerFieldIsShownWholeAndEditedAsItsValue)
{
    TTestDbNumberBox &box = Bind("QTY");
    EXPECT_EQ(box.Mode(), nbmInteger);
    EXPECT_EQ(box.Decimal(), 0);
    box.show();
    box.DoEnter();
    EXPECT_TRUE(box.IsFocusedState());
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("42"));
    // Typing alone puts the dataset into edit state, before DoExit writes the 42.
    EXPECT_EQ(m_data.State(), dsEdit);
    box.DoExit();
    EXPECT_FALSE(box.IsFocusedState());
    EXPECT_EQ(Field("QTY")->AsInteger(), 42);
}

TEST_F(DbNumberBoxTest, EscReloadsTheFieldsValue)
{
    TTestDbNumberBox &box = Bind("AMOUNT");
    box.show();
    box.DoEnter();
    EXPECT_EQ(box.Text(), "1234.50") << "the value, not the display text, is edited";
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("99"));
    EXPECT_EQ(box.Text(), "99");
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.Text(), "1234.50");
    box.DoExit();
    EXPECT_EQ(Field("AMOUNT")->AsFloat(), 1234.5);
}

TEST_F(DbNumberBoxTest, APrintableCharacterTheFieldRefusesIsDropped)
{
    TTestDbNumberBox &box = Bind("QTY");
    TFieldChars chars = Field("QTY")->ValidChars();
    // The set is a local copy, so it has to be handed back to the field to take effect.
    chars.reset('-');
    Field("QTY")->SetValidChars(chars);
    box.show();
    box.DoEnter();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("-3"));
    EXPECT_EQ(box.Text(), "3");
}

TEST_F(DbNumberBoxTest, UpDownKeysStepAndMarkTheValueForWriting)
{
    TTestDbNumberBox &box = Bind("QTY");
    box.show();
    box.DoEnter();
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    // The record holds 7, and two steps up give 9. DoExit then writes it although nothing was
    // typed.
    EXPECT_EQ(box.Text(), "9");
    box.DoExit();
    EXPECT_EQ(Field("QTY")->AsInteger(), 9);

    box.SetReadOnly(true);
    box.DoEnter();
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.Text(), "9");
    box.DoExit();
}

// Leaving ends the focused state also when the field refuses the value.
TEST_F(DbNumberBoxTest, AFailedWriteOnLeavingEndsTheFocusedState)
{
    // The limit of 10 makes the field refuse 42, while the stored 7 stays within it.
    qobject_cast<TIntegerField *>(Field("QTY"))->SetMaxValue(10);
    TTestDbNumberBox &box = Bind("QTY");
    box.show();
    box.DoEnter();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("42"));
    EXPECT_THROW(box.DoExit(), Exception);
    EXPECT_FALSE(box.IsFocusedState());
}

} // namespace
