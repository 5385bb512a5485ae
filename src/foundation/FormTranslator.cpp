#include "FormTranslator.h"

#include "CDSTranslator.h"
#include "CDSTrxPropList.h"
#include "Fields.h"
#include "Format.h"
#include "TypInfo.h"

namespace {

const QString SelfName = QStringLiteral("Self");

bool IsAsciiDigits(QStringView text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

void AddDescendants(QObject *parent, const QObject *excluded, QList<QObject *> &components)
{
    for (QObject *child : parent->children()) {
        if (child == excluded)
            continue;
        components.append(child);
        AddDescendants(child, excluded, components);
    }
}

// A component window's components: what it owns, and what they own, depth first in the
// order they came; never the objects a widget makes for itself.
void AddOwnedComponents(const TComponentCore *owner, const QObject *excluded, QList<QObject *> &components)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        const TComponentCore *component = owner->Components(i);
        if (component->ComponentObject() == excluded)
            continue;
        components.append(component->ComponentObject());
        AddOwnedComponents(component, excluded, components);
    }
}

QString ClassNameOf(const QObject *component)
{
    return ClassName(component->metaObject());
}

// Whether a level's record for the text serves: the level's own record (whose source text
// is brought up to date when the level is the one being updated) or an ancestor's with the
// same text. A record revived here is kept only where no ancestor level serves the text.
bool CheckLevel(TCDSTranslator *level, bool ownLevel, const QObject *component, const QString &name,
                const QString &propertyName, const QString &text)
{
    TCDSTranslator *ancestor = level->InheritedTranslator();
    QString translation;
    if (!level->FindTranslation(name, propertyName, translation))
        return ancestor && CheckLevel(ancestor, false, component, name, propertyName, text);
    bool serves = true;
    if (level->OrigValueField()->AsString() != text) {
        if (ownLevel)
            level->SetRecordValues(tsDaVerificare, text, std::nullopt);
        else
            serves = false;
    }
    if (!ancestor || !CheckLevel(ancestor, false, component, name, propertyName, text))
        level->SetDeletedState(false, ClassNameOf(component));
    return serves;
}

// Runs the work and then saves the level's file, also when the work raises; the work's
// error is the one that passes on.
template <typename Work>
void ThenSave(TCDSTranslator &level, Work work)
{
    try {
        work();
    } catch (...) {
        try {
            SaveIntoRepository(level);
        } catch (const Exception &) {
            // The first error is the one the window reports.
        }
        throw;
    }
    SaveIntoRepository(level);
}

} // namespace

QString StripFormInstanceSuffix(const QString &name)
{
    const qsizetype underscore = name.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0 || !IsAsciiDigits(QStringView(name).mid(underscore + 1)))
        return name;
    return name.left(underscore);
}

TFormTranslator::TFormTranslator(QObject *owner)
    : TComponent(nullptr)
{
    // The owner may be a plain Qt window rather than a component: ownership is then the
    // QObject parent.
    if (TComponentCore *component = ComponentOf(owner))
        component->InsertComponent(this);
    else
        setParent(owner);
}

TFormTranslator::~TFormTranslator() = default;

int TFormTranslator::AddForm(QObject *form, const QString &formName)
{
    if (CurrentLanguage() == BaseLanguage() || RepositoryPath().isEmpty())
        return -1;
    const QString name = StripFormInstanceSuffix(formName);
    CheckRepositoryName(name);
    m_form = form;
    int level = IndexOfForm(name);
    if (level < 0) {
        const QString fileName = ResolveRepositoryPath(RepositoryPath() + LanguageCode(TranslateLang())
                                                       + QStringLiteral("/Forms/") + name + QStringLiteral(".xml"));
        TCDSTranslator *translator = CreateTranslator(fileName, TranslateLang());
        if (!translator)
            throw EMultiLanguageException(
                Format(QStringLiteral("Translation Error! No translation file for the window %s."), {name}));
        InsertComponent(translator);
        m_formList.push_back({name, translator});
        level = int(m_formList.size()) - 1;
    }
    if (UpdateMode())
        UpdateFiles(level);
    return level;
}

void TFormTranslator::UpdateFiles(int inheritedLevel)
{
    if (inheritedLevel < 0 || inheritedLevel >= int(m_formList.size()))
        return;
    // The ancestor levels are read while a level is brought in step.
    for (int level = 0; level < int(m_formList.size()); ++level)
        LinkLevel(level);
    for (int level = inheritedLevel; level < int(m_formList.size()); ++level) {
        TCDSTranslator &translator = *m_formList[std::size_t(level)].Translator;
        ThenSave(translator, [&] {
            translator.MarkAllDeleted();
            ProcessForm(&translator, pmUpdate);
        });
    }
}

void TFormTranslator::DoFormTranslation()
{
    if (!IsTranslationActive() || m_formList.empty())
        return;
    for (int level = 0; level < int(m_formList.size()); ++level)
        LinkLevel(level);
    TCDSTranslator &last = *m_formList.back().Translator;
    ThenSave(last, [&] { ProcessForm(&last, pmApply); });
}

bool TFormTranslator::GotoComponent(const QObject *activeComponent, int &formIndex)
{
    if (!activeComponent)
        return false;
    for (int level = int(m_formList.size()) - 1; level >= 0; --level) {
        TCDSTranslator &translator = *m_formList[std::size_t(level)].Translator;
        if (!translator.Active())
            translator.OpenCDS();
        if (translator.Locate(QStringLiteral("ComponentName"), activeComponent->objectName(), {})) {
            formIndex = level;
            return true;
        }
    }
    return false;
}

QList<QObject *> TFormTranslator::FormComponents(QObject *form) const
{
    QList<QObject *> components;
    if (const TComponentCore *owner = ComponentOf(form))
        AddOwnedComponents(owner, this, components);
    else
        AddDescendants(form, this, components);
    return components;
}

int TFormTranslator::IndexOfForm(const QString &name) const
{
    for (std::size_t i = 0; i < m_formList.size(); ++i) {
        if (m_formList[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Links a level to the one before it and opens its file when closed (a missing file
// starts empty).
void TFormTranslator::LinkLevel(int level)
{
    TCDSTranslator &translator = *m_formList[std::size_t(level)].Translator;
    translator.SetInheritedTranslator(level > 0 ? m_formList[std::size_t(level) - 1].Translator : nullptr);
    if (!translator.Active())
        translator.OpenCDS();
}

void TFormTranslator::ProcessForm(TCDSTranslator *level, TProcessMode mode)
{
    QObject *form = m_form ? m_form.data() : parent();
    if (!form)
        return;
    ProcessComponent(level, form, SelfName, mode);
    for (QObject *component : FormComponents(form)) {
        // A component without a name has no record to find or to add.
        if (!component->objectName().isEmpty())
            ProcessComponent(level, component, component->objectName(), mode);
    }
}

void TFormTranslator::ProcessComponent(TCDSTranslator *level, QObject *component, const QString &name,
                                       TProcessMode mode)
{
    TCDSTrxPropList *propList = TrxPropList();
    if (!propList)
        return;
    if (!propList->Active())
        propList->OpenCDS();
    // The list stands on each row while its property is read or written: the property
    // access takes the row's translation kind from it.
    for (propList->First(); !propList->Eof(); propList->Next()) {
        const TClass rowClass = propList->RegisteredClass(propList->FieldComponentClassName()->AsString());
        const QString propertyName = propList->FieldPropertyName()->AsString();
        if (!TCDSTrxPropList::IsInstanceOf(component, rowClass)
            || !IsPublishedProp(component->metaObject(), propertyName))
            continue;
        QString text;
        if (!level->GetPropertyText(component, propertyName, text) || text.isEmpty())
            continue;
        if (mode == pmUpdate)
            UpdateRecord(level, component, name, propertyName, text);
        else
            ApplyTranslation(level, component, name, propertyName);
    }
}

void TFormTranslator::UpdateRecord(TCDSTranslator *level, const QObject *component, const QString &name,
                                   const QString &propertyName, const QString &text)
{
    if (!CheckLevel(level, true, component, name, propertyName, text) && !name.isEmpty())
        level->AppendProperty(name, propertyName, text, ClassNameOf(component));
}

void TFormTranslator::ApplyTranslation(TCDSTranslator *level, QObject *component, const QString &name,
                                       const QString &propertyName)
{
    // The most derived record decides, even when its translation is still empty.
    for (TCDSTranslator *translator = level; translator; translator = translator->InheritedTranslator()) {
        QString translation;
        if (!translator->FindTranslation(name, propertyName, translation))
            continue;
        if (!translation.isEmpty())
            translator->SetPropertyText(component, propertyName, translation);
        return;
    }
}
