/*
 * Feeds the same bytes to the extended and the fixed reader, each with its own cursor, and checks
 * after each pattern that the cursor moved. Extended patterns are also written out and read again
 * through RewritesTheSame, while fixed ones are only read, rescaled to 960.
 */
#include "commands/tests/GrooveFileFuzzInput.h"

#include <string>

#include "commands/GroovePattern.h"

namespace {

bool SameSteps(const GroovePattern& a, const GroovePattern& b)
{
    if (a.steps.size() != b.steps.size())
        return false;
    for (size_t i = 0; i < a.steps.size(); ++i) {
        if (a.steps[i].nInterval != b.steps[i].nInterval || a.steps[i].nDuration != b.steps[i].nDuration ||
            a.steps[i].nVelocity != b.steps[i].nVelocity)
            return false;
    }
    return true;
}

// An extended pattern written again reads back with the same steps, name and description.
bool RewritesTheSame(GroovePattern& pattern)
{
    std::string bytes;
    if (!WriteExtendedGroove(bytes, pattern))
        return true;   // a value the format cannot hold: refused, which is allowed
    CGrooveCursor cursor{bytes};
    auto pAgain = ReadExtendedGroove(cursor, 0);
    // Left() must be 0 because the buffer holds this one pattern: leftover bytes would mean that
    // writer and reader disagree on its length.
    return pAgain && cursor.Left() == 0 && SameSteps(pattern, *pAgain) && pAgain->strName == pattern.strName &&
           pAgain->strDescription == pattern.strDescription;
}

} // namespace

bool RunGrooveFileFuzzInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
    CGrooveCursor extended{bytes};
    int nVersion = 0;
    ReadGrooveFileHeader(extended, &nVersion);
    for (size_t nBefore = extended.nPosition; auto pPattern = ReadExtendedGroove(extended, 0);
         nBefore = extended.nPosition) {
        // Without progress the same pattern would come back forever, so this also keeps the loop
        // finite.
        if (extended.nPosition <= nBefore || !RewritesTheSame(*pPattern))
            return false;
    }
    CGrooveCursor fixed{bytes};
    for (size_t nBefore = 0; auto pPattern = ReadFixedRecordGroove(fixed, 960); nBefore = fixed.nPosition) {
        if (fixed.nPosition <= nBefore)
            return false;
    }
    return extended.nPosition <= nSize && fixed.nPosition <= nSize;
}
