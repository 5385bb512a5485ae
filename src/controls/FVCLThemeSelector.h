#pragma once

// The theme chooser: every registered style as a small preview under a button with its
// name, light styles in the left column area and dark ones in the right. The user clicks a
// style's button and confirms with Apply; the caller applies and stores the style.

#include "Forms.h"
#include "ZBXTypes.h"

#include <vector>

class TAction;
class TActionList;
class TDmActionResources;
class TFlowPanel;
class TScrollBox;
class TZBXBitBtn;
class TZBXButton;
class TZBXPanel;

class TVCLThemeSelectorForm : public TForm
{
    Q_OBJECT

public:
    // Three rows and four columns.
    explicit TVCLThemeSelectorForm(TComponentCore *AOwner);
    // Looks up every registered style's theme attributes first: a style without them raises
    // the lookup's error and no window is made.
    TVCLThemeSelectorForm(TComponentCore *AOwner, bool AExcludeWindows, int AMaxRows, int AMaxColumns);

    // The style chosen in the window, and the one active when it opened.
    QString StyleName() const { return FStyleName; }
    QString PreviousStyleName() const { return FPreviousStyleName; }

    // The room one preview takes with its margins, the rows all styles need (an excluded
    // "Windows" counted), and the height that shows the rows wanted without scrolling.
    static int CellWidth();
    static int CellHeight();
    int StyleCount() const { return int(m_styles.size()); }
    int LightCount() const { return m_lightCount; }
    int DarkCount() const { return m_darkCount; }
    int Rows() const;
    int WantedHeight() const;
    // Sizes the window for a monitor's work area: without scroll bars when every row fits,
    // else with the columns that fit.
    void SizeForMonitor(const QRect &monitor);
    // The buttons of the styles shown, in the sorted order of their names.
    const std::vector<TZBXButton *> &StyleButtons() const { return m_styleButtons; }
    TZBXButton *StyleButton(const QString &styleName) const;

    QString FPreviousStyleName;
    QString FStyleName;
    bool FExcludeWindows = false;
    int FMaxRows = 3;
    int FMaxColumns = 4;
    TDmActionResources *DmActionResources = nullptr;

    TZBXPanel *TopPanel = nullptr;
    TZBXPanel *LightPanel = nullptr;
    TZBXPanel *DarkPanel = nullptr;
    TScrollBox *LeftScrollBox = nullptr;
    TFlowPanel *LeftFlowPanel = nullptr;
    TScrollBox *RightScrollBox = nullptr;
    TFlowPanel *RightFlowPanel = nullptr;
    TZBXPanel *paButtons = nullptr;
    TZBXPanel *StyleLabel = nullptr;
    TZBXPanel *paRight = nullptr;
    TZBXBitBtn *btApply = nullptr;
    TZBXBitBtn *btCancel = nullptr;
    TActionList *ActionListAppereance = nullptr;
    TAction *acApplyStyle = nullptr;
    TAction *acCancel = nullptr;

    void Loaded() override;
    void FormCreate(QObject *Sender);
    void FormResize(QObject *Sender);
    // The handler of every style button.
    void SelectionClick(QObject *Sender);

protected:
    // A wheel notch over either column scrolls both.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TStyleEntry
    {
        QString Name;
        TZBThemeAttribute Attributes;
    };

    void CollectStyles();
    void BuildTop();
    void BuildButtonBar();
    void BuildColumns();
    // An action of the window's list that closes it with the result.
    TAction *MakeAction(const char *name, const char *caption, const char *hint, const char *imageName,
                        TModalResult result);
    void BuildPreviews();
    void AddPreview(const TStyleEntry &style, bool systemStyleActive);
    void UpdateStyleLabel();
    void ShowVerticalScrollBars(bool visible);
    void ScrollBoth(int delta, bool horizontal);

    std::vector<TStyleEntry> m_styles;
    std::vector<TZBXButton *> m_styleButtons;
    int m_lightCount = 0;
    int m_darkCount = 0;
};

// Shows the chooser (the hourglass while it is built) and answers true when it closes with
// Apply; StyleName then receives the chosen style.
bool SelectVCLTheme(QString &StyleName, bool ExcludeWindows, int MaxColumns, int MaxRows);
