#pragma once

// Sets the editor windows' tests up: English messages, a known application title, and
// the file, font and print dialogs answered by the test; and answers their questions.

#include "Dialogs.h"
#include "FileDialogs.h"
#include "FontDialogs.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "PrintDialogs.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "ZBMultiLanguage.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        m_title = Application->Title();
        Application->SetTitle(QStringLiteral("Workbench"));
        // A dialog a test did not expect refuses.
        SetFileDialogExecutor([this](const TFileDialogRequest &request) {
            FileRequests.push_back(request);
            TFileDialogAnswer answer;
            if (FileAnswers.empty())
                return answer;
            answer = FileAnswers.front();
            FileAnswers.erase(FileAnswers.begin());
            return answer;
        });
        SetPrintDialogExecutor([](TPrinter &) { return false; });
        SetFontDialogExecutor([](const TFontDialogRequest &) { return TFontDialogAnswer(); });
    }
    void TearDown() override
    {
        SetFileDialogExecutor({});
        SetPrintDialogExecutor({});
        SetFontDialogExecutor({});
        Printer().SetFileName(QString());
        Application->SetTitle(m_title);
        FinalizeMultiLanguage();
        EXPECT_EQ(PendingModalAnswers(), 0);
        EXPECT_TRUE(FileAnswers.empty());
    }

    // The next file dialog chooses the file (with the read-only tick as given).
    void ChooseFile(const QString &fileName, bool readOnly = false)
    {
        TFileDialogAnswer answer;
        answer.Accepted = true;
        answer.Files = QStringList{fileName};
        answer.SelectedFilter = 0;
        answer.ReadOnly = readOnly;
        FileAnswers.push_back(answer);
    }

    std::vector<TFileDialogRequest> FileRequests;
    std::vector<TFileDialogAnswer> FileAnswers;

private:
    QString m_title;
};

// Answers the next message box with the button, recording its texts (instruction and
// message, one after the other) when asked.
inline void AnswerBox(TMsgDlgBtn kind, QString *text = nullptr)
{
    AnswerNextModalForm([kind, text](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        if (text) {
            QTextDocument message;
            message.setHtml(box.MessageLabel()->text());
            *text = box.InstructionLabel()->Caption() + QLatin1Char('|') + message.toPlainText();
        }
        TButton *button = box.Button(kind);
        ASSERT_NE(button, nullptr);
        button->Click();
    });
}

// Drags the local files onto the widget and drops them there.
inline void DropFilesOn(QWidget &widget, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPointF point(widget.width() / 2.0, widget.height() / 2.0);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
}
