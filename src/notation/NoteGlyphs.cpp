#include "notation/NoteGlyphs.h"

namespace {

// Unicode names in the comments. The octave-lower clefs are the font's clefs with the 8 below.
// No character: Unicode's flags are combining marks that only take shape on a stem character
// and it has no downward flag at all, so flags are drawn with lines; the time-signature digits
// are drawn in a bold text font.
constexpr CNoteGlyph kNoteGlyphs[] = {
    {'q', U'\U0001D158', 1},   // notehead black
    {'h', U'\U0001D157', 1},   // void notehead
    {'w', U'\U0001D15D', 1},   // whole note
    {'&', U'\U0001D11E', 2},   // G clef
    {'O', U'\U0001D120', 2},   // G clef ottava bassa
    {'B', U'\U0001D121', 4},   // C clef
    {'?', U'\U0001D122', 6},   // F clef
    {'@', U'\U0001D124', 6},   // F clef ottava bassa
    {'#', U'\u266F', 1},       // music sharp sign
    {'b', U'\u266D', 1},       // music flat sign
    {'n', U'\u266E', 1},       // music natural sign
    {'!', U'\U0001D12A', 1},   // double sharp
    {'a', U'\U0001D12B', 1},   // double flat
    {'c', 0, 0},                // eighth flag, stem up: no character
    {'e', 0, 0},                // sixteenth flag, stem up: no character
    {'j', 0, 0},                // thirty-second flag, stem up: no character
    {'d', 0, 0},                // eighth flag, stem down: no character
    {'f', 0, 0},                // sixteenth flag, stem down: no character
    {'l', 0, 0},                // thirty-second flag, stem down: no character
    {'u', U'\U0001D140', 4},   // thirty-second rest
    {'t', U'\U0001D13F', 4},   // sixteenth rest
    {'s', U'\U0001D13E', 4},   // eighth rest
    {'r', U'\U0001D13D', 4},   // quarter rest
    {'0', 0, 0},                // time-signature digits: no character
    {'1', 0, 0},
    {'2', 0, 0},
    {'3', 0, 0},
    {'4', 0, 0},
    {'5', 0, 0},
    {'6', 0, 0},
    {'7', 0, 0},
    {'8', 0, 0},
    {'9', 0, 0},
    {'P', U'\U0001D1AE', 0},   // pedal mark
    {'*', U'\U0001D1AF', 0},   // pedal up mark
};

}  // namespace

std::span<const CNoteGlyph> NoteGlyphTable()
{
    return kNoteGlyphs;
}

const CNoteGlyph* FindNoteGlyph(char chSymbol)
{
    for (const CNoteGlyph& glyph : kNoteGlyphs) {
        if (glyph.chSymbol == chSymbol)
            return &glyph;
    }
    return nullptr;
}

char32_t NoteGlyphCodePoint(char chSymbol)
{
    const CNoteGlyph* pGlyph = FindNoteGlyph(chSymbol);
    return pGlyph ? pGlyph->chCodePoint : 0;
}

CNoteShape NoteShapeForLength(int nLength)
{
    switch (nLength) {
    case 1: return {'q', false, 3};
    case 2: return {'q', false, 2};
    case 3: return {'q', true, 2};
    case 4: return {'q', false, 1};
    case 6: return {'q', true, 1};
    case 8: return {'q', false, 0};
    case 12: return {'q', true, 0};
    case 16: return {'h', false, 0};
    case 24: return {'h', true, 0};
    case 32: return {'w', false, -1};
    case 48: return {'w', true, -1};
    default: return {0, false, -1};
    }
}

CRestShape RestShapeForLength(int nLength)
{
    switch (nLength) {
    case 1: return {'u', CRestShape::kNoBlock, false};
    case 2: return {'t', CRestShape::kNoBlock, false};
    case 3: return {'t', CRestShape::kNoBlock, true};
    case 4: return {'s', CRestShape::kNoBlock, false};
    case 6: return {'s', CRestShape::kNoBlock, true};
    case 8: return {'r', CRestShape::kNoBlock, false};
    case 12: return {'r', CRestShape::kNoBlock, true};
    case 16: return {0, CRestShape::kHalfBlock, false};
    case 24: return {0, CRestShape::kHalfBlock, true};
    case 32: return {0, CRestShape::kWholeBlock, false};
    case 48: return {0, CRestShape::kWholeBlock, true};
    default: return {0, CRestShape::kNoBlock, false};
    }
}
