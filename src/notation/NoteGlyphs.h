#pragma once
// The note font's symbols by the character codes the notation code draws with ('q' a filled
// note head, '&' a treble clef, '0'-'9' time-signature digits ...) and the characters of the
// music font that draws them: the Unicode musical symbols (U+1D100..U+1D1FF) and the ordinary
// sharp, flat and natural (U+266D..U+266F). Drawing and measuring go through this one table,
// so no character code reaches the font unmapped. Unicode has no stand-alone flag and no
// time-signature digit; those symbols carry no character and are drawn without the font.
// Thread: any; the table is constant.
#include <span>

struct CNoteGlyph
{
    char chSymbol;             // the notation code's character
    char32_t chCodePoint;      // its character in the font; 0 where the font has none
    // How many half staff-line gaps the font's baseline lies below the point the drawing
    // places the symbol at: the font draws every symbol as if standing on a staff's bottom
    // line, with heads and accidentals in the first space, while the drawing centres heads
    // and accidentals on their step, clefs on their line and rests on the middle line.
    int nBaselineHalfGaps;
};

// Every symbol the notation draws, in no particular order.
std::span<const CNoteGlyph> NoteGlyphTable();
// The font character of a symbol; 0 for a symbol the font lacks or a character that is no
// note-font symbol.
char32_t NoteGlyphCodePoint(char chSymbol);
// The table's entry of a symbol; nullptr for a character that is no note-font symbol.
const CNoteGlyph* FindNoteGlyph(char chSymbol);

// How a node of nLength units is drawn (lengths of plain nodes in 1/32 notes; triplet nodes'
// lengths in 1/48 notes take the same shapes): its head symbol, 0 for a length that has no
// printable shape (5, 7, 9 to 11 ...); whether it is dotted; its flags, -1 without a stem.
struct CNoteShape
{
    char chHead;
    bool bDot;
    int nFlags;
};
CNoteShape NoteShapeForLength(int nLength);

// How a rest of nLength units is drawn: a note-font symbol, or a block of one head width by
// half a gap (standing on its line for a half rest, hanging from the line above for a whole
// rest), possibly dotted. Lengths without a shape draw nothing.
struct CRestShape
{
    enum EBlock { kNoBlock, kHalfBlock, kWholeBlock };
    char chGlyph;             // 0 for a block or nothing
    EBlock block;
    bool bDot;
    bool IsDrawn() const { return chGlyph != 0 || block != kNoBlock; }
};
CRestShape RestShapeForLength(int nLength);
