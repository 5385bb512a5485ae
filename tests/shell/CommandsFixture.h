#pragma once

// The main window's commands over a copy of the demo: the progress window, the log viewer
// and the user guide generator the program makes, and a command run as a click runs it.

#include "MainWindowFixture.h"

#include "ActnList.h"
#include "DVorantHelpFunzioniEnt.h"
#include "ExceptionGuard.h"
#include "FLogResult.h"
#include "FProgressForm.h"
#include "FormTestSupport.h"
#include "Generators.h"
#include "HVWorkbench7.h"
#include "Metadata.h"
#include "StdCtrls.h"
#include "ZBXButtons.h"

#include <QRegularExpression>

#include <memory>

class CommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        GeneratorsInitialize();
        MetadataInitialize();
        Progress.reset(CreateForm<TfmProgressForm>(nullptr));
        fmProgressForm = Progress.get();
        Viewer.reset(CreateForm<TfmLogResult>(nullptr));
        fmLogResult = Viewer.get();
        Guide = std::make_unique<TdmVorantHelpFunzioni>();
        dmVorantHelpFunzioni = Guide.get();
    }
    void TearDown() override
    {
        dmVorantHelpFunzioni = nullptr;
        Guide.reset();
        Viewer.reset();
        Progress.reset();
        MetadataFinalize();
        GeneratorsFinalize();
        MainWindowTest::TearDown();
    }

    // Runs the command as a click does: an error goes to the error box, an abort nowhere.
    void Run(const char *name) { Guarded([this, name] { Window->Action(QLatin1String(name))->Execute(); }); }

    // Answers the next log viewer, keeping what it showed.
    void ReadNextLog(QString *defaultDir, QStringList *lines, QStringList *order = nullptr)
    {
        AnswerNextModalForm([=](TCustomForm &form) {
            if (auto *box = dynamic_cast<TMessageForm *>(&form)) {
                ADD_FAILURE() << "a message instead of the log: " << box->MessageLabel()->text().toStdString();
                box->SetModalResult(mrCancel);
                return;
            }
            auto &viewer = dynamic_cast<TfmLogResult &>(form);
            if (defaultDir)
                *defaultDir = viewer.DefaultDir;
            if (lines)
                *lines = viewer.LogResult->Text().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
            if (order)
                order->append(QStringLiteral("log"));
            viewer.btEsci->Click();
        });
    }

    std::unique_ptr<TfmProgressForm> Progress;
    std::unique_ptr<TfmLogResult> Viewer;
    std::unique_ptr<TdmVorantHelpFunzioni> Guide;
};

