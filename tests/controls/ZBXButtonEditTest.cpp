/*
 * Drives an edit with a built-in button, whose style decides its mask, its conversions and what a
 * click opens: a dialog, a calendar or a clock. The fixture puts one such edit on a form, answers
 * the dialogs from values set beforehand and keeps what they were asked. Popup tests set style and
 * text, show the form, click, fetch the popup and act on it, then call SettlePopups before reading
 * the edit. Moving the focus to the second control sets off the conversions made on leaving. The
 * clock control and the button pictures are tested on their own, without the form.
 */
#include "ColorDialog.h"
#include "DateText.h"
#include "Exceptions.h"
#include "FZBCalendarView.h"
#include "FZBClock.h"
#include "FileDialogs.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"
#include "ZBXButtonEdit.h"

#include "ValueEditFixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Takes the files the button edit offers to the openers.
class TRecordingOpener : public IFileOpener
{
public:
    // True claims the file as opened, so the list holds exactly what the edit handed over.
    bool OpenFile(QObject *, quintptr, const QString &AFileName, TComponent *) override
    {
        Offered.append(AFileName);
        return true;
    }
    QStringList Offered;
};

// A button edit on the window, with the file, folder and colour dialogs answered.
class ButtonEdit : public ValueEditTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it creates the form that owns the edit.
        ValueEditTest::SetUp();
        // Stands in for the colour dialog: it keeps the request and returns the prepared answer at
        // once. It holds this fixture, so TearDown must remove it.
        SetColorDialogExecutor([this](const TColorDialogRequest &request) {
            colorAsked = request;
            return colorAnswer;
        });
        m_edit = Add(new TZBXButtonEdit(m_form.get()));
    }
    void TearDown() override
    {
        SetColorDialogExecutor({});
        ValueEditTest::TearDown();
    }

    void Enter() { ShowAndEnter(*m_edit); }
    // Giving the focus to the other control is what starts the edit's handling on leaving.
    void Leave() { m_other->SetFocus(); }

    TZBXButtonEdit *m_edit = nullptr;
    // Stays empty until a dialog is asked for, so testing it tells whether one was opened at all.
    std::optional<TColorDialogRequest> colorAsked;
    TColorDialogAnswer colorAnswer;
};

} // namespace

TEST_F(ButtonEdit, StartsAsAnEllipsisWithF4)
{
    EXPECT_EQ(m_edit->ButtonEditStyle(), besEllipsis);
    EXPECT_EQ(m_edit->ButtonWidth(), 20);
    // The shortcut is a key code with any modifiers added to it; 115 is the code of F4 alone.
    EXPECT_EQ(m_edit->ShortCut(), 115) << "F4";
    EXPECT_FALSE(m_edit->Collapsed());
    EXPECT_EQ(m_edit->EditMask(), QString());
    EXPECT_EQ(m_edit->textMargins().right(), 20) << "the text keeps clear of the button";
}

TEST_F(ButtonEdit, F4AndAltDownClickWhateverTheModifiers)
{
    int clicks = 0;
    m_edit->OnButtonEditClick = [&clicks](QObject *) { ++clicks; };
    Enter();
    QTest::keyClick(m_edit, Qt::Key_F4);
    QTest::keyClick(m_edit, Qt::Key_F4, Qt::ControlModifier);
    // Alt with Down counts as the third click. Down without Alt and a neighbouring function key
    // must leave the count at 3.
    QTest::keyClick(m_edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_F3);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonEdit, EnterClicksOnlyTheEllipsis)
{
    int clicks = 0;
    m_edit->OnButtonEditClick = [&clicks](QObject *) { ++clicks; };
    Enter();
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    // Only the style changes, so the Return that follows shows that the key is bound to the
    // ellipsis and not to the button as such.
    m_edit->SetButtonEditStyle(besFind);
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonEdit, ACollapsedEditKeepsItsButtonWidthAndTakesSpaceAndDelete)
{
    int clicks = 0;
    m_edit->OnButtonEditClick = [&clicks](QObject *) { ++clicks; };
    m_edit->SetCollapsed(true);
    // The button's 20 pixels plus 4 for the 3D border; with Ctl3D off the border takes 2, which
    // gives 22.
    EXPECT_EQ(m_edit->Width(), 24);
    m_edit->SetBounds(10, 40, 200, 21);
    EXPECT_EQ(m_edit->Width(), 24) << "whatever bounds are set";
    m_edit->SetCtl3D(false);
    m_edit->SetWidth(90);
    EXPECT_EQ(m_edit->Width(), 22);
    m_edit->SetCtl3D(true);
    m_edit->SetText(QStringLiteral("abc"));
    Enter();
    // With no room for typing, Space acts as a click and adds no blank to the text.
    QTest::keyClick(m_edit, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_edit->Text(), "abc");
    // One press clears the whole text, not a single character.
    QTest::keyClick(m_edit, Qt::Key_Delete);
    EXPECT_EQ(m_edit->Text(), QString());
}

TEST_F(ButtonEdit, AMouseClickOnTheButtonClicksIt)
{
    int clicks = 0;
    m_edit->OnButtonEditClick = [&clicks](QObject *) { ++clicks; };
    Show();
    // Eight pixels from the right edge lies within the 20 pixels of the button.
    const QPoint onButton(m_edit->Width() - 8, m_edit->Height() / 2);
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(m_edit->Focused()) << "the edit takes the focus";
    EXPECT_FALSE(m_edit->ButtonDown());
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(10, m_edit->Height() / 2));
    QTest::mouseClick(m_edit, Qt::RightButton, {}, onButton);
    EXPECT_EQ(clicks, 1) << "the text area and the right button do not click";
    // Press and release are sent apart to see the state in between. A click needs both on the
    // button; a release elsewhere only lifts it again.
    QTest::mousePress(m_edit, Qt::LeftButton, {}, onButton);
    EXPECT_TRUE(m_edit->ButtonDown());
    QTest::mouseRelease(m_edit, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(clicks, 1) << "released away from the button";
    EXPECT_FALSE(m_edit->ButtonDown());
}

TEST_F(ButtonEdit, TheButtonIsDrawnInsideTheFrameOnTheReadingSide)
{
    Show();
    // Forces a paint, so the rectangle is read after the button has been drawn for the current
    // direction.
    m_edit->grab();
    // The button ends one pixel before the right edge, 129 + 20 + 1 = 150, and the same single
    // pixel is kept on the left once the direction is reversed.
    EXPECT_EQ(m_edit->ButtonRect(), QRect(129, 1, 20, 19));
    m_edit->setLayoutDirection(Qt::RightToLeft);
    m_edit->grab();
    EXPECT_EQ(m_edit->ButtonRect(), QRect(1, 1, 20, 19));
    EXPECT_EQ(m_edit->textMargins().left(), 20);
}

TEST_F(ButtonEdit, StylesSetTheirMasks)
{
    // Each mask has three parts: the pattern, a 1 that keeps the literals in the text, and the
    // character shown for a blank, here a space. The file style has no mask of its own, so its row
    // must directly follow the colour row whose mask it repeats.
    const std::pair<TButtonEditStyle, const char *> cases[] = {
        {besDate, "!99/99/9999;1; "},
        {besDateHHMM, "!99/99/9999 99:99;1; "},
        {besDateHHMMSS, "!99/99/9999 99:99:99;1; "},
        {besTime, "!99:99;1; "},
        {besColor, ">aaaaaa;1; "},
        {besFile, ">aaaaaa;1; "}, // unchanged
    };
    for (const auto &[style, mask] : cases) {
        SCOPED_TRACE(mask);
        m_edit->SetButtonEditStyle(style);
        EXPECT_EQ(m_edit->EditMask(), mask);
    }
}

TEST_F(ButtonEdit, AnEmptiedDateLosesItsMaskOnLeavingAndRegainsItOnEntering)
{
    m_edit->SetButtonEditStyle(besDate);
    // The text still holds the slashes and blanks of the mask; these do not count as content.
    EXPECT_TRUE(m_edit->IsEmpty()) << "the mask's literals alone";
    Enter();
    Leave();
    // Without the mask the text is truly empty, where it would otherwise show bare slashes.
    // Entering brings the mask back from the style.
    EXPECT_EQ(m_edit->EditMask(), QString());
    EXPECT_EQ(m_edit->Text(), QString());
    m_edit->SetFocus();
    EXPECT_EQ(m_edit->EditMask(), "!99/99/9999;1; ");
}

TEST_F(ButtonEdit, LeavingWritesTheDateTimeBackInTheStylesFormat)
{
    // Columns are the style, the typed text and the text after leaving. The first row shows the
    // padding, from 9/3/2024 to 09/03/2024, with the day in front.
    const std::tuple<TButtonEditStyle, const char *, const char *> cases[] = {
        {besDate, "9/3/2024", "09/03/2024"},
        {besDateHHMM, "09/03/2024 14:35", "09/03/2024 14:35"},
        {besDateHHMMSS, "09/03/2024 14:35:20", "09/03/2024 14:35:20"},
        {besTime, "14:35", "14:35"},
    };
    Show();
    for (const auto &[style, typed, written] : cases) {
        SCOPED_TRACE(written);
        m_edit->SetButtonEditStyle(style);
        m_edit->SetEditMask(QString());
        m_edit->SetFocus();
        // Entering has just put the style's mask back. It is removed again so that a short text
        // such as 9/3/2024 can be set without being fitted to fixed positions.
        m_edit->SetEditMask(QString());
        m_edit->SetText(QString::fromLatin1(typed));
        Leave();
        EXPECT_EQ(m_edit->Text(), written);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ButtonEdit, ADateThatDoesNotConvertRaisesAfterTheFocusReturns)
{
    m_edit->SetButtonEditStyle(besDate);
    Enter();
    // Fits the mask digit by digit but names no day or month, so the failure comes from the
    // conversion.
    m_edit->SetText(QStringLiteral("99/99/2024"));
    Leave();
    // Lets the queued work run, after which the error has been reported and the focus is back.
    QCoreApplication::processEvents();
    // One error exactly: the return of the focus must not set off a second one.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(m_edit->Focused());
}

// A dictionary folder that no macro listed before "{Dictionary}" fits, wherever the tests run
// from: it and the folder "{UserTemp}" is pointed at while it lives are siblings inside a
// folder of the system's temporary folder, never under the program's folder ("{app}", which
// is the working folder when the tests run from "bin") nor the temporary folder itself (which
// may hold the build folder).
namespace {

class TDictionaryBesideTemp
{
public:
    // The initialisers run before the body, so the old value is saved and the base folder made in
    // the usual temporary folder before TMPDIR is redirected.
    TDictionaryBesideTemp() : m_previous(qgetenv("TMPDIR")), m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
    {
        QDir(m_base.path()).mkpath(QStringLiteral("dictionary"));
        QDir(m_base.path()).mkpath(QStringLiteral("temp"));
        qputenv("TMPDIR", m_base.filePath(QStringLiteral("temp")).toLocal8Bit());
        SetDictionaryPath(Path());
    }
    ~TDictionaryBesideTemp()
    {
        // An unset variable and an empty one both read as an empty value, so the flag decides
        // between putting the value back and removing the variable.
        if (m_hadPrevious)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    // A copy would restore the environment a second time, and the temporary folder has a single
    // owner.
    TDictionaryBesideTemp(const TDictionaryBesideTemp &) = delete;
    TDictionaryBesideTemp &operator=(const TDictionaryBesideTemp &) = delete;

    QString Path() const { return m_base.filePath(QStringLiteral("dictionary")); }
    // Only composes the path; whoever needs the file has to create it.
    QString FilePath(const QString &name) const { return Path() + QLatin1Char('/') + name; }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
    QTemporaryDir m_base;
};

} // namespace

TEST_F(ButtonEdit, TheFileDialogStoresAChosenPathWithMacros)
{
    // A named object, since its destructor puts TMPDIR back and removes the folders; it has to
    // last until the end of the test.
    const TDictionaryBesideTemp dictionary;
    m_edit->SetButtonEditStyle(besFile);
    Show();
    // The chosen file is never created, so storing a path does not depend on the file being there.
    fileAnswer = {true, {dictionary.Path() + QStringLiteral("/Templates/model.xml")}, 0};
    m_edit->ButtonClick();
    ASSERT_TRUE(fileAsked);
    EXPECT_EQ(fileAsked->Title, "Select the file to open");
    EXPECT_EQ(fileAsked->NameFilters, QStringList{"All files (*)"});
    EXPECT_EQ(m_edit->Text(), "{Dictionary}/Templates/model.xml");

    // The same answer again; this round is about what the dialog is given to start with. The
    // stored path is split into a folder with its closing slash and a file name.
    m_edit->ButtonClick();
    EXPECT_EQ(fileAsked->Directory, dictionary.Path() + QStringLiteral("/Templates/"))
        << "the stored path starts the dialog, its macro expanded";
    EXPECT_EQ(fileAsked->FileName, "model.xml");
    // An empty answer is a cancelled dialog.
    fileAnswer = {};
    m_edit->ButtonClick();
    EXPECT_EQ(m_edit->Text(), "{Dictionary}/Templates/model.xml") << "a cancelled dialog changes nothing";
}

TEST_F(ButtonEdit, BeforeDialogExecuteAdjustsTheDialog)
{
    m_edit->SetButtonEditStyle(besFile);
    // The sender is the dialog and not the edit, and the event runs early enough for the new title
    // to be part of the request.
    m_edit->BeforeDialogExecute = [](QObject *sender) {
        qobject_cast<TOpenDialog *>(sender)->SetTitle(QStringLiteral("Pick a model"));
    };
    m_edit->ButtonClick();
    ASSERT_TRUE(fileAsked);
    EXPECT_EQ(fileAsked->Title, "Pick a model");
}

TEST_F(ButtonEdit, AReadOnlyFileEditOffersItsExpandedFileToTheOpeners)
{
    const TDictionaryBesideTemp dictionary;
    // An empty file is enough: the edit asks whether it exists, not what it holds.
    QFile file(dictionary.FilePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto opener = std::make_shared<TRecordingOpener>();
    RegisterFileOpener(opener, false);
    m_edit->SetButtonEditStyle(besFile);
    // Read-only turns the click from choosing a file into opening the one already named.
    m_edit->SetReadOnly(true);
    m_edit->SetText(QStringLiteral("{Dictionary}/notes.txt"));
    m_edit->ButtonClick();
    EXPECT_EQ(opener->Offered, QStringList{dictionary.FilePath(QStringLiteral("notes.txt"))});
    EXPECT_FALSE(fileAsked) << "no dialog for a read-only edit";
    m_edit->SetText(QStringLiteral("{Dictionary}/missing.txt"));
    m_edit->ButtonClick();
    // The count stays at the one offer from before, so the missing file was dropped without an
    // error.
    EXPECT_EQ(opener->Offered.size(), 1) << "a file that does not exist is not offered";
}

TEST_F(ButtonEdit, TheFolderDialogStoresTheFolderWithMacros)
{
    const TDictionaryBesideTemp dictionary;
    m_edit->SetButtonEditStyle(besFolder);
    m_edit->SetText(QStringLiteral("{Dictionary}/Out"));
    fileAnswer = {true, {dictionary.Path() + QStringLiteral("/Reports")}, -1};
    m_edit->ButtonClick();
    ASSERT_TRUE(fileAsked);
    EXPECT_TRUE(fileAsked->Folder);
    EXPECT_EQ(fileAsked->Directory, dictionary.Path() + QStringLiteral("/Out"));
    // Start and content are checked apart, which leaves open how the separators in between are
    // written.
    EXPECT_TRUE(m_edit->Text().startsWith(QStringLiteral("{Dictionary}"))) << m_edit->Text().toStdString();
    EXPECT_TRUE(m_edit->Text().contains(QStringLiteral("Reports")));
}

TEST_F(ButtonEdit, TheColourDialogStartsOnTheTextsColour)
{
    m_edit->SetButtonEditStyle(besColor);
    // Six hex digits in the order red, green, blue, so this is clRed.
    m_edit->SetText(QStringLiteral("FF0000"));
    colorAnswer = {true, 0x00FF00};
    m_edit->ButtonClick();
    ASSERT_TRUE(colorAsked);
    EXPECT_EQ(colorAsked->Color, clRed);
    EXPECT_EQ(m_edit->Text(), "00FF00");

    // Removed so that exactly five characters can be set, with nothing padded by the mask.
    m_edit->SetEditMask(QString());
    m_edit->SetText(QStringLiteral("FF000"));
    colorAnswer = {};
    m_edit->ButtonClick();
    // A text of the wrong length falls back to black. Six characters that are no hex digits are
    // treated otherwise and raise, as the last line shows.
    EXPECT_EQ(colorAsked->Color, clBlack) << "five characters";
    m_edit->SetText(QStringLiteral("GGGGGG"));
    EXPECT_THROW(m_edit->ButtonClick(), EConvertError);
}

TEST_F(ButtonEdit, IsEmptyIgnoresBlanksAndSeparators)
{
    // Blanks, slashes, colons and dots alone leave an edit empty; one digit or letter among them
    // is enough to fill it.
    const std::pair<const char *, bool> cases[] = {
        {"", true}, {" / /  ", true}, {"1.000,00", false}, {": .", true}, {"a", false},
    };
    for (const auto &[text, empty] : cases) {
        SCOPED_TRACE(text);
        m_edit->SetText(QString::fromUtf8(text));
        EXPECT_EQ(m_edit->IsEmpty(), empty);
    }
}

TEST_F(ButtonEdit, DateTimeValueReadsTheDateTimeStylesOnly)
{
    m_edit->SetText(QStringLiteral("09/03/2024"));
    // The text is a proper date, but the ellipsis style does not interpret it and gives 0.
    EXPECT_EQ(double(m_edit->DateTimeValue()), 0.0) << "an ellipsis edit";
    m_edit->SetButtonEditStyle(besDate);
    m_edit->SetText(QStringLiteral("09/03/2024"));
    // The day is read first: 09/03 is the 9th of March.
    EXPECT_EQ(double(m_edit->DateTimeValue()), double(EncodeDate(2024, 3, 9)));
    m_edit->SetDateTimeValue(EncodeDate(2023, 12, 31));
    EXPECT_EQ(m_edit->Text(), "31/12/2023");
}

// ---------------------------------------------------------------------------------------
// Popups

TEST_F(ButtonEdit, PickingADateWritesTheLocaleShortDate)
{
    m_edit->SetButtonEditStyle(besDate);
    m_edit->SetText(QStringLiteral("09/03/2024"));
    Show();
    m_edit->ButtonClick();
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(double(popup->CV()->Date()), double(EncodeDate(2024, 3, 9)));
    // The pointer is null for a style without a time, so it has to be tested before use in code
    // shared with other styles.
    EXPECT_FALSE(popup->TimeEdit());
    EXPECT_EQ(popup->CV()->FirstDayOfWeek(), dwMonday);
    EXPECT_GE(popup->Top(), m_edit->mapToGlobal(QPoint(0, 0)).y() + m_edit->Height()) << "below the edit";
    // Picking a day is already the confirmation; no further call is needed.
    popup->CV()->SetDate(EncodeDate(2024, 3, 14));
    // Closing and freeing the popup takes a turn of the event loop, so both the popup and the text
    // are looked at only afterwards.
    SettlePopups();
    EXPECT_FALSE(OpenPopup<TfrmCalViewPop>());
    EXPECT_EQ(m_edit->Text(), "14/03/2024");
    EXPECT_TRUE(m_edit->Focused());
}

TEST_F(ButtonEdit, TheDateWithHoursTakesTheTimeField)
{
    m_edit->SetButtonEditStyle(besDateHHMM);
    m_edit->SetText(QStringLiteral("09/03/2024 08:15"));
    Show();
    m_edit->ButtonClick();
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup && popup->TimeEdit());
    EXPECT_EQ(popup->TimeEdit()->Text(), "08:15");
    EXPECT_EQ(popup->TimeEdit()->EditMask(), "!99:99;1; ");
    EXPECT_EQ(popup->TimeEdit()->BoundCaption(), "Time:");
    // A typed time does not close the popup as a picked day does. Confirm is needed, and it joins
    // the unchanged date with the new time.
    popup->TimeEdit()->SetText(QStringLiteral("17:40"));
    popup->Confirm();
    SettlePopups();
    EXPECT_EQ(m_edit->Text(), "09/03/2024 17:40");
}

TEST_F(ButtonEdit, EscAndAClickOutsideCloseThePopupWithoutChange)
{
    m_edit->SetButtonEditStyle(besDate);
    m_edit->SetText(QStringLiteral("09/03/2024"));
    Show();
    m_edit->ButtonClick();
    ASSERT_TRUE(OpenPopup<TfrmCalViewPop>());
    ASSERT_TRUE(QApplication::focusWidget());
    // Escape is sent to the focused widget below, so this first makes sure that it lies inside the
    // popup.
    EXPECT_EQ(QApplication::focusWidget()->window(), OpenPopup<TfrmCalViewPop>()) << "the popup takes the keys";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    SettlePopups();
    EXPECT_FALSE(OpenPopup<TfrmCalViewPop>());
    EXPECT_EQ(m_edit->Text(), "09/03/2024");

    m_edit->ButtonClick();
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup);
    // Negative coordinates relative to the popup, so the click falls above and to the left of it.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-30, -30));
    SettlePopups();
    EXPECT_FALSE(OpenPopup<TfrmCalViewPop>());
    EXPECT_EQ(m_edit->Text(), "09/03/2024");
}

TEST_F(ButtonEdit, AnEditAtTheBottomOfTheScreenOpensItsPopupAbove)
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // The form is 100 pixels high and starts 110 above the bottom of the work area, which leaves
    // too little room for a calendar under the edit.
    m_form->SetBounds(50, workArea.bottom() - 110, 300, 100);
    m_edit->SetButtonEditStyle(besDate);
    Show();
    m_edit->ButtonClick();
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup);
    const int editTop = m_edit->mapToGlobal(QPoint(0, 0)).y();
    // The popup's lower edge meets the top of the edit, so nothing of the edit is covered.
    EXPECT_EQ(popup->Top(), editTop - popup->Height());
    EXPECT_EQ(popup->Left(), m_edit->mapToGlobal(QPoint(0, 0)).x());
}

TEST_F(ButtonEdit, WeekendsStandOutInTheDesktopsStyle)
{
    m_edit->SetButtonEditStyle(besDate);
    Show();
    m_edit->ButtonClick();
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->DayColor(EncodeDate(2024, 3, 10)), clRed) << "a Sunday";
    EXPECT_EQ(popup->DayColor(EncodeDate(2024, 3, 9)), clBlue) << "a Saturday";
    // The popup's rule must also reach the calendar control, or the colours would be right in the
    // form and missing on screen.
    EXPECT_EQ(popup->CV()->DayColor(EncodeDate(2024, 3, 10)), clRed) << "the calendar draws with it";
    EXPECT_NE(popup->DayColor(EncodeDate(2024, 3, 11)), clRed);
}

// A window may free its edits while a popup is open (it closes, a page is rebuilt): the
// popup closes with its edit and writes nowhere, whatever it is asked afterwards.
TEST_F(ButtonEdit, APopupWhoseEditGoesClosesWithItAndWritesNothing)
{
    Show();
    for (const TButtonEditStyle style : {besDate, besDateHHMM, besTime, besTimeHHMMSS}) {
        SCOPED_TRACE(int(style));
        // A new edit for each style, since it is deleted by hand further down; m_edit has to stay
        // for the fixture.
        auto *edit = Add(new TZBXButtonEdit(m_form.get()));
        edit->SetButtonEditStyle(style);
        edit->SetVisible(true);
        edit->ButtonClick();
        // Time styles open the clock and date styles the calendar. The casts bring both to one
        // type, and the QPointer turns null by itself when the form is destroyed.
        QPointer<TCustomForm> popup = style == besTime || style == besTimeHHMMSS
                                          ? static_cast<TCustomForm *>(OpenPopup<TfmZBClock>())
                                          : static_cast<TCustomForm *>(OpenPopup<TfrmCalViewPop>());
        ASSERT_TRUE(popup);
        delete edit;
        // The form may still be there until events are processed. Confirming now would write into
        // the deleted edit if the popup had kept its pointer.
        if (auto *calendar = qobject_cast<TfrmCalViewPop *>(popup.data()))
            calendar->Confirm();
        else if (auto *clock = qobject_cast<TfmZBClock *>(popup.data()))
            clock->Confirm();
        SettlePopups();
        EXPECT_FALSE(popup);
    }
}

TEST_F(ButtonEdit, APopupForAnEditThatIsNoButtonEditRaises)
{
    // Created without an owner, so it is deleted by hand; InitForm raises and leaves the form to
    // its caller.
    auto *popup = CreateForm<TfrmCalViewPop>(nullptr);
    EXPECT_THROW(popup->InitForm(m_other, besDate), EComponentError);
    delete popup;
    auto *clock = CreateForm<TfmZBClock>(nullptr);
    EXPECT_THROW(clock->InitForm(m_other, besTime), EComponentError);
    delete clock;
}

TEST_F(ButtonEdit, ATimeClockShowsNoSecondsAndWritesHoursAndMinutes)
{
    m_edit->SetButtonEditStyle(besTime);
    m_edit->SetText(QStringLiteral("08:15"));
    Show();
    m_edit->ButtonClick();
    auto *clock = OpenPopup<TfmZBClock>();
    ASSERT_TRUE(clock);
    EXPECT_FALSE(clock->InputSeconds());
    EXPECT_FALSE(clock->Clock()->SecondsIndicator().Visible());
    EXPECT_FALSE(clock->seSeconds()->isVisible());
    EXPECT_EQ(clock->seHours()->Left(), 12 + 24);
    EXPECT_EQ(clock->seHours()->Value(), 8);
    EXPECT_EQ(clock->seMinutes()->Value(), 15);
    EXPECT_EQ(clock->seHours()->BoundCaption(), "Hour");
    // The 20 seconds are handed in on purpose: this style has no place for them, and the text
    // written at the end is only 15:35.
    clock->SetCurrentTime(EncodeTime(14, 35, 20, 0));
    EXPECT_EQ(clock->seMinutes()->Value(), 35);
    // Replaces the hour alone. The minutes stay at 35 from the time set above, which gives 15:35
    // on Return.
    clock->seHours()->SetText(QStringLiteral("15"));
    EXPECT_EQ(clock->Clock()->Hour(), 15) << "typing into a spin edit sets the time";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    SettlePopups();
    EXPECT_FALSE(OpenPopup<TfmZBClock>());
    EXPECT_EQ(m_edit->Text(), "15:35");
}

TEST_F(ButtonEdit, TheSecondsClockWritesSecondsOnAClick)
{
    m_edit->SetButtonEditStyle(besTimeHHMMSS);
    Show();
    m_edit->ButtonClick();
    auto *clock = OpenPopup<TfmZBClock>();
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->InputSeconds());
    EXPECT_TRUE(clock->Clock()->SecondsIndicator().Visible());
    // The edit starts without text here, so the result can only come from this time.
    clock->SetCurrentTime(EncodeTime(14, 35, 20, 0));
    EXPECT_EQ(clock->seSeconds()->Value(), 20);
    // A click on the face accepts the time; the point is its centre.
    QTest::mouseClick(clock->Clock(), Qt::LeftButton, {}, QPoint(50, 50));
    SettlePopups();
    EXPECT_EQ(m_edit->Text(), "14:35:20");
}

TEST(ZBClock, IsAlwaysAHundredPixelsSquareAroundItsCentre)
{
    TZBClock clock;
    // The position is taken over, but the size asked for, 300 by 20, is ignored in favour of 100
    // by 100.
    clock.SetBounds(7, 9, 300, 20);
    EXPECT_EQ(clock.BoundsRect(), QRect(7, 9, 100, 100));
    EXPECT_EQ(clock.Center(), QPoint(50, 50));
    EXPECT_TRUE(clock.Transparent());
    EXPECT_EQ(clock.TransparentColor(), 0xFF00FF);
    // The hands differ in length, seconds longest and hours shortest, and all stay within the 50
    // pixels from the centre to the edge.
    EXPECT_EQ(clock.SecondsIndicator().Radius(), 40);
    EXPECT_EQ(clock.MinutesIndicator().Radius(), 36);
    EXPECT_EQ(clock.HoursIndicator().Radius(), 28);
    // Hours run from 0 to 23; 24 is refused and not turned into midnight.
    EXPECT_THROW(clock.SetHour(24), EConvertError);
}

TEST(ZBClock, AtThreeTheHourHandPointsRight)
{
    TZBClock clock;
    clock.SetColor(clWhite);
    // The other two hands are hidden, so a dark pixel can only belong to the hour hand or the
    // face.
    clock.MinutesIndicator().SetVisible(false);
    clock.SecondsIndicator().SetVisible(false);
    clock.SetTime(EncodeTime(3, 0, 0, 0));
    const QImage image = clock.Render();
    // On a white ground a grey value below 80 of 255 counts as dark, which leaves some room for
    // softened edges.
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 80; };
    // 20 pixels out is within the hand's radius of 28. On the far side 4 pixels still hit the
    // tail, while 20 no longer do.
    EXPECT_TRUE(dark(50 + 20, 50)) << "on the hand, right of the centre";
    EXPECT_TRUE(dark(50 - 4, 50)) << "its tail";
    EXPECT_FALSE(dark(50, 50 - 20)) << "nothing points up";
    EXPECT_FALSE(dark(50 - 20, 50));
    // Magenta is the colour the face uses for see-through; in the corner it must give way to the
    // white set above.
    EXPECT_NE(image.pixel(1, 1), qRgb(255, 0, 255)) << "the face's transparent corner takes the colour";
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST_F(ButtonEdit, UnderACustomStyleWeekendsTakeTheHighlightAndTheButtonTheThemesLook)
{
    // Stops here if the style cannot be set, since the colours below are those of a custom style.
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows10 Dark")));
    m_edit->SetButtonEditStyle(besDate);
    Show();
    m_edit->grab();
    EXPECT_EQ(m_edit->ButtonRect().width(), 20);
    m_edit->ButtonClick();
    auto *popup = OpenPopup<TfrmCalViewPop>();
    ASSERT_TRUE(popup);
    // Saturday and Sunday share one colour here, unlike the blue and red under the desktop's own
    // style, and weekdays take the normal text colour.
    EXPECT_EQ(popup->DayColor(EncodeDate(2024, 3, 10)), StyleMappedColor(clHighlight));
    EXPECT_EQ(popup->DayColor(EncodeDate(2024, 3, 9)), StyleMappedColor(clHighlight));
    EXPECT_EQ(popup->DayColor(EncodeDate(2024, 3, 11)), StyleMappedColor(clWindowText));
    // Closes the popup without writing, so it is not still open when the form goes.
    popup->Cancel();
}

TEST_F(ButtonEdit, TheMouseOverTheButtonMakesItHotAndTheCursorAnArrow)
{
    Show();
    const QPoint onButton(m_edit->Width() - 8, m_edit->Height() / 2);
    QTest::mouseMove(m_edit, onButton);
    EXPECT_TRUE(m_edit->MouseOverButton());
    EXPECT_EQ(m_edit->cursor().shape(), Qt::ArrowCursor);
    // Moving to the text area has to undo both effects, or the arrow would stay over the text.
    QTest::mouseMove(m_edit, QPoint(10, 5));
    EXPECT_FALSE(m_edit->MouseOverButton());
    EXPECT_EQ(m_edit->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(ButtonEdit, AScaleChangeWidensTheButton)
{
    // Scales by 3 / 2, so 20 becomes 30, and the text margin has to follow or the text would run
    // under the button.
    m_edit->ChangeScale(3, 2);
    EXPECT_EQ(m_edit->ButtonWidth(), 30);
    EXPECT_EQ(m_edit->textMargins().right(), 30);
}

TEST(ButtonEditPictures, EachStripGivesFourFramesAtTheScale)
{
    for (const char *name : {"ZBXBUTTONEDIT_ZBSEARCH", "ZBXBUTTONEDIT_ZBCALENDAR"}) {
        SCOPED_TRACE(name);
        // One picture strip is cut into four frames of equal size: 24 by 16 at scale 1, and 36 by
        // 24 at 1.5.
        const std::vector<QImage> frames = LoadButtonEditPictures(QString::fromLatin1(name), 1.0);
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(frames.front().size(), QSize(24, 16));
        EXPECT_EQ(LoadButtonEditPictures(QString::fromLatin1(name), 1.5).front().size(), QSize(36, 24));
    }
    // An unknown name gives an empty list and no error, so callers have to check the size before
    // taking a frame.
    EXPECT_TRUE(LoadButtonEditPictures(QStringLiteral("NO_SUCH_STRIP"), 1.0).empty());
    // An image that cannot be loaded has no size, so this also proves that the resource is linked
    // in.
    EXPECT_EQ(QImage(QStringLiteral(":/SAMPLECLOCK")).size(), QSize(100, 100));
}
