#include "uikit/TipFileReader.h"

CTipFileReader::~CTipFileReader()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

bool CTipFileReader::Open(const std::string& strPath)
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = std::fopen(strPath.c_str(), "rb");
    return m_pFile != nullptr;
}

long CTipFileReader::Tell() const
{
    return m_pFile ? std::ftell(m_pFile) : -1;
}

bool CTipFileReader::Seek(long nOffset)
{
    if (!m_pFile || nOffset < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0 || std::ftell(m_pFile) < nOffset)
        return false;
    return std::fseek(m_pFile, nOffset, SEEK_SET) == 0;
}

int CTipFileReader::Next()
{
    int ch = std::fgetc(m_pFile);
    if (ch != EOF)
        return ch;
    // Two wraps in one tip means the file has no tip to finish.
    if (++m_nWraps > 2 || std::fseek(m_pFile, 0, SEEK_SET) != 0) {
        m_bSeekFailed = m_nWraps <= 2;
        return EOF;
    }
    return std::fgetc(m_pFile);
}

int CTipFileReader::Peek()
{
    const int ch = Next();
    if (ch != EOF)
        std::ungetc(ch, m_pFile);
    return ch;
}

namespace {

bool IsLineBreak(int ch)
{
    return ch == '\n' || ch == '\r';
}

} // namespace

bool CTipFileReader::ReadNext(std::string& strTip)
{
    strTip.clear();
    if (!m_pFile)
        return false;
    m_nWraps = 0;
    m_bSeekFailed = false;
    int ch = 0;
    while ((ch = Next()) != EOF && ch != '>') {
    }
    bool bSkipBreaks = false;  // after "\n" or "\p"
    bool bAfterMarker = true;  // the one line break right after ">" is skipped
    while ((ch = Next()) != EOF) {
        if (IsLineBreak(ch)) {
            // "\r\n" is one line break.
            if (ch == '\r' && Peek() == '\n')
                Next();
            if (bAfterMarker)
                bAfterMarker = false;
            else if (!bSkipBreaks)
                strTip += ' ';
            continue;
        }
        bAfterMarker = false;
        bSkipBreaks = false;
        // Met again only when an open last tip wrapped to the start: the first tip's text follows.
        if (ch == '>') {
            bAfterMarker = true;
            continue;
        }
        if (ch == '<') {
            if (IsLineBreak(Peek()))
                break;
            continue;
        }
        if (ch == '\\') {
            const int nEscape = Peek();
            if (nEscape == 'n' || nEscape == 'p') {
                Next();
                strTip += nEscape == 'n' ? "\n" : "\n\n";
                bSkipBreaks = true;
                continue;
            }
        }
        strTip += static_cast<char>(ch);
    }
    while (!strTip.empty() && strTip.back() == ' ')
        strTip.pop_back();
    return !m_bSeekFailed;
}
