/*
 * Looks up the display name of a wave format tag in a small constant table.
 */
#include "platform/audioengine/AudFormatTags.h"

#include <algorithm>
#include <iterator>

namespace {

struct CFormatTag
{
    WORD nTag;
    const char* pszName;
};

// The registered tags a wave file commonly carries, in tag order.
constexpr CFormatTag kFormatTags[] = {
    {0x0001, "PCM"},
    {0x0002, "Microsoft ADPCM"},
    {0x0003, "IEEE Float"},
    {0x0006, "A-Law"},
    {0x0007, "u-Law"},
    {0x0011, "IMA ADPCM"},
    {0x0022, "DSP Group TrueSpeech(TM)"},
    {0x0031, "GSM 6.10"},
    {0x0040, "G.721 ADPCM"},
    {0x0050, "MPEG Layer-1/2"},
    {0x0055, "MPEG Layer-3"},
    {0x0160, "Windows Media Audio"},
    {0x0161, "Windows Media Audio"},
    {0xFFFE, "Extensible"},
};

} // namespace

const char* AudGetFormatTagName(WORD nTag)
{
    // A linear search for an exact match, so the lookup does not depend on the table's order:
    // 0x0055 gives "MPEG Layer-3", 0x0008 gives null. The name is a string literal, which the
    // caller must not free.
    const auto* pFound = std::find_if(std::begin(kFormatTags), std::end(kFormatTags),
                                      [nTag](const CFormatTag& tag) { return tag.nTag == nTag; });
    return pFound == std::end(kFormatTags) ? nullptr : pFound->pszName;
}
