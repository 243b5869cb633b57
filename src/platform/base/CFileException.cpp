/*
 * Turns failures into exception objects, and those objects into readable sentences.
 * ErrnoToException reduces an errno value to a cause and the object keeps both, so GetErrorMessage
 * can choose its text by cause and consult the errno value where the cause alone is too coarse.
 * Throwers that already know the cause skip the mapping through the Afx functions. The objects are
 * created with new and thrown as pointers, so a handler has to catch the pointer type.
 */
#include "platform/base/CFileException.h"

#include <cerrno>
#include <string>

namespace {

// Lets a message stay a whole sentence when the thrower gave no file name.
std::string NameOrDefault(const CString& strFileName)
{
    return strFileName.IsEmpty() ? std::string("an unnamed file") : strFileName.str();
}

} // namespace

// A null name is replaced by an empty text first, because a string_view must not be built from a
// null pointer.
CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(std::string_view(lpszFileName ? lpszFileName : ""))
{
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    const std::string name = NameOrDefault(m_strFileName);
    std::string text;
    switch (m_cause) {
    case none: text = "No error occurred with " + name + "."; break;
    case fileNotFound: text = name + " could not be found."; break;
    case badPath: text = "The path of " + name + " is not valid."; break;
    case tooManyOpenFiles: text = name + " could not be opened: too many files are open."; break;
    case accessDenied:
        // The readers refuse pipes, devices and sockets with ENODEV (CFile::Open).
        text = m_lOsError == ENODEV ? name + " is not a regular file: pipes, devices and sockets are not opened."
                                    : "Access to " + name + " is denied.";
        break;
    case invalidFile: text = name + " is not open."; break;
    case removeCurrentDir: text = name + " is the current folder and cannot be removed."; break;
    case directoryFull: text = name + " could not be created: the folder is full."; break;
    case badSeek: text = "Cannot move to that position in " + name + "."; break;
    case hardIO: text = "A device error occurred while accessing " + name + "."; break;
    case sharingViolation: text = name + " is in use by another program."; break;
    case lockViolation: text = "A locked region of " + name + " could not be accessed."; break;
    case diskFull: text = "The disk is full: " + name + " could not be written."; break;
    case endOfFile: text = "Attempt to read past the end of " + name + "."; break;
    // Takes genericException and also numbers outside the enum, which m_cause can hold because it
    // is a public int.
    default: text = "An unexpected error occurred while accessing " + name + "."; break;
    }
    return CopyErrorMessage(text.c_str(), lpszError, nMaxError, pnHelpContext);
}

// Several errno values share one cause: EROFS and EEXIST both give accessDenied, and only
// m_lOsError still tells them apart. removeCurrentDir, directoryFull and endOfFile never come out
// of here, so a thrower has to name them itself.
int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENODEV:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOLCK:
    case EDEADLK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
    }
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    throw new CFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(std::string_view(lpszArchiveName ? lpszArchiveName : ""))
{
}

// The causes are numbered separately from those of CFileException: endOfFile is 3 here and 14
// there, so a cause must not be carried from one class to the other.
BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    const std::string name = NameOrDefault(m_strFileName);
    std::string text;
    switch (m_cause) {
    case none: text = "No error occurred with " + name + "."; break;
    case readOnly: text = "Attempt to write to " + name + " while it is being read."; break;
    case endOfFile: text = "Unexpected end of " + name + "."; break;
    case writeOnly: text = "Attempt to read from " + name + " while it is being written."; break;
    case badIndex: text = name + " has an invalid format."; break;
    case badClass: text = name + " holds an object of an unexpected kind."; break;
    case badSchema: text = name + " holds an object of an unsupported version."; break;
    default: text = "An unexpected error occurred while reading or writing " + name + "."; break;
    }
    return CopyErrorMessage(text.c_str(), lpszError, nMaxError, pnHelpContext);
}

// Takes the cause as given, so it can be paired with an errno value that maps elsewhere: CMemFile
// throws diskFull with ENOMEM, which ErrnoToException would turn into genericException.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
