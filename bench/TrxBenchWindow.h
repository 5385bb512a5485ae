#pragma once

// A label without widgets for the window-translation benchmark: a caption and a hint.

#include <QObject>
#include <QString>

class TBenchLabel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Hint MEMBER Hint)

public:
    explicit TBenchLabel(QObject *parent = nullptr) : QObject(parent) {}
    QString Caption;
    QString Hint;
};
