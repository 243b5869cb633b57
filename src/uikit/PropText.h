#pragma once
// The text kinds of property: names with a maximum length, lyrics whose line breaks show as a
// visible mark, and byte strings shown as hexadecimal pairs, one kind of which must form one
// system-exclusive message. They have no range, take every typed character and ignore the
// nudge keys. Lengths count characters (the text is UTF-8 inside); a text longer than the
// maximum is rejected, never cut.
// Thread: user-interface thread; values owned by whoever holds them.
#include <array>
#include <memory>

#include "platform/base/CString.h"
#include "uikit/Property.h"

class CPropText : public CProperty
{
public:
    CPropText(const char* pszText, UINT nMaxLength) : m_strText(pszText), m_nMaxLength(nMaxLength) {}
    const CString& Get() const { return m_strText; }
    void Set(const char* pszText) { m_strText = pszText; }
    UINT GetMaxLength() const { return m_nMaxLength; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL IsNumeric() const override { return FALSE; }
    BOOL IsText() const override { return TRUE; }
    void GetValue(VARIANT& var) const override;
    // Refuses text longer than the maximum, as Parse does.
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

protected:
    CString m_strText;
    UINT m_nMaxLength;
};

// A lyric: its line breaks are line feeds inside and show as the pilcrow U+00B6, unless the
// interface is Japanese without Shift-JIS for both the interface and the text editors.
class CPropLyric : public CPropText
{
public:
    CPropLyric(const char* pszText, UINT nMaxLength) : CPropText(pszText, nMaxLength) {}

    std::unique_ptr<CProperty> Clone() const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // The marks become line feeds again; a Japanese interface without Shift-JIS also drops
    // the spaces the cell editor typed between syllables.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
};

// Up to 255 bytes, shown as hexadecimal pairs separated by spaces.
class CPropHexText : public CProperty
{
public:
    static constexpr int kMaxBytes = 255;

    // pBytes null fills nCount zeros.
    CPropHexText(int nCount, const BYTE* pBytes);
    int GetCount() const { return m_nCount; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL IsNumeric() const override { return FALSE; }
    BOOL IsText() const override { return TRUE; }
    void GetValue(VARIANT& var) const override;
    // Parses the text; returns the parse's result (a rejected text leaves the bytes).
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Tokens between white space, each of hexadecimal digits (more than two keep the low
    // byte); a token with any other character rejects the whole text. Bytes past the 255th
    // are ignored.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

    virtual BYTE* GetBytes() { return m_bytes.data(); }
    // pBytes null sets nCount zeros; nCount is limited to 0..255.
    virtual void SetBytes(const BYTE* pBytes, int nCount);
    // Asked after each byte Parse reads: pBytes[nCount] is that byte, nCount the bytes before
    // it. The check may put bytes in front (raising nCount, never past 254); 0 rejects the text.
    virtual BOOL CheckByte(BYTE* pBytes, int& nCount);
    // Clears the checking state before a parse.
    virtual void ResetCheck() {}
    // Asked once all bytes are read; may append a byte (nCount stays within 255). 0 rejects.
    virtual BOOL CheckEnd(BYTE* pBytes, int& nCount);

private:
    int m_nCount = 0;
    std::array<BYTE, kMaxBytes> m_bytes{};
};

// Hexadecimal bytes that form one system-exclusive message: an F0 is put in front and an F7
// after when the text leaves them out, and more than one of either rejects the text.
class CPropSysx : public CPropHexText
{
public:
    CPropSysx(int nCount, const BYTE* pBytes) : CPropHexText(nCount, pBytes) {}
    // Strict: data bytes must lie below 0x80.
    void SetStrict(BOOL bStrict) { m_bStrict = bStrict; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL CheckByte(BYTE* pBytes, int& nCount) override;
    void ResetCheck() override;
    BOOL CheckEnd(BYTE* pBytes, int& nCount) override;

private:
    BOOL m_bStrict = FALSE;
    int m_nF0Count = 0;
    int m_nF7Count = 0;
};
