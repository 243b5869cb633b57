#pragma once
// The tokens of the panels' formula language, read from a zero-terminated UTF-8 text (panel
// texts are decoded from the ANSI code page where they are read). Identifiers start with a
// letter of any script or '_', so "Track3Хор" is one name; positions are counted in characters,
// as the property dialogs select the offending part of a text by them.
// Thread: any; a scanner has no shared state.
#include <string_view>

enum EExprTokenKind : int
{
    kTokenNone = 0,
    kTokenIdentifier,
    kTokenNumber,
    kTokenOperator,
};

// The operators, single characters by their own code and pairs as two-character codes.
constexpr int ExprOperatorCode(char c1, char c2 = 0)
{
    return static_cast<unsigned char>(c1) | static_cast<unsigned char>(c2) << 8;
}

struct ExprToken
{
    EExprTokenKind nKind = kTokenNone;
    int nValue = 0;               // a number's value
    int nOperator = 0;            // ExprOperatorCode of an operator
    std::string_view strText;     // an identifier's name, at most kMaxNameCharacters characters
};

class CExprScanner
{
public:
    // Characters of a name that go into one token; the rest of a longer run is a second token.
    static constexpr int kMaxNameCharacters = 47;

    explicit CExprScanner(const char* pszText);

    // The token at the current position without consuming it (kind none at the end of the
    // text or at a character that starts no token). Skips white space before it.
    const ExprToken& Look();
    // Consumes the token looked at, and the white space after it.
    void Consume();
    // Back to the start of the text, nothing looked at.
    void Restart();
    bool IsAtEnd();
    bool IsOperator(int nOperator) { return Look().nKind == kTokenOperator && Look().nOperator == nOperator; }

    // Offsets in characters from the start: the current position, and the end of the token
    // looked at (-1 when none is pending).
    int GetPosition() const;
    int GetTokenEnd() const;

private:
    void ScanToken();
    void ScanNumber();
    void SkipSpace(const char*& p) const;
    int CharactersUpTo(const char* p) const;

    const char* m_pStart;
    const char* m_pCurrent;
    const char* m_pTokenEnd = nullptr;   // end of the token looked at; null when none is pending
    bool m_bLooked = false;              // m_token holds the token at m_pCurrent
    ExprToken m_token;
    mutable const char* m_pCounted;   // the characters before it have been counted
    mutable int m_nCounted = 0;
};
