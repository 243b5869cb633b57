#pragma once
// The framework's exception base. Exceptions of the platform layer are thrown by pointer, as the
// framework does (`throw new CFileException(...)`), and the handler that catches one owns it and
// ends with Delete():
//     catch (CFileException* e) { bOk = FALSE; e->Delete(); }
// A handler for CException* catches every kind. An exception that nobody catches is leaked,
// exactly like one thrown by the framework.
// Thread: an exception object belongs to the thread that caught it.
#include "platform/base/Types.h"

class CException
{
public:
    virtual ~CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Destroys the exception; the handler that caught it calls this once it is done with it.
    void Delete() { delete this; }

    // Copies the message into lpszError, cut at a character boundary to at most nMaxError - 1
    // bytes and zero-terminated; *pnHelpContext, when given, becomes 0. Returns FALSE, with an
    // empty text, when the exception has no message (as the base has none).
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

protected:
    CException() = default;
    // The copy that GetErrorMessage overrides make: pszMessage into the caller's buffer as
    // described there. Returns TRUE.
    static BOOL CopyErrorMessage(const char* pszMessage, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext);
};

// Thrown where an operation needs a service that this system does not offer.
class CNotSupportedException : public CException
{
public:
    CNotSupportedException() = default;
};

[[noreturn]] void AfxThrowNotSupportedException();

// Thrown when a system resource (a window class, a drawing object) cannot be made.
class CResourceException : public CException
{
public:
    CResourceException() = default;
};

[[noreturn]] void AfxThrowResourceException();
