/*
 * Pairs two strings as Qt properties, so they can be read and written by name through the
 * meta-object system; the setters store the text without a signal, so nobody is told of a change.
 */
#pragma once

// The state captions of a toggle switch.

#include "Classes.h"

class TToggleSwitchStateCaptions : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString CaptionOn READ CaptionOn WRITE SetCaptionOn)
    Q_PROPERTY(QString CaptionOff READ CaptionOff WRITE SetCaptionOff)

public:
    explicit TToggleSwitchStateCaptions(QObject *parent = nullptr) : TPersistent(parent) {}

    QString CaptionOn() const { return m_captionOn; }
    void SetCaptionOn(const QString &caption) { m_captionOn = caption; }
    QString CaptionOff() const { return m_captionOff; }
    void SetCaptionOff(const QString &caption) { m_captionOff = caption; }

private:
    QString m_captionOn = QStringLiteral("On");
    QString m_captionOff = QStringLiteral("Off");
};
