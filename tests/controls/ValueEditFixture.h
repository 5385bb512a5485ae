#pragma once

// What the currency and button edit tests share: an Italian-locale window with a second
// edit to leave the tested one for, the interface in English, the path macros' unit
// started, the error boxes taken down as texts and the file dialogs answered; and the date
// and time popups found and let go.

#include "ControlsFixture.h"

#include "FileDialogs.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"

#include "FormTestSupport.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

// The visible popup of that class, nullptr when none is open.
template <typename Popup>
Popup *OpenPopup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<Popup *>(widget); popup && popup->isVisible())
            return popup;
    return nullptr;
}

// Frees the popups that closed and runs what their closing posted.
inline void SettlePopups()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class ValueEditTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        InitializeZBWin32();
        m_locale = std::make_unique<TFormatSettingsScope>(QLocale(QStringLiteral("it_IT")));
        Application->SetErrorBoxExecutor([this](const QString &, const QString &text) { errors.append(text); });
        SetFileDialogExecutor([this](const TFileDialogRequest &request) {
            fileAsked = request;
            return fileAnswer;
        });
        m_form.reset(CreateForm<TForm>(nullptr));
        m_form->SetBounds(50, 50, 300, 120);
        m_other = new TEdit(m_form.get());
        m_other->SetParent(m_form.get());
    }
    void TearDown() override
    {
        m_form.reset();
        SettlePopups();
        SetFileDialogExecutor({});
        Application->SetErrorBoxExecutor({});
        m_locale.reset();
        FinalizeZBWin32();
        FinalizeMultiLanguage();
        ControlsTest::TearDown();
    }

    // Shows the window, active, with the focus on the other edit.
    void Show()
    {
        ASSERT_TRUE(ShowActive(*m_form));
        m_other->SetFocus();
    }
    // Shows the window and enters the control from the other edit.
    void ShowAndEnter(TControl &control)
    {
        Show();
        control.SetFocus();
        ASSERT_TRUE(control.Focused());
    }
    // Places a control of the window where the tests expect it.
    template <typename Control>
    Control *Add(Control *control)
    {
        control->SetParent(m_form.get());
        control->SetBounds(10, 40, 150, 21);
        return control;
    }

    std::unique_ptr<TFormatSettingsScope> m_locale;
    std::unique_ptr<TForm> m_form;
    TEdit *m_other = nullptr;
    QStringList errors;
    std::optional<TFileDialogRequest> fileAsked;
    TFileDialogAnswer fileAnswer;
};
