#include "fileio/PlayListFile.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/base/CodePage.h"

namespace {

// The longest path the system takes, with room for the blanks and the two numbers behind it; a
// longer line names no song and is damage (list boxes would spend seconds laying it out).
constexpr size_t kLongestLine = PATH_MAX + 64;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The decimal number at the start of text (an optional sign, then digits; none reads as 0),
// held within the range of an int.
long long LeadingNumber(std::string_view text)
{
    size_t i = 0;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        bNegative = text[i++] == '-';
    long long nValue = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        nValue = nValue * 10 + (text[i] - '0');
        if (nValue > INT_MAX)
            nValue = static_cast<long long>(INT_MAX) + 1;
    }
    return bNegative ? -nValue : nValue;
}

// Whether a path names a folder by its spelling: its last part is empty, "." or "..".
bool NamesAFolder(std::string_view path)
{
    const size_t nSeparator = path.find_last_of("/\\");
    const std::string_view last = nSeparator == std::string_view::npos ? path : path.substr(nSeparator + 1);
    return last.empty() || last == "." || last == "..";
}

// One line's song; false when the line names none.
bool ParseLine(std::string_view line, CPlayListSong& song)
{
    line = Trimmed(line);
    const size_t nLastDot = line.rfind('.');
    if (nLastDot == std::string_view::npos)
        return false;
    size_t nPathEnd = nLastDot;
    while (nPathEnd < line.size() && !IsBlank(line[nPathEnd]))
        ++nPathEnd;
    const std::string_view path = line.substr(0, nPathEnd);
    if (path.empty() || NamesAFolder(path))
        return false;
    const long long nDelay = LeadingNumber(Trimmed(line.substr(nPathEnd)));
    song.strPath = AnsiToUtf8(path).c_str();
    song.nDelayMode = nDelay == 0 ? CPlayListSong::kNoDelay
                      : nDelay < 0 ? CPlayListSong::kWaitForKey
                                   : CPlayListSong::kWaitSeconds;
    song.nDelaySeconds = nDelay > 0 ? static_cast<int>(std::min<long long>(nDelay, INT_MAX)) : 0;
    return true;
}

} // namespace

void CPlayListReader::Read(std::string_view bytes)
{
    while (!bytes.empty() && !m_bFull) {
        const size_t nEnd = bytes.find_first_of("\r\n");
        const std::string_view part = bytes.substr(0, nEnd);
        // A line past the longest a song's can be is damage: its bytes are not kept.
        if (!m_bLineTooLong && m_line.size() + part.size() <= kLongestLine)
            m_line.append(part);
        else
            m_bLineTooLong = true;
        if (nEnd == std::string_view::npos)
            return;
        EndLine();
        bytes.remove_prefix(nEnd + 1);
    }
}

void CPlayListReader::Finish()
{
    if (!m_bFull)
        EndLine();
}

void CPlayListReader::EndLine()
{
    CPlayListSong song;
    if (!m_bLineTooLong && ParseLine(m_line, song)) {
        if (m_songs.size() < kMostPlayListSongs)
            m_songs.push_back(song);
        else
            m_bFull = true;
    }
    m_line.clear();
    m_bLineTooLong = false;
}

std::vector<CPlayListSong> ReadPlayList(std::string_view bytes)
{
    CPlayListReader reader;
    reader.Read(bytes);
    reader.Finish();
    return std::move(reader.GetSongs());
}

std::string WritePlayList(const std::vector<CPlayListSong>& songs)
{
    std::string bytes;
    for (const CPlayListSong& song : songs) {
        const int nDelay = song.nDelayMode == CPlayListSong::kWaitForKey    ? -1
                           : song.nDelayMode == CPlayListSong::kWaitSeconds ? song.nDelaySeconds
                                                                            : 0;
        bytes += Utf8ToAnsi(song.strPath.str());
        bytes += ' ' + std::to_string(nDelay) + " 0\r\n";
    }
    return bytes;
}
