/*
 * Checks the tables that turn music symbols and note lengths into something drawable. Symbols are
 * one-character codes, and the code point and baseline of a code must agree whichever lookup is
 * asked. Lengths count 1/32 of a whole note and become a head or rest with a dot and flags, while
 * a length that no single value can show gives an empty shape.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "notation/NoteGlyphs.h"

namespace {

// Every character the drawing uses: heads, clefs (code 64 the bass clef an octave lower),
// accidentals, flags, rests, time-signature digits and the pedal marks.
constexpr const char* kDrawnSymbols = "qhw&OB?@#bn!acejdflutsr0123456789P*";

TEST(NoteGlyphs, EverySymbolTheDrawingUsesIsAMusicalCharacterOrMarkedMissing)
{
    // Unicode has no stand-alone flags and no time-signature digits.
    const std::string strMissing = "cejdfl0123456789";
    std::set<char32_t> codePoints;
    std::set<char> symbols;
    for (const char* p = kDrawnSymbols; *p; ++p) {
        SCOPED_TRACE(*p);
        const CNoteGlyph* pGlyph = FindNoteGlyph(*p);
        // The check has to stop the test here, because the entry is dereferenced a few lines
        // below.
        ASSERT_NE(pGlyph, nullptr);
        symbols.insert(*p);
        const char32_t ch = NoteGlyphCodePoint(*p);
        EXPECT_EQ(ch, pGlyph->chCodePoint);
        if (strMissing.find(*p) != std::string::npos) {
            EXPECT_EQ(ch, 0u);
            continue;
        }
        const bool bMusicalSymbols = ch >= U'\U0001D100' && ch <= U'\U0001D1FF';
        const bool bPlainAccidental = ch >= U'\u266D' && ch <= U'\u266F';
        EXPECT_TRUE(bMusicalSymbols || bPlainAccidental) << static_cast<unsigned>(ch);
        codePoints.insert(ch);
    }
    // The sizes catch what the loop cannot. A character listed twice would shrink the first set,
    // and two symbols sharing a code point would shrink the second: 35 symbols less 16 missing
    // ones leave 19 code points. The last line fails when the table gains an entry that the list
    // lacks.
    EXPECT_EQ(symbols.size(), std::string(kDrawnSymbols).size());
    EXPECT_EQ(codePoints.size(), symbols.size() - strMissing.size());
    EXPECT_EQ(NoteGlyphTable().size(), symbols.size());
}

TEST(NoteGlyphs, KnownSymbolsAndStrangers)
{
    struct CCase { char ch; char32_t expected; int nBaselineHalfGaps; };
    const CCase cases[] = {
        {'q', U'\U0001D158', 1}, {'&', U'\U0001D11E', 2}, {'B', U'\U0001D121', 4}, {'@', U'\U0001D124', 6},
        {'#', U'\u266F', 1}, {'a', U'\U0001D12B', 1}, {'r', U'\U0001D13D', 4}, {'P', U'\U0001D1AE', 0},
        {'*', U'\U0001D1AF', 0}, {'0', 0, 0}, {'d', 0, 0},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(NoteGlyphCodePoint(c.ch), c.expected) << c.ch;
        // Cases must name symbols that the table holds, with or without a code point, since the
        // result is dereferenced unchecked.
        EXPECT_EQ(FindNoteGlyph(c.ch)->nBaselineHalfGaps, c.nBaselineHalfGaps) << c.ch;
    }
    // The zero character is tried because it ends a C string, and a search through one could match
    // it by mistake.
    for (const char ch : {'x', ' ', '\0'}) {
        EXPECT_EQ(NoteGlyphCodePoint(ch), 0u) << static_cast<int>(ch);
        EXPECT_EQ(FindNoteGlyph(ch), nullptr) << static_cast<int>(ch);
    }
}

TEST(NoteGlyphs, NodeLengthsGiveTheirHeadDotAndFlags)
{
    struct CCase { int nLength; char chHead; bool bDot; int nFlags; };
    // A dot adds half the value: 6 is an eighth of 4 plus 2, so it keeps the eighth's single flag.
    // Five would be 4 plus 1, which no head with one dot can show.
    const CCase cases[] = {
        {1, 'q', false, 3}, {2, 'q', false, 2}, {3, 'q', true, 2}, {4, 'q', false, 1}, {6, 'q', true, 1},
        {8, 'q', false, 0}, {12, 'q', true, 0}, {16, 'h', false, 0}, {24, 'h', true, 0}, {32, 'w', false, -1},
        {48, 'w', true, -1}, {5, 0, false, -1}, {7, 0, false, -1}, {9, 0, false, -1}, {0, 0, false, -1},
        {-4, 0, false, -1},
    };
    for (const CCase& c : cases) {
        const CNoteShape shape = NoteShapeForLength(c.nLength);
        EXPECT_EQ(shape.chHead, c.chHead) << c.nLength;
        EXPECT_EQ(shape.bDot, c.bDot) << c.nLength;
        EXPECT_EQ(shape.nFlags, c.nFlags) << c.nLength;
    }
}

TEST(NoteGlyphs, RestLengthsGiveTheirSymbolOrBlock)
{
    struct CCase { int nLength; char chGlyph; CRestShape::EBlock block; bool bDot; };
    // From 16 units up a rest is a block and its character is 0.
    const CCase cases[] = {
        {1, 'u', CRestShape::kNoBlock, false}, {2, 't', CRestShape::kNoBlock, false},
        {3, 't', CRestShape::kNoBlock, true}, {4, 's', CRestShape::kNoBlock, false},
        {6, 's', CRestShape::kNoBlock, true}, {8, 'r', CRestShape::kNoBlock, false},
        {12, 'r', CRestShape::kNoBlock, true}, {16, 0, CRestShape::kHalfBlock, false},
        {24, 0, CRestShape::kHalfBlock, true}, {32, 0, CRestShape::kWholeBlock, false},
        {48, 0, CRestShape::kWholeBlock, true},
    };
    for (const CCase& c : cases) {
        const CRestShape shape = RestShapeForLength(c.nLength);
        EXPECT_TRUE(shape.IsDrawn()) << c.nLength;
        EXPECT_EQ(shape.chGlyph, c.chGlyph) << c.nLength;
        EXPECT_EQ(shape.block, c.block) << c.nLength;
        EXPECT_EQ(shape.bDot, c.bDot) << c.nLength;
    }
    for (const int nLength : {0, 5, 7, -8})
        EXPECT_FALSE(RestShapeForLength(nLength).IsDrawn()) << nLength;
}

}  // namespace
