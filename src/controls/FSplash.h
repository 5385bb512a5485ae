#pragma once

// The borderless window shown while a dictionary folder opens: the program's picture, its
// title, its version and a line asking to wait. Its stored texts are translated like those
// of any other window.

#include "AppInfo.h"
#include "FTrxBase.h"

#include <functional>

class TBevel;
class TImage;
class TZBXPanel;

// Where the splash takes the program's title and version. The control library knows no
// dictionary code, so the shell points these at the title the main window records and at
// the version start-up reads; unset, the application's title and the build-time version.
using TSplashTitleHook = std::function<QString()>;
using TSplashVersionHook = std::function<TVersionInfo()>;
// Each answers the hook it replaces; an empty hook restores the default.
TSplashTitleHook SetSplashTitleHook(TSplashTitleHook hook);
TSplashVersionHook SetSplashVersionHook(TSplashVersionHook hook);
QString SplashTitle();
TVersionInfo SplashVersion();

class TSplashForm : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TSplashForm(TComponentCore *owner);

    TZBXPanel *Panel1 = nullptr;
    TBevel *Bevel1 = nullptr;
    TImage *Image = nullptr;
    TZBXPanel *paTitle = nullptr;
    TZBXPanel *paVersion = nullptr;
    TZBXPanel *ZBXPanel1 = nullptr;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);

private:
    TZBXPanel *MakeLinePanel(const char *name, int top, const QString &caption);

    // The stored or translated version line, kept apart from the caption it formats so
    // that every show formats it afresh.
    QString m_versionFormat;
};
