#pragma once

#include <QString>
#include <QByteArray>

#include <exception>
#include <memory>

// Base of every error the program raises. It carries a message, an optional help context
// and the error it replaced, and knows its own class name: the error box is titled after it.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message = QString(), int helpContext = 0);
    Exception(const Exception &other);
    Exception &operator=(const Exception &other);
    ~Exception() override;

    QString Message() const { return m_message; }
    void SetMessage(const QString &message);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int helpContext) { m_helpContext = helpContext; }

    // The error this one replaced, kept when a layer translates an error into its own family.
    const Exception *InnerException() const { return m_inner.get(); }
    void SetInnerException(const Exception &inner) { m_inner = inner.Clone(); }

    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    virtual std::shared_ptr<Exception> Clone() const { return std::make_shared<Exception>(*this); }
    // Throws a copy of this error with its dynamic type.
    [[noreturn]] virtual void Raise() const { throw *this; }

    const char *what() const noexcept override;

private:
    QString m_message;
    int m_helpContext = 0;
    std::shared_ptr<Exception> m_inner;
    mutable QByteArray m_what;
};

// Declares an error class with the constructors, class name, copy and re-raise of its base.
#define HV_DECLARE_EXCEPTION(Name, Base)                                                         \
    class Name : public Base                                                                     \
    {                                                                                            \
    public:                                                                                      \
        using Base::Base;                                                                        \
        QString ClassName() const override { return QStringLiteral(#Name); }                    \
        std::shared_ptr<Exception> Clone() const override { return std::make_shared<Name>(*this); } \
        [[noreturn]] void Raise() const override { throw *this; }                               \
    };

// The silent abort: handlers show nothing for it.
HV_DECLARE_EXCEPTION(EAbort, Exception)
HV_DECLARE_EXCEPTION(EConvertError, Exception)
HV_DECLARE_EXCEPTION(EListError, Exception)
HV_DECLARE_EXCEPTION(EStreamError, Exception)
HV_DECLARE_EXCEPTION(EFCreateError, EStreamError)
HV_DECLARE_EXCEPTION(EFOpenError, EStreamError)
HV_DECLARE_EXCEPTION(EFilerError, EStreamError)
HV_DECLARE_EXCEPTION(EReadError, EFilerError)
HV_DECLARE_EXCEPTION(EWriteError, EFilerError)
HV_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
HV_DECLARE_EXCEPTION(EInOutError, Exception)
HV_DECLARE_EXCEPTION(EOSError, Exception)
HV_DECLARE_EXCEPTION(EPropertyError, Exception)
HV_DECLARE_EXCEPTION(EDatabaseError, Exception)
HV_DECLARE_EXCEPTION(EVariantError, Exception)
HV_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
HV_DECLARE_EXCEPTION(EComponentError, Exception)
HV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
HV_DECLARE_EXCEPTION(EInvalidArgument, Exception)
HV_DECLARE_EXCEPTION(EAssertionFailed, Exception)
HV_DECLARE_EXCEPTION(ERegistryException, Exception)
HV_DECLARE_EXCEPTION(EIniFileException, Exception)

// Raises the silent abort.
[[noreturn]] void Abort();

// Raises EAssertionFailed with the message when the condition does not hold: the programming
// errors that the original reported through failed assertions.
void Assert(bool condition, const QString &message);
