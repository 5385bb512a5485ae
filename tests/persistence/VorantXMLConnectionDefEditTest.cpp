/*
 * Tests the dialog that edits an XML connection definition, both as a form used directly and as
 * the modal dialog opened by Edit. The fixture registers the editor and fills a definition with a
 * known folder and format. EditWith then opens the dialog and runs a test's action inside it,
 * after which the tests look at what reached the definition. The folder picker is replaced by a
 * function, so no real picker has to be answered.
 */
#include "VorantXML.h"
#include "VorantXMLConnectionDefEdit.h"

#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The dialog as the connection definition shows it, with the folder dialog replaced.
class VorantXMLConnectionDefEdit : public ::testing::Test
{
protected:
    // The editor has to be set up before Edit is called, since without it Edit raises an error.
    // The folder and format set here are the values the tests expect to find in the dialog and,
    // after a cancel, still in the definition.
    VorantXMLConnectionDefEdit()
    {
        VorantXMLInitialize();
        VorantXMLConnectionDefEditInitialize();
        Definition.SetRootFolder(QStringLiteral("/data/dictionary"));
        Definition.SetXMLFileFormat(xffUtf8);
    }
    ~VorantXMLConnectionDefEdit() override
    {
        // A test's replacement function may refer to its local variables, which are gone by now,
        // so it is taken out before another test can reach it.
        VorantSetXMLFolderDialog(nullptr);
        VorantXMLConnectionDefEditFinalize();
    }

    template <typename T>
    static T *Child(QWidget *form, const char *name)
    {
        // A child that is not found is reported with the name looked for, and null is returned.
        T *child = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Edits the definition; the action runs on the form once it is shown modally.
    bool EditWith(const std::function<void(QWidget *form)> &action)
    {
        bool shown = false;
        // Edit does not return until the dialog closes, so the action is queued beforehand and
        // runs from the dialog's own event loop. It has to end by closing the form, as a click on
        // OK or Cancel does, or Edit would go on waiting.
        QTimer::singleShot(0, [&] {
            QWidget *form = QApplication::activeModalWidget();
            shown = form != nullptr;
            if (form)
                action(form);
        });
        const bool confirmed = Definition.Edit();
        // Without a form the action is skipped along with the checks inside it, so this keeps such
        // a run from passing unnoticed.
        EXPECT_TRUE(shown);
        return confirmed;
    }

    TVorantXMLConnectionDef Definition;
};

} // namespace

TEST_F(VorantXMLConnectionDefEdit, FormShowsItsCaptionsAndEncodings)
{
    TVorantXMLConnectionDefEditForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("XML Connection"));
    EXPECT_GE(form.width(), 294);
    EXPECT_GE(form.height(), 133);
    auto *rootLabel = Child<QLabel>(&form, "XMLLabel");
    auto *encodingLabel = Child<QLabel>(&form, "Label1");
    ASSERT_TRUE(rootLabel && encodingLabel);
    EXPECT_EQ(rootLabel->text(), QStringLiteral("&XML data root directory"));
    // The buddy is the field that gets the focus from the shortcut marked by & in the label.
    EXPECT_EQ(rootLabel->buddy(), Child<QLineEdit>(&form, "RootDirEdit"));
    EXPECT_EQ(encodingLabel->text(), QStringLiteral("XML &encoding"));
    auto *encodings = Child<QComboBox>(&form, "EncodingComboBox");
    ASSERT_TRUE(encodings);
    EXPECT_EQ(encodingLabel->buddy(), encodings);
    EXPECT_FALSE(encodings->isEditable());
    // The order of the entries matters: index 0 stands for xffUtf8 and index 1 for xffIso, and the
    // tests below pick the format by that index.
    ASSERT_EQ(encodings->count(), 2);
    EXPECT_EQ(encodings->itemText(0), QStringLiteral("xffUtf8"));
    EXPECT_EQ(encodings->itemText(1), QStringLiteral("xffIso"));
    auto *ok = Child<QPushButton>(&form, "OkButton");
    auto *cancel = Child<QPushButton>(&form, "CancelButton");
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(Child<QPushButton>(&form, "FolderButton")->text(), QStringLiteral("..."));
}

TEST_F(VorantXMLConnectionDefEdit, OkSavesRootAndFormatCancelLeavesTheDefinition)
{
    // Both fields are changed before the cancel, so the unchanged definition shows that edits
    // reach it through OK alone.
    EXPECT_FALSE(EditWith([](QWidget *form) {
        EXPECT_EQ(Child<QLineEdit>(form, "RootDirEdit")->text(), QStringLiteral("/data/dictionary"));
        EXPECT_EQ(Child<QComboBox>(form, "EncodingComboBox")->currentIndex(), 0);
        Child<QLineEdit>(form, "RootDirEdit")->setText(QStringLiteral("/other"));
        Child<QComboBox>(form, "EncodingComboBox")->setCurrentIndex(1);
        Child<QPushButton>(form, "CancelButton")->click();
    }));
    EXPECT_EQ(Definition.RootFolder(), QStringLiteral("/data/dictionary"));
    EXPECT_EQ(Definition.XMLFileFormat(), xffUtf8);

    EXPECT_TRUE(EditWith([](QWidget *form) {
        Child<QLineEdit>(form, "RootDirEdit")->setText(QStringLiteral("/other"));
        Child<QComboBox>(form, "EncodingComboBox")->setCurrentIndex(1);
        Child<QPushButton>(form, "OkButton")->click();
    }));
    EXPECT_EQ(Definition.RootFolder(), QStringLiteral("/other"));
    EXPECT_EQ(Definition.XMLFileFormat(), xffIso);

    // Loaded again from the definition as it now stands.
    EXPECT_FALSE(EditWith([](QWidget *form) {
        EXPECT_EQ(Child<QComboBox>(form, "EncodingComboBox")->currentIndex(), 1);
        Child<QPushButton>(form, "CancelButton")->click();
    }));
}

TEST_F(VorantXMLConnectionDefEdit, FolderButtonFillsTheEditWithThePickedFolder)
{
    // A real folder that lasts as long as the test, so that the first click has an existing folder
    // to start from.
    QTemporaryDir existing;
    QStringList calls;
    QString answer = QStringLiteral("/picked/root");
    VorantSetXMLFolderDialog([&](QWidget *, const QString &caption, const QString &start) {
        // Records the caption and the starting folder as one string per call, to be compared
        // together at the end.
        calls << caption + QLatin1Char('|') + start;
        return answer;
    });
    TVorantXMLConnectionDefEditForm form;
    Definition.SetRootFolder(existing.path());
    form.LoadData(&Definition);
    Child<QPushButton>(&form, "FolderButton")->click();
    EXPECT_EQ(Child<QLineEdit>(&form, "RootDirEdit")->text(), QStringLiteral("/picked/root"));
    // A folder that does not exist is no starting point; a dialog closed without a pick
    // leaves the text.
    answer.clear();
    // The edit now holds /picked/root, which is not expected to exist, so the starting folder
    // passed on is empty. The empty answer counts as no pick.
    Child<QPushButton>(&form, "FolderButton")->click();
    EXPECT_EQ(Child<QLineEdit>(&form, "RootDirEdit")->text(), QStringLiteral("/picked/root"));
    EXPECT_EQ(calls, QStringList({QStringLiteral("&XML data root directory|") + existing.path(),
                                  QStringLiteral("&XML data root directory|")}));
    // The pick has changed only the edit so far; saving carries it into the definition.
    form.SaveData(&Definition);
    EXPECT_EQ(Definition.RootFolder(), QStringLiteral("/picked/root"));
}

TEST_F(VorantXMLConnectionDefEdit, WithoutTheEditorEditIsNotSupported)
{
    // Takes the editor away before the edit. The fixture's destructor makes the same call again,
    // so finalizing must bear being done twice.
    VorantXMLConnectionDefEditFinalize();
    EXPECT_EQ(ErrorMessageOf([&] { Definition.Edit(); }), QStringLiteral("Funzionalità non supportata"));
}
