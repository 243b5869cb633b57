#include "notation/NoteGlyphs.h"

namespace {

// SMuFL names in the comments; the octave clefs are SMuFL's own clef-with-8-below glyphs.
constexpr CNoteGlyph kNoteGlyphs[] = {
    {'q', U'\uE0A4'},   // noteheadBlack
    {'h', U'\uE0A3'},   // noteheadHalf
    {'w', U'\uE0A2'},   // noteheadWhole
    {'&', U'\uE050'},   // gClef
    {'O', U'\uE052'},   // gClef8vb
    {'B', U'\uE05C'},   // cClef
    {'?', U'\uE062'},   // fClef
    {'@', U'\uE064'},   // fClef8vb
    {'#', U'\uE262'},   // accidentalSharp
    {'b', U'\uE260'},   // accidentalFlat
    {'n', U'\uE261'},   // accidentalNatural
    {'!', U'\uE263'},   // accidentalDoubleSharp
    {'a', U'\uE264'},   // accidentalDoubleFlat
    {'c', U'\uE240'},   // flag8thUp
    {'e', U'\uE242'},   // flag16thUp
    {'j', U'\uE244'},   // flag32ndUp
    {'d', U'\uE241'},   // flag8thDown
    {'f', U'\uE243'},   // flag16thDown
    {'l', U'\uE245'},   // flag32ndDown
    {'u', U'\uE4E8'},   // rest32nd
    {'t', U'\uE4E7'},   // rest16th
    {'s', U'\uE4E6'},   // rest8th
    {'r', U'\uE4E5'},   // restQuarter
    {'0', U'\uE080'},   // timeSig0 .. timeSig9
    {'1', U'\uE081'},
    {'2', U'\uE082'},
    {'3', U'\uE083'},
    {'4', U'\uE084'},
    {'5', U'\uE085'},
    {'6', U'\uE086'},
    {'7', U'\uE087'},
    {'8', U'\uE088'},
    {'9', U'\uE089'},
    {'P', U'\uE650'},   // keyboardPedalPed
    {'*', U'\uE655'},   // keyboardPedalUp
};

}  // namespace

std::span<const CNoteGlyph> NoteGlyphTable()
{
    return kNoteGlyphs;
}

char32_t NoteGlyphCodePoint(char chSymbol)
{
    for (const CNoteGlyph& glyph : kNoteGlyphs) {
        if (glyph.chSymbol == chSymbol)
            return glyph.chCodePoint;
    }
    return 0;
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
