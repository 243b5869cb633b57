#pragma once
// The stored form of a variant in the framework's archive, and a file over a COM stream so that
// such archives can be written into and read from the streams of presets and pages.
// The form, kept stable because saved presets hold it: the variant type as a WORD, then the value
// in that type's archive form: VT_EMPTY nothing; VT_I2 and VT_BOOL a SHORT; VT_I4 and VT_ERROR a
// LONG; VT_R4 a float; VT_R8 a double; VT_BSTR the archive's string form (CArchive.h) of the text
// in the ANSI code page. Other types cannot be stored.
// Thread: one thread at a time, as the archive.
#include "platform/base/CFile.h"

class CArchive;
struct IStream;
struct VARIANT;

// Storing a type outside the form throws CArchiveException* (badSchema); so does loading one,
// with var left unchanged. A loaded VT_BSTR is the caller's to clear; var is overwritten, not
// cleared first.
CArchive& operator<<(CArchive& ar, const VARIANT& var);
CArchive& operator>>(CArchive& ar, VARIANT& var);

// The file's bytes are the stream's, from and at its current position. A failing stream call
// throws CFileException* (genericException, or badSeek for a seek). Holds a reference to the
// stream while it lives.
class COleStreamFile : public CFile
{
public:
    explicit COleStreamFile(IStream* pStream);
    ~COleStreamFile() override;

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

private:
    IStream* m_pStream;
};
