/*
 * Tells failure from success in a status vector and joins the client library's message lines into
 * one text.
 */
#include "FirebirdStatus.h"

// A warning leaves the second entry zero and so is no failure.
bool FirebirdFailed(const ISC_STATUS *Status)
{
    return Status[0] == 1 && Status[1] != 0;
}

QString FirebirdStatusMessage(const ISC_STATUS *Status, const QString &Separator)
{
    QString message;
    char line[1024];
    const ISC_STATUS *next = Status;
    // Each call moves next past the line it has read and answers 0 after the last.
    while (fb_interpret(line, sizeof line, &next) > 0) {
        if (!message.isEmpty())
            message += Separator;
        message += QString::fromUtf8(line);
    }
    return message;
}
