/*
 * Checks what the multi-edit takes from a field's settings and from the current style: colours,
 * tab stops, read-only state, bold labels, and the lists in combo boxes and radio groups. The
 * fixture prepares the fields and opens the dataset but leaves the editor unbound, so a test can
 * choose a style or hook an event before the controls are built. The last test watches the event
 * that hands each control and its field to the owner whenever attributes are applied.
 */
#include "ControlsFixture.h"
#include "FieldDataSetFixture.h"

#include "Themes.h"
#include "ZBXDBEdits.h"
#include "ZBXLayoutControls.h"

#include <memory>

namespace {

// Text fields with the settings the attributes read: required, not editable, allowed
// values shown as a list or as a radio group.
class ZBXLayoutAttributesTest : public ControlsTest
{
protected:
    // Required, editable and allowed-value settings belong to the field objects, so they are made
    // after the fields exist and before the dataset opens.
    void SetUp() override
    {
        ControlsTest::SetUp();
        for (const char *name : {"NEEDED", "PLAIN", "FIXED", "KIND", "OPEN", "LEVEL"})
            m_data.FieldDefs().Add(name, ftString, 10);
        m_data.CreateDefinedFields();
        m_data.FieldAs("NEEDED")->SetRequired(true);
        m_data.FieldAs<TZBStringField>("FIXED")->SetEditable(false);
        auto *kind = m_data.FieldAs<TZBStringField>("KIND");
        kind->SetExtFieldType(xftComboBox);
        kind->SetAllowedValueList({"A", "B"});
        kind->SetAllowedValueDescriptionList({"Alpha", "Beta"});
        auto *open = m_data.FieldAs<TZBStringField>("OPEN");
        open->SetExtFieldType(xftComboBox);
        open->SetOnlyAllowed(false);
        open->SetAllowedValueList({"X", "Y"});
        // One description for two values is deliberate: the list then cannot show descriptions and
        // must fall back to the values.
        open->SetAllowedValueDescriptionList({"Only one"});
        auto *level = m_data.FieldAs<TZBStringField>("LEVEL");
        level->SetExtFieldType(xftRadioGroup);
        level->SetAllowedValueList({"low", "mid", "high"});
        m_data.CreateDataSet();
        m_data.Append();
        m_source.SetDataSet(&m_data);
        m_editor = std::make_unique<TZBXDBMultiEdit>();
        m_editor->SetLayout(meSingleColumn);
    }

    TControl *Control(const char *field) const
    {
        TControl *control = m_editor->GetEditControlByFieldName(QString::fromLatin1(field));
        EXPECT_NE(control, nullptr) << field;
        return control;
    }

    TZBFieldDataSet m_data;
    TDataSource m_source;
    std::unique_ptr<TZBXDBMultiEdit> m_editor;
};

// Required fields stand out in the style's own required colour; ReadOnly turns every
// field to the read-only colour and takes it out of the tab order.
TEST_F(ZBXLayoutAttributesTest, BackgroundsFollowRequiredAndReadOnlyUnderEachStyle)
{
    // The colours are written out, not asked from the style, so the test notices when the editor
    // picks another one.
    const struct
    {
        const char *Style;
        TColor Required, ReadOnly;
    } cases[] = {
        {"Windows", clInfoBk, clWindow},
        {"Windows10 Dark", TColor(0x008B0000), TColor(0x00A9A9A9)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Style);
        ASSERT_TRUE(TStyleManager::TrySetStyle(QString::fromLatin1(c.Style)));
        // The round before leaves the editor read-only, which would hide the required colour.
        m_editor->SetReadOnly(false);
        m_editor->SetDataSource(&m_source);
        // In the second round the same source is bound again, so the rebuild under the new style
        // is requested outright.
        m_editor->RecreateLayout();
        EXPECT_EQ(Control("NEEDED")->Color(), c.Required);
        // Plain fields take the style's window colour.
        EXPECT_EQ(Control("PLAIN")->Color(), StyleMappedColor(clWindow));
        // FIXED gets the read-only colour from its own setting while the editor itself is still
        // editable.
        EXPECT_EQ(Control("FIXED")->Color(), c.ReadOnly);
        EXPECT_TRUE(Control("NEEDED")->TabStop());
        EXPECT_FALSE(Control("FIXED")->TabStop());
        EXPECT_TRUE(Control("FIXED")->Widget()->property("ReadOnly").toBool());

        m_editor->SetReadOnly(true);
        // Read-only wins over required: NEEDED loses its required colour.
        EXPECT_EQ(Control("NEEDED")->Color(), c.ReadOnly);
        EXPECT_FALSE(Control("NEEDED")->TabStop());
        EXPECT_TRUE(Control("NEEDED")->Widget()->property("ReadOnly").toBool());
    }
}

TEST_F(ZBXLayoutAttributesTest, UnderACustomStyleARequiredFieldsLabelIsBold)
{
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows10 Dark")));
    m_editor->SetDataSource(&m_source);
    // The label owner is reached by a cast across from TControl, and the pointers are checked
    // before use because a control may have no label.
    auto *needed = dynamic_cast<TZBXBoundLabelOwner *>(Control("NEEDED"));
    auto *plain = dynamic_cast<TZBXBoundLabelOwner *>(Control("PLAIN"));
    ASSERT_TRUE(needed && needed->BoundLabel() && plain && plain->BoundLabel());
    EXPECT_TRUE(needed->BoundLabel()->Font().Style().testFlag(fsBold));
    EXPECT_FALSE(plain->BoundLabel()->Font().Style().testFlag(fsBold));
    EXPECT_EQ(plain->BoundLabel()->Font().Color(), TStyleManager::GetStyleFontColor(TStyleElementText::EditText));
}

// Exclusive values make a list nothing can be typed into, showing the descriptions
// when every value has one.
TEST_F(ZBXLayoutAttributesTest, AllowedValuesFillListControls)
{
    m_editor->SetDataSource(&m_source);
    auto *kind = qobject_cast<TZBXDBComboBox *>(Control("KIND")->Widget());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Style(), csDropDownList);
    // Values holds what is stored and Items what is shown, matched by position: A goes with Alpha,
    // B with Beta.
    EXPECT_EQ(kind->Values().CommaText(), QStringLiteral("A,B"));
    EXPECT_EQ(kind->Items().CommaText(), QStringLiteral("Alpha,Beta"));
    EXPECT_FALSE(kind->isEditable());

    auto *open = qobject_cast<TZBXDBComboBox *>(Control("OPEN")->Widget());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Style(), csDropDown);
    // With fewer descriptions than values, X and Y themselves are shown.
    EXPECT_EQ(open->Items().CommaText(), QStringLiteral("X,Y"));

    auto *level = qobject_cast<TZBXDBRadioGroup *>(Control("LEVEL")->Widget());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Items().CommaText(), QStringLiteral("low,mid,high"));
    // The radio group's values are the positions 0 to 2 of its items, not the allowed texts.
    EXPECT_EQ(level->Values().CommaText(), QStringLiteral("0,1,2"));
}

TEST_F(ZBXLayoutAttributesTest, TheOwnerHearsOfEveryControlsAttributes)
{
    QStringList fields;
    m_editor->OnSetControlAttributes = [&](QObject *sender, TControl *control, TField *field) {
        EXPECT_EQ(sender, m_editor.get());
        // The control can already be found by its field when the event is raised, so a handler may
        // look it up.
        EXPECT_EQ(m_editor->GetEditControlByField(field), control);
        fields << field->FieldName();
    };
    // Building may raise the event too; those names are dropped below so that only the refresh is
    // counted.
    m_editor->SetDataSource(&m_source);
    // Each arrangement applies the attributes once per control, in list order.
    fields.clear();
    m_editor->RefreshLayout();
    EXPECT_EQ(fields, QStringList({"NEEDED", "PLAIN", "FIXED", "KIND", "OPEN", "LEVEL"}));
}

} // namespace
