/*
 * Cuts a file's bytes into lines or 255-byte pieces for the readers, and gathers the writers' text
 * as ANSI bytes with CR LF ends until Commit writes them all at once.
 */
#include "instruments/DefinitionsText.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/CodePage.h"

namespace {

// fgets into a 256-byte buffer: 255 bytes and the terminator.
constexpr size_t kPieceBytes = 255;

}   // namespace

CDefinitionsText::CDefinitionsText(std::string_view bytes, EPieces pieces) : m_pieces(pieces)
{
    m_text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            m_text += bytes[i];
}

bool CDefinitionsText::NextLine(std::string_view& line)
{
    if (m_nPos >= m_text.size())
        return false;
    const std::string_view rest = std::string_view(m_text).substr(m_nPos);
    size_t nLength = rest.find('\n');
    // A line end counts only within the first 255 bytes. A line of 254 bytes takes its LF with it;
    // after one of exactly 255 the LF is left over and the next call returns an empty line.
    const bool bLineEnd = nLength != std::string_view::npos
        && (m_pieces == kWholeLines || nLength < kPieceBytes);
    if (!bLineEnd)
        nLength = m_pieces == kWholeLines ? rest.size() : std::min(rest.size(), kPieceBytes);
    line = rest.substr(0, nLength);
    m_nPos += nLength + (bLineEnd ? 1 : 0);
    return true;
}

void CDefinitionsWriter::Write(std::string_view utf8)
{
    const std::string ansi = Utf8ToAnsi(utf8);
    for (char ch : ansi) {
        if (ch == '\n')
            m_bytes += '\r';
        m_bytes += ch;
    }
}

void CDefinitionsWriter::Line(std::string_view utf8)
{
    Write(utf8);
    Write("\n");
}

BOOL CDefinitionsWriter::Commit(const char* pszPath) const
{
    return WriteFileAtomically(pszPath, m_bytes) ? 1 : 0;
}
