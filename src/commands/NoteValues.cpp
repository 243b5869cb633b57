/*
 * Keeps a table that pairs each note value's divisor with a string id. Names are loaded from the
 * string table on each call, and indexes into the table are not checked here.
 */
#include "commands/NoteValues.h"

#include <cstring>
#include <string_view>

#include "commands/resources.h"
#include "foundation/ResString.h"
#include "platform/base/TextCase.h"

namespace {

struct CNoteValue
{
    int nDivisor;
    UINT nNameId;
};

// A triplet's divisor is 3/2 of the plain value's: a half note is 3840 / 2 = 1920 ticks, its
// triplet 3840 / 3 = 1280.
constexpr CNoteValue kNoteValues[] = {
    {1, IDS_NOTE_WHOLE},           {2, IDS_NOTE_HALF},
    {3, IDS_NOTE_HALF_TRIPLET},    {4, IDS_NOTE_QUARTER},
    {6, IDS_NOTE_QUARTER_TRIPLET}, {8, IDS_NOTE_EIGHTH},
    {12, IDS_NOTE_EIGHTH_TRIPLET}, {16, IDS_NOTE_SIXTEENTH},
    {24, IDS_NOTE_SIXTEENTH_TRIPLET}, {32, IDS_NOTE_THIRTY_SECOND},
    {48, IDS_NOTE_THIRTY_SECOND_TRIPLET},
};

std::string_view NameOf(int nIndex)
{
    const char* pszName = LoadResString(nullptr, kNoteValues[nIndex].nNameId);
    return pszName ? std::string_view(pszName) : std::string_view();
}

}  // namespace

int GetResolutionCount()
{
    return static_cast<int>(std::size(kNoteValues));
}

void GetResolutionName(int nIndex, char* pszBuffer, int nBufferSize)
{
    if (!pszBuffer || nBufferSize <= 0)
        return;
    const std::string_view name = NameOf(nIndex);
    // One byte is kept for the terminator, so a buffer of 80 holds at most 79 bytes of name.
    const size_t nLength = Utf8PrefixLength(name, static_cast<size_t>(nBufferSize - 1));
    std::memcpy(pszBuffer, name.data(), nLength);
    pszBuffer[nLength] = '\0';
}

int GetResolutionDivisor(int nIndex)
{
    return kNoteValues[nIndex].nDivisor;
}

int FindResolutionByName(const char* pszName)
{
    if (!pszName)
        return 0;
    for (int i = 0; i < GetResolutionCount(); ++i) {
        const std::string_view name = NameOf(i);
        // A name that failed to load is empty and is skipped, so an empty pszName cannot match it.
        if (!name.empty() && NamesEqualNoCase(name, pszName))
            return kNoteValues[i].nDivisor;
    }
    return 0;
}
