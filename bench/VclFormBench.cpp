// Times the control library, workload "form-2000": a form of 2,000 controls (20 panels
// aligned to the top, each with 9 controls aligned to the left and 90 anchored to both
// sides) made through the form factory and resized 100 times; then an idle update over
// 500 actions of one list. The baselines are the same widgets made and placed by hand with
// plain Qt, and the same 500 update handlers called in a loop.

#include "BenchTiming.h"

#include "ActnList.h"
#include "Forms.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// With the panels themselves this makes 20 * (1 + 9 + 90) = 2,000 controls.
constexpr int PanelCount = 20;
constexpr int AlignedPerPanel = 9;
constexpr int AnchoredPerPanel = 90;
constexpr int PanelHeight = 30;
constexpr int AlignedWidth = 10;
constexpr int Resizes = 100;
constexpr int ActionCount = 500;
constexpr int Rounds = 3;
// The resizing switches between these two. Both forms start at the first size, so only the very
// first call of the first round asks for the size already set; the 100 calls of a round end on the
// second size.
constexpr std::array<QSize, 2> Sizes = {QSize(1000, 800), QSize(1200, 900)};

class TBenchForm : public TForm
{
public:
    explicit TBenchForm(TComponentCore *owner) : TForm(owner)
    {
        // The size the children are laid out for: 1,000 wide, the same width that
        // TPlainForm::Place subtracts when it stretches the anchored ones.
        SetBounds(0, 0, Sizes[0].width(), Sizes[0].height());
        for (int p = 0; p < PanelCount; ++p) {
            auto *panel = Make(this, 0, 0, 100, PanelHeight);
            panel->SetAlign(alTop);
            for (int i = 0; i < AlignedPerPanel; ++i)
                Make(panel, 0, 0, AlignedWidth, 10)->SetAlign(alLeft);
            for (int i = 0; i < AnchoredPerPanel; ++i)
                Make(panel, 100 + i, 2, 800, 20)->SetAnchors(akLeft | akTop | akRight);
        }
        // Comes last, when all the controls are in place.
        ReadState(QStringLiteral("fmBench"));
    }

private:
    // The form is the owner of every control, also of those whose parent is a panel. The parent is
    // set before the bounds.
    TWinControl *Make(QWidget *parent, int left, int top, int width, int height)
    {
        auto *control = new TWinControl(this);
        control->SetParent(parent);
        control->SetBounds(left, top, width, height);
        return control;
    }
};

// The same widgets placed by hand: what Qt alone costs.
struct TPlainForm
{
    // Owns all the widgets: panels and children are made with a Qt parent and go with the form, so
    // the two lists below hold plain pointers.
    std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
    std::vector<QWidget *> Panels;
    std::vector<std::vector<QWidget *>> Children;

    TPlainForm()
    {
        for (int p = 0; p < PanelCount; ++p) {
            auto *panel = new QWidget(Form.get());
            Panels.push_back(panel);
            Children.emplace_back();
            // Place relies on this order: the first 9 children of a panel are the aligned ones,
            // the other 90 the anchored ones.
            for (int i = 0; i < AlignedPerPanel + AnchoredPerPanel; ++i)
                Children.back().push_back(new QWidget(panel));
        }
        Place(Sizes[0]);
    }

    // Works out by hand where the form's controls should end up. At 1,200 wide, panel 3 lies at y
    // 90 over the full width, its aligned child 2 at x 20, and its anchored children grow from 800
    // to 800 + 1200 - 1000 = 1,000.
    void Place(const QSize &size)
    {
        Form->setGeometry(0, 0, size.width(), size.height());
        for (int p = 0; p < PanelCount; ++p) {
            Panels[std::size_t(p)]->setGeometry(0, p * PanelHeight, size.width(), PanelHeight);
            const auto &children = Children[std::size_t(p)];
            for (int i = 0; i < AlignedPerPanel; ++i)
                children[std::size_t(i)]->setGeometry(i * AlignedWidth, 0, AlignedWidth, PanelHeight);
            for (int i = 0; i < AnchoredPerPanel; ++i)
                children[std::size_t(AlignedPerPanel + i)]->setGeometry(100 + i, 2, 800 + size.width() - 1000, 20);
        }
    }
};

void FormBench()
{
    std::unique_ptr<TBenchForm> form;
    const double created = BestOfRounds(Rounds, [&form] {
        // The old form is destroyed before the new one is made, so two never exist at once. From
        // the second round on this destruction is part of the time, as it is in the baseline. The
        // last form stays for the resizing.
        form.reset();
        form.reset(CreateForm<TBenchForm>(nullptr));
    });
    std::unique_ptr<TPlainForm> plain;
    const double plainCreated = BestOfRounds(Rounds, [&plain] {
        plain.reset();
        plain = std::make_unique<TPlainForm>();
    });
    ReportAgainstBaseline("form-2000: make the form (plain Qt baseline)", created, plainCreated);

    const double resized = BestOfRounds(Rounds, [&form] {
        for (int i = 0; i < Resizes; ++i) {
            const QSize size = Sizes[std::size_t(i % 2)];
            form->SetBounds(0, 0, size.width(), size.height());
        }
    });
    const double plainResized = BestOfRounds(Rounds, [&plain] {
        for (int i = 0; i < Resizes; ++i)
            plain->Place(Sizes[std::size_t(i % 2)]);
    });
    ReportAgainstBaseline("form-2000: resize 100 times (placed by hand)", resized, plainResized);
}

void IdleUpdateBench()
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    auto *list = new TActionList(form.get());
    int updates = 0;
    std::vector<TNotifyEvent> handlers;
    for (int i = 0; i < ActionCount; ++i) {
        auto *action = new TAction(form.get());
        action->SetActionList(list);
        // Each third update disables its action. As 500 is not a multiple of 3, an action updated
        // once per pass meets another remainder each time: the first sees counts 1, 501 and 1,001,
        // so it is enabled, disabled and enabled again.
        action->OnUpdate = [action, &updates](QObject *) { action->SetEnabled(++updates % 3 != 0); };
        handlers.push_back(action->OnUpdate);
    }
    form->Show();
    constexpr int Passes = 100;
    const double updated = BestOfRounds(Rounds, [] {
        for (int i = 0; i < Passes; ++i)
            Application->UpdateActions();
    });
    const double called = BestOfRounds(Rounds, [&handlers, &list] {
        for (int i = 0; i < Passes; ++i) {
            // Calls copies of the same handlers, which change the same actions and the same
            // counter; the list passed as sender is not used by them.
            for (const TNotifyEvent &handler : handlers)
                handler(list);
        }
    });
    ReportAgainstBaseline("idle update of 500 actions x100 (handlers called)", updated, called);
    // Counts both loops; the direct calls alone make 3 * 100 * 500 = 150,000.
    std::printf("(%d updates)\n", updates);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is made, which picks its platform plugin then; it
    // replaces a value set from outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FormBench();
    IdleUpdateBench();
    return 0;
}
