/*
 * Shows a row of tool buttons, keeps them enabled as the dataset's state permits and runs the
 * operation of the one clicked. The data link calls UpdateButtons whenever it hears a change, and
 * a click passes through BtnClick into RunButton. The name table, the button and glyph arrays, the
 * visibility set and the enabled list are all indexed by TNavigateBtn, so a change to the enum's
 * order has to be made in the tables as well. ArrangeButtons divides the width anew after a resize
 * or a change of the visible set.
 */
#include "DBNavigator.h"

#include "ClientDataSet.h"
#include "Confirmation.h"
#include "DBActns.h"
#include "SVGIconImageList.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>

namespace {

constexpr int GlyphSize = 16;

struct TButtonInfo
{
    const char *IconName;
    const char *Hint;
};

// In the order of TNavigateBtn: the icon of the program's set and the hint.
constexpr TButtonInfo ButtonInfos[NavigateButtonCount] = {
    {"skip-previous-circle", "First record"},
    {"arrow-left-circle", "Prior record"},
    {"arrow-right-circle", "Next record"},
    {"skip-next-circle", "Last record"},
    {"plus-box", "Insert record"},
    {"file-remove", "Delete record"},
    {"file-check", "Edit record"},
    {"check", "Post edit"},
    {"cancel", "Cancel edit"},
    {"refresh", "Refresh data"},
    {"content-save", "Apply updates"},
    {"undo", "Cancel updates"},
};

} // namespace

QImage RenderSvgGlyph(const QByteArray &svgText, int size)
{
    QImage glyph(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing need not cover all of them.
    glyph.fill(Qt::transparent);
    QSvgRenderer renderer(svgText);
    // Text that is not a usable SVG gives a null image, which callers can test with isNull.
    if (!renderer.isValid())
        return QImage();
    QPainter painter(&glyph);
    renderer.render(&painter);
    return glyph;
}

// Follows the dataset: every change of its state, record or position enables the buttons
// again.
class TDBNavigator::TNavDataLink : public TDataLink
{
public:
    explicit TNavDataLink(TDBNavigator &navigator) : m_navigator(navigator) {}

protected:
    void ActiveChanged() override { m_navigator.UpdateButtons(); }
    void EditingChanged() override { m_navigator.UpdateButtons(); }
    void DataSetChanged() override { m_navigator.UpdateButtons(); }
    void DataSetScrolled(int distance) override
    {
        Q_UNUSED(distance);
        m_navigator.UpdateButtons();
    }

private:
    TDBNavigator &m_navigator;
};

TDBNavigator::TDBNavigator(TComponentCore *owner)
    : TControlOf<QWidget>(owner), m_dataLink(std::make_unique<TNavDataLink>(*this))
{
    m_visibleButtons.set();
    for (int i = 0; i < NavigateButtonCount; ++i) {
        const auto button = TNavigateBtn(i);
        auto *toolButton = new QToolButton(this);
        // Without focus of its own a button leaves the focus in the control being edited when it
        // is clicked.
        toolButton->setFocusPolicy(Qt::NoFocus);
        toolButton->setToolTip(QString::fromLatin1(ButtonInfos[i].Hint));
        toolButton->setIconSize(QSize(GlyphSize, GlyphSize));
        // The button's kind is captured by value, since the loop variable is gone when the click
        // comes.
        connect(toolButton, &QToolButton::clicked, this, [this, button] { BtnClick(button); });
        m_buttons[i] = toolButton;
        SetGlyphSvg(button, StandardGlyphSvg(button));
    }
    // Set after the loop because arranging the buttons uses every entry of m_buttons. A width of
    // 240 gives the twelve buttons 20 pixels apiece.
    SetBounds(0, 0, 240, 25);
    UpdateButtons();
}

TDBNavigator::~TDBNavigator()
{
    // The buttons it enables go with the widget.
    m_dataLink.reset();
}

TDataSource *TDBNavigator::DataSource() const
{
    // The link is gone once the destructor has reset it; a Notification arriving after that gets
    // null here and stops.
    return m_dataLink ? m_dataLink->DataSource() : nullptr;
}

void TDBNavigator::SetDataSource(TDataSource *source)
{
    m_dataLink->SetDataSource(source);
    if (source)
        source->FreeNotification(this);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet buttons)
{
    m_visibleButtons = buttons;
    ArrangeButtons();
}

void TDBNavigator::SetGlyph(TNavigateBtn button, const QImage &glyph)
{
    m_glyphs[button] = glyph;
    m_buttons[button]->setIcon(QIcon(QPixmap::fromImage(glyph)));
}

void TDBNavigator::SetGlyphSvg(TNavigateBtn button, const QByteArray &svg)
{
    // Glyph() answers this fixed rendering, while the button's icon is made from the SVG itself,
    // so their colours can differ.
    m_glyphs[button] = RenderSvgGlyph(svg, GlyphSize);
    m_buttons[button]->setIcon(SvgIcon(svg));
}

QImage TDBNavigator::StandardGlyph(TNavigateBtn button)
{
    return RenderSvgGlyph(StandardGlyphSvg(button), GlyphSize);
}

QByteArray TDBNavigator::StandardGlyphSvg(TNavigateBtn button)
{
    return IconSetSvg(QString::fromLatin1(ButtonInfos[button].IconName));
}

TDataSet *TDBNavigator::ActiveDataSet() const
{
    const TDataSource *source = DataSource();
    // A source whose state is inactive counts as having no dataset, which disables all the buttons
    // and makes a click skip the operation.
    return source && source->State() != dsInactive ? source->DataSet() : nullptr;
}

void TDBNavigator::UpdateButtons()
{
    // unique_ptr::reset clears the pointer before it deletes the link, so a callback from the
    // link's destructor would end here.
    if (!m_dataLink)
        return;
    const TDataSet *dataSet = ActiveDataSet();
    const bool active = dataSet != nullptr;
    const bool editing = m_dataLink->Editing();
    const bool canModify = active && dataSet->CanModify();
    // qobject_cast passes null through and gives null for other kinds of dataset, so pending is
    // false in both cases.
    const auto *client = qobject_cast<const TClientDataSet *>(dataSet);
    const bool pending = client && client->ChangeCount() > 0;
    // Entries stand in enum order, and active or canModify comes first so that a null dataset is
    // not dereferenced. For an open, modifiable, empty dataset that is not being edited, Insert,
    // Edit and Refresh are enabled, while Delete, Post and Cancel are not.
    const bool enabled[NavigateButtonCount] = {
        active && !dataSet->Bof(), active && !dataSet->Bof(), active && !dataSet->Eof(), active && !dataSet->Eof(),
        canModify,                 canModify && !dataSet->IsEmpty(), canModify && !editing, active && editing,
        active && editing,         active,                      active && pending,           active && pending,
    };
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[i]->setEnabled(enabled[i]);
}

void TDBNavigator::ArrangeButtons()
{
    const int count = int(m_visibleButtons.count());
    // Guards against division by zero when no button is visible. The division drops the remainder:
    // seven buttons in 240 pixels get 34 each and leave 2 free at the right.
    const int width = count > 0 ? Width() / count : 0;
    int left = 0;
    for (int i = 0; i < NavigateButtonCount; ++i) {
        QToolButton *button = m_buttons[i];
        button->setVisible(m_visibleButtons.test(size_t(i)));
        // A hidden button does not advance left, so the next visible one closes the gap.
        if (!m_visibleButtons.test(size_t(i)))
            continue;
        button->setGeometry(left, 0, width, Height());
        left += width;
    }
}

void TDBNavigator::Resize()
{
    TControlOf<QWidget>::Resize();
    ArrangeButtons();
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // Without an active dataset BeforeAction and the operation are skipped, yet OnClick below
    // still fires.
    if (TDataSet *dataSet = ActiveDataSet()) {
        if (BeforeAction)
            BeforeAction(this, button);
        RunButton(button, *dataSet);
    }
    if (OnClick)
        OnClick(this, button);
}

void TDBNavigator::RunButton(TNavigateBtn button, TDataSet &dataSet)
{
    auto *client = qobject_cast<TClientDataSet *>(&dataSet);
    switch (button) {
    case nbFirst: dataSet.First(); break;
    case nbPrior: dataSet.Prior(); break;
    case nbNext: dataSet.Next(); break;
    case nbLast: dataSet.Last(); break;
    case nbInsert: dataSet.Insert(); break;
    case nbDelete:
        // The question is asked only while confirmation is on; a refusal leaves the record and
        // still lets OnClick fire afterwards.
        if (!m_confirmDelete || AskConfirmation(SDeleteRecordQuestion()))
            dataSet.Delete();
        break;
    case nbEdit: dataSet.Edit(); break;
    case nbPost: dataSet.Post(); break;
    case nbCancel: dataSet.Cancel(); break;
    case nbRefresh: dataSet.Refresh(); break;
    case nbApplyUpdates:
        // Reached by a direct BtnClick too, whatever the button's enabled state, so a dataset of
        // another kind has to be passed over here.
        if (client)
            client->ApplyUpdates(-1);
        break;
    case nbCancelUpdates:
        if (client)
            client->CancelUpdates();
        break;
    }
}

void TDBNavigator::Notification(TComponentCore *component, TOperation operation)
{
    TControlOf<QWidget>::Notification(component, operation);
    // DataSource() is tested before the comparison, which also keeps a link already reset from
    // being used in the next line.
    if (operation == opRemove && component && DataSource() && component->ComponentObject() == DataSource())
        m_dataLink->SetDataSource(nullptr);
}
