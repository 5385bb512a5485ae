#pragma once

// The base of every translated window of the shell. Each level of a window names the
// window with its own stored name, builds its components and ends with ReadState, which
// registers that level's translation file; the creation step registers the final name and
// shows the stored translations, before OnCreate. Every window but the main window follows
// the application's default font.

#include "Forms.h"

class TFormTranslatorVCL;

class TfmTrxBase : public TForm
{
    Q_OBJECT

public:
    explicit TfmTrxBase(TComponentCore *owner);

    // Made on first use, owned by the window.
    TFormTranslatorVCL *FormTranslator();

    // A limit above 0 bounds the window's size; 0 or less leaves that side free.
    int MinFormWidth() const { return m_minFormWidth; }
    int MinFormHeight() const { return m_minFormHeight; }
    int MaxFormWidth() const { return m_maxFormWidth; }
    int MaxFormHeight() const { return m_maxFormHeight; }
    void SetMinFormWidth(int value);
    void SetMinFormHeight(int value);
    void SetMaxFormWidth(int value);
    void SetMaxFormHeight(int value);

    void Loaded() override;

protected:
    // Names the window after the level, then registers the level's translation file.
    void ReadState(const QString &levelName) override;
    void Created() override;

private:
    void ApplySizeLimits();

    TFormTranslatorVCL *m_formTranslator = nullptr;
    int m_minFormWidth = 0;
    int m_minFormHeight = 0;
    int m_maxFormWidth = 0;
    int m_maxFormHeight = 0;
};
