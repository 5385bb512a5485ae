/*
 * Turns objects into stream bytes and notifications into log entries. TLogNotifier owns its
 * notifier and writes to TTestItem::Log(), so notifications and hook calls appear in one sequence.
 */
#include "ObjectFixtures.h"

#include "Streams.h"

#include <QMetaEnum>

QByteArray Written(TVorantStreamFormat format, TPersistent *object)
{
    TMemoryStream stream;
    VorantWriteObject(&stream, format, object);
    return stream.Bytes();
}

TLogNotifier::TLogNotifier(TClass objectClass) : m_notifier(new TVorantObjectNotifier(objectClass))
{
    m_notifier->OnNotify = [](TVorantObject *, TVorantObjectNotification notification) {
        const QString name = QString::fromLatin1(QMetaEnum::fromType<TVorantObjectNotification>().valueToKey(notification));
        // Drops the key's first two characters and lowers the rest: "xxAbc" would log
        // "notify:abc".
        TTestItem::Log().append(QStringLiteral("notify:") + name.mid(2).toLower());
    };
}

TLogNotifier::~TLogNotifier()
{
    delete m_notifier;
}
