/*
 * Implements the message handling, copying and throwing helpers of the exception base.
 */
#include "Exceptions.h"

Exception::Exception(const QString &message, int helpContext)
    : m_message(message), m_helpContext(helpContext)
{
}

// The copy shares the inner error and leaves m_what empty, to be built on demand.
Exception::Exception(const Exception &other)
    : std::exception(other), m_message(other.m_message), m_helpContext(other.m_helpContext),
      m_inner(other.m_inner)
{
}

Exception &Exception::operator=(const Exception &other)
{
    m_message = other.m_message;
    m_helpContext = other.m_helpContext;
    m_inner = other.m_inner;
    m_what.clear();
    return *this;
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &message)
{
    m_message = message;
    m_what.clear();
}

// Encodes the message as UTF-8 on first use and keeps it, so the pointer outlives the call;
// SetMessage and assignment invalidate it.
const char *Exception::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = m_message.toUtf8();
    return m_what.constData();
}

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

void Assert(bool condition, const QString &message)
{
    if (!condition)
        throw EAssertionFailed(message.isEmpty() ? QStringLiteral("Assertion failed") : message);
}
