/*
 * Stores a variant in an archive as a type word followed by its value, loads it back, and presents
 * a COM stream as a CFile so that an archive can run over it. The two operators mirror each other
 * case by case, so a type added to one needs the same width and order in the other. COleStreamFile
 * keeps no position or buffer of its own: calls go straight to the stream, and a failed HRESULT
 * becomes a CFileException.
 */
#include "platform/base/VariantArchive.h"

#include "platform/base/CArchive.h"
#include "platform/base/CFileException.h"
#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "platform/base/Variant.h"

CArchive& operator<<(CArchive& ar, const VARIANT& var)
{
    // The type word is written inside each case, not once before the switch, so that an
    // unsupported type throws before the archive has taken a byte of it.
    switch (var.vt) {
    case VT_EMPTY:
        ar << static_cast<WORD>(var.vt);
        break;
    case VT_I2:
    case VT_BOOL:
        ar << static_cast<WORD>(var.vt) << static_cast<SHORT>(var.vt == VT_I2 ? var.iVal : var.boolVal);
        break;
    case VT_I4:
    case VT_ERROR:
        ar << static_cast<WORD>(var.vt) << static_cast<LONG>(var.vt == VT_I4 ? var.lVal : var.scode);
        break;
    case VT_R4:
        ar << static_cast<WORD>(var.vt) << var.fltVal;
        break;
    case VT_R8:
        ar << static_cast<WORD>(var.vt) << var.dblVal;
        break;
    case VT_BSTR:
        ar << static_cast<WORD>(var.vt) << CString(Utf8ToAnsi(Utf8FromVariant(var)).c_str());
        break;
    default:
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, VARIANT& var)
{
    WORD vt = 0;
    ar >> vt;
    // Loading goes into a local first, so an archive that ends early or holds an unknown type
    // throws with var untouched.
    VARIANT value;
    VariantInit(&value);
    value.vt = vt;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        ar >> value.iVal;
        break;
    case VT_BOOL:
        ar >> value.boolVal;
        break;
    case VT_I4:
        ar >> value.lVal;
        break;
    case VT_ERROR:
        ar >> value.scode;
        break;
    case VT_R4:
        ar >> value.fltVal;
        break;
    case VT_R8:
        ar >> value.dblVal;
        break;
    case VT_BSTR: {
        CString strAnsi;
        ar >> strAnsi;
        if (FAILED(InitVariantFromUtf8(&value, AnsiToUtf8(static_cast<LPCTSTR>(strAnsi)).c_str())))
            AfxThrowArchiveException(CArchiveException::genericException);
        break;
    }
    default:
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    // This copies the string pointer, and VARIANT has no destructor, so ownership passes to var
    // without a second allocation.
    var = value;
    return ar;
}

COleStreamFile::COleStreamFile(IStream* pStream) : m_pStream(pStream)
{
    m_pStream->AddRef();
}

COleStreamFile::~COleStreamFile()
{
    m_pStream->Release();
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount)
{
    ULONG nRead = 0;
    if (FAILED(m_pStream->Read(lpBuf, nCount, &nRead)))
        AfxThrowFileException(CFileException::genericException);
    return nRead;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount)
{
    ULONG nWritten = 0;
    // A short write counts as a failure, because the void return gives the caller no other way to
    // learn of it.
    if (FAILED(m_pStream->Write(lpBuf, nCount, &nWritten)) || nWritten != nCount)
        AfxThrowFileException(CFileException::genericException);
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER move;
    move.QuadPart = lOff;
    ULARGE_INTEGER pos;
    // nFrom goes through unmapped, which relies on CFile's begin, current and end having the
    // values of STREAM_SEEK_SET, STREAM_SEEK_CUR and STREAM_SEEK_END.
    if (FAILED(m_pStream->Seek(move, nFrom, &pos)))
        AfxThrowFileException(CFileException::badSeek);
    return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetPosition() const
{
    ULARGE_INTEGER pos;
    if (FAILED(m_pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &pos)))
        AfxThrowFileException(CFileException::badSeek);
    return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const
{
    STATSTG stat;
    // STATFLAG_NONAME keeps the stream from allocating its name, which would have to be freed
    // here.
    if (FAILED(m_pStream->Stat(&stat, STATFLAG_NONAME)))
        AfxThrowFileException(CFileException::genericException);
    return stat.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen)
{
    ULARGE_INTEGER size;
    size.QuadPart = dwNewLen;
    if (FAILED(m_pStream->SetSize(size)))
        AfxThrowFileException(CFileException::genericException);
}
