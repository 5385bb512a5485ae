#pragma once

// The panels of a status bar: each a text shown at a width with an alignment. The
// collection tells its holder after every change, so that the bar shows it at once.

#include "Classes.h"
#include "StdCtrls.h"

#include <functional>

class TStatusPanel : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Alignment READ AlignmentValue WRITE SetAlignmentValue)

public:
    Q_INVOKABLE explicit TStatusPanel(TCollection *collection = nullptr);
    ~TStatusPanel() override;

    QString Text() const { return m_text; }
    void SetText(const QString &text);
    int Width() const { return m_width; }
    void SetWidth(int width);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    void Assign(const TPersistent *source) override;

protected:
    QString GetDisplayName() const override;

private:
    int AlignmentValue() const { return m_alignment; }
    void SetAlignmentValue(int value);

    QString m_text;
    int m_width = 50;
    TAlignment m_alignment = taLeftJustify;
};

class TStatusPanels : public TCollection
{
    Q_OBJECT

public:
    explicit TStatusPanels(QObject *parent = nullptr);

    TStatusPanel *Add() { return static_cast<TStatusPanel *>(TCollection::Add()); }
    TStatusPanel *Items(int index) const { return static_cast<TStatusPanel *>(TCollection::Items(index)); }
    TStatusPanel *operator[](int index) const { return Items(index); }

    // Told after changes: the panel that changed, nullptr when several or all did.
    std::function<void(TStatusPanel *panel)> OnUpdate;

protected:
    void Update(TCollectionItem *item) override;
};
