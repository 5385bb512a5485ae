// The two previews: the live form's states and captions, and the painted picture's edits.

#include "ZBVCLStylePreview.h"
#include "ZBVCLStylePreviewForm.h"

#include "ExtCtrls.h"
#include "Menus.h"
#include "PageControl.h"
#include "StdCtrls.h"
#include "ThemeSelectorFixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The order is fixed by position: four menus, the normal edit, the button's normal, hot, pressed
// and disabled captions, the required and read-only edits, the check box and three tabs. The
// closing line break leaves an empty last piece when the text is split.
const QString FifteenLines = QStringLiteral(
    "F\r\nE\r\nV\r\nH\r\nText\r\nRest\r\nHover\r\nDown\r\nOff\r\nMust\r\nFixed\r\nTick\r\nP1\r\nP2\r\nP3\r\n");

class PreviewFormTest : public ThemeSelectorTest
{
protected:
    void SetUp() override
    {
        ThemeSelectorTest::SetUp();
        m_host = std::make_unique<TPanel>();
        m_host->SetBounds(0, 0, 300, 190);
        m_form.reset(CreateForm<TZBVCLPreviewForm>(nullptr));
        m_form->SetParent(m_host.get());
        m_form->SetAlign(alClient);
        // The style is set before the host is shown, and FormShow is then called by hand with the
        // form as its sender.
        m_form->SetCustomStyle(QStringLiteral("Night One"));
        m_host->show();
        m_form->FormShow(m_form.get());
    }
    void TearDown() override
    {
        // The form goes before the host panel that is its parent.
        m_form.reset();
        m_host.reset();
        ThemeSelectorTest::TearDown();
    }

    std::unique_ptr<TPanel> m_host;
    std::unique_ptr<TZBVCLPreviewForm> m_form;
};

TEST_F(PreviewFormTest, NeverClosesOnItsOwn)
{
    // Close asks CloseQuery, which always refuses here, so the preview stays visible inside its
    // host.
    m_form->Close();
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_FALSE(m_form->CloseQuery());
}

TEST_F(PreviewFormTest, TheSampleButtonShowsTheCaptionOfItsState)
{
    TButton *button = m_form->FButtonNormal;
    EXPECT_EQ(button->Caption(), QStringLiteral("Normal"));
    // The enter event is made by hand, so the result does not depend on where the real mouse
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->Caption(), QStringLiteral("Hot"));
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->Caption(), QStringLiteral("Pressed"));
    QTest::mouseRelease(button, Qt::LeftButton);
    // The pointer is still over the button after the release, so the caption goes back to "Hot".
    // Only the leave event brings back "Normal".
    EXPECT_EQ(button->Caption(), QStringLiteral("Hot"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->Caption(), QStringLiteral("Normal"));
}

TEST_F(PreviewFormTest, FifteenCaptionLinesSetEveryTextAndFewerKeepTheRest)
{
    m_form->SetCaptions(FifteenLines);
    // The list follows the order of the lines. The hot and pressed captions are read from their
    // fields, because the button shows them only while it is in that state.
    const QStringList shown{m_form->FMenu1->Caption(),           m_form->FMenu2->Caption(),
                            m_form->FMenu3->Caption(),           m_form->FMenu4->Caption(),
                            m_form->FNormalTextEdit->Text(),     m_form->FButtonNormal->Caption(),
                            m_form->FButtonHotCaption,           m_form->FButtonPressedCaption,
                            m_form->FButtonDisabled->Caption(),  m_form->FRequiredTextEdit->Text(),
                            m_form->FReadOnlyTextEdit->Text(),   m_form->CheckBox->Caption(),
                            m_form->TabControl->TabBar()->tabText(0), m_form->TabControl->TabBar()->tabText(1),
                            m_form->TabControl->TabBar()->tabText(2)};
    EXPECT_EQ(shown, FifteenLines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    EXPECT_EQ(m_form->FButtonNormalCaption, QStringLiteral("Rest"));

    // Two lines replace the first two captions only. The others keep what the previous call set,
    // "V" for the third menu, and do not return to the defaults.
    m_form->SetCaptions(QStringLiteral("Archivio\r\nModifica"));
    EXPECT_EQ(m_form->FMenu1->Caption(), QStringLiteral("Archivio"));
    EXPECT_EQ(m_form->FMenu2->Caption(), QStringLiteral("Modifica"));
    EXPECT_EQ(m_form->FMenu3->Caption(), QStringLiteral("V"));
    EXPECT_EQ(m_form->CheckBox->Caption(), QStringLiteral("Tick"));
    EXPECT_EQ(m_form->TabControl->TabBar()->tabText(2), QStringLiteral("P3"));
}

TEST_F(PreviewFormTest, EveryWidgetCarriesThePreviewedStyle)
{
    // Pointers are compared below, so each widget must use this very style object and not just one
    // that looks the same.
    QStyle *style = TStyleManager::QtStyleOf(QStringLiteral("Night One"));
    // The search is recursive, so widgets nested inside other widgets are covered too.
    for (QWidget *widget : m_form->findChildren<QWidget *>())
        EXPECT_EQ(widget->style(), style) << widget->metaObject()->className();
    EXPECT_EQ(m_form->FNormalTextEdit->palette().color(QPalette::Base),
              TStyleManager::PaletteOf(TStylePaletteKind::Dark).color(QPalette::Base));
}

class PaintedPreviewTest : public ThemeSelectorTest
{
protected:
    TZBVclStylesPreview m_preview;

    QColor InsideEdit(const QImage &picture, int kind) const
    {
        // Three pixels in from the left is just past the 2-pixel border, so the sample shows the
        // fill and not the frame.
        const QRect edit = m_preview.EditRect(kind);
        return picture.pixelColor(edit.left() + 3, edit.center().y());
    }
};

TEST_F(PaintedPreviewTest, NothingIsPaintedWithoutAStyle)
{
    m_preview.SetBounds(0, 0, 300, 165);
    // The bounds are valid, so the null picture comes from the missing style alone.
    EXPECT_TRUE(m_preview.RenderPreview().isNull());
}

TEST_F(PaintedPreviewTest, TheRequiredEditShowsItsColourInsideItsBorderAndClDefaultHidesIt)
{
    m_preview.SetBounds(0, 0, 300, 165);
    m_preview.SetCustomStyle(QStringLiteral("Alpha Light"));
    // The first colour goes to edit 1 and the second to edit 2.
    m_preview.SetEditColors(clRed, clLime);
    QImage picture = m_preview.RenderPreview();
    ASSERT_EQ(picture.size(), QSize(300, 165));
    EXPECT_EQ(InsideEdit(picture, 1), QColor(Qt::red));
    // The VCL's clLime and Qt's green are the same full green, (0, 255, 0), although the names
    // differ.
    EXPECT_EQ(InsideEdit(picture, 2), QColor(Qt::green));
    // The 2-pixel border is the edit's own.
    const QRect required = m_preview.EditRect(1);
    EXPECT_NE(picture.pixelColor(required.left(), required.center().y()), QColor(Qt::red));

    m_preview.SetEditColors(clDefault, clLime);
    // The earlier picture is a finished image and does not follow the setters, so it has to be
    // rendered again.
    picture = m_preview.RenderPreview();
    EXPECT_NE(InsideEdit(picture, 1), QColor(Qt::red));
    // Two pixels left of the edit is the background. Finding the same colour inside shows that the
    // edit was not drawn at all, while its neighbour still is.
    EXPECT_EQ(InsideEdit(picture, 1), picture.pixelColor(required.left() - 2, required.center().y()));
    EXPECT_EQ(InsideEdit(picture, 2), QColor(Qt::green));
}

TEST_F(PaintedPreviewTest, CaptionsAndScaleFollowTheirSetters)
{
    EXPECT_EQ(m_preview.Captions(0), QStringLiteral("File"));
    EXPECT_EQ(m_preview.Captions(11), QStringLiteral("Check"));
    m_preview.SetCaptions(FifteenLines);
    EXPECT_EQ(m_preview.Captions(0), QStringLiteral("F"));
    EXPECT_EQ(m_preview.Captions(11), QStringLiteral("Tick"));
    // A shorter text replaces only the captions it has lines for, as on the live form: index 1
    // keeps the "E" of the previous call.
    m_preview.SetCaptions(QStringLiteral("Only"));
    EXPECT_EQ(m_preview.Captions(0), QStringLiteral("Only"));
    EXPECT_EQ(m_preview.Captions(1), QStringLiteral("E"));
    m_preview.SetBounds(0, 0, 300, 165);
    // Taken before scaling, as EditRect follows the scale. The factor is 3 / 2, so the width must
    // grow by half.
    const QRect before = m_preview.EditRect(0);
    m_preview.ChangeScale(3, 2);
    EXPECT_DOUBLE_EQ(m_preview.Scale(), 1.5);
    EXPECT_EQ(m_preview.EditRect(0).width(), before.width() * 3 / 2);
}

TEST_F(PaintedPreviewTest, PaintsEveryRegisteredStyleOnScreen)
{
    m_preview.SetBounds(0, 0, 300, 165);
    m_preview.SetCaption(QStringLiteral("Preview"));
    for (const QString &name : TStyleManager::StyleNames()) {
        m_preview.SetCustomStyle(name);
        // Grabbing sends the picture through the widget's own painting, where the other tests call
        // RenderPreview directly.
        const QImage shot = m_preview.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(300, 165)) << name.toStdString();
    }
}

} // namespace
