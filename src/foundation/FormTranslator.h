#pragma once

// The translator of one window or data module. A window is designed in the base language;
// for any other interface language its captions, hints, labels and other texts come from
// translation files, one per level of the window's class hierarchy (the base window first).
// The translator applies the stored translations to the window's components and, in update
// mode, keeps each level's file in step with the texts the window shows, so that every text
// is recorded at the first level that shows it.
//
// A window is a QObject whose objectName is its name. A component window's components are
// those it owns (and those they own); a plain QObject window's are its QObject descendants. Which properties are translated is the property list (TrxPropList); reading
// and writing them is the level files' business (TCDSTranslator::GetPropertyText and
// SetPropertyText), so a subclass supplies the file class through CreateTranslator.

#include "Classes.h"
#include "ZBMultiLanguage.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

class TCDSTranslator;

// The window name without the suffix "_" and digits that the platform gives a further
// instance of a window ("fmTest_1" is "fmTest"), so that every instance shares the files
// of the first. Any other name is answered unchanged.
QString StripFormInstanceSuffix(const QString &name);

class TFormTranslator : public TComponent
{
    Q_OBJECT

public:
    // One level of the window: its name there and its translation file.
    struct TFormLevel
    {
        QString Name;
        TCDSTranslator *Translator = nullptr;
    };
    using TFormList = std::vector<TFormLevel>;

    // The translator belongs to the window it translates and is freed with it.
    explicit TFormTranslator(QObject *owner);
    ~TFormTranslator() override;

    // Registers the level that the window has just read under that name and answers its
    // index; in update mode the level's file, and those of the levels after it, are brought
    // in step with the window. -1, and nothing done, while no translation is active.
    int AddForm(QObject *form, const QString &formName);
    // Brings the files of the levels from inheritedLevel to the last in step with the window.
    void UpdateFiles(int inheritedLevel);
    // Shows the stored translations: each text from the most derived level that records it.
    void DoFormTranslation();
    // The most derived level whose file records the component.
    bool GotoComponent(const QObject *activeComponent, int &formIndex);

    const TFormList &GetFormList() const { return m_formList; }
    TAppLanguage TranslateLang() const { return CurrentLanguage(); }

protected:
    // A new, not yet opened translation file on that file, owned by this translator.
    virtual TCDSTranslator *CreateTranslator(const QString &fileName, TAppLanguage language) = 0;
    // The window's components in processing order, depth first, without this translator and
    // all it owns: a component window's owned components in the order they came (never the
    // inner objects of Qt's widgets), a plain window's QObject descendants in child order.
    virtual QList<QObject *> FormComponents(QObject *form) const;

private:
    enum TProcessMode { pmUpdate, pmApply };

    int IndexOfForm(const QString &name) const;
    void LinkLevel(int level);
    void ProcessForm(TCDSTranslator *level, TProcessMode mode);
    void ProcessComponent(TCDSTranslator *level, QObject *component, const QString &name, TProcessMode mode);
    void UpdateRecord(TCDSTranslator *level, const QObject *component, const QString &name,
                      const QString &propertyName, const QString &text);
    void ApplyTranslation(TCDSTranslator *level, QObject *component, const QString &name,
                          const QString &propertyName);

    QPointer<QObject> m_form;
    TFormList m_formList;
};
