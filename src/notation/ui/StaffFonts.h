#pragma once
// The fonts a staff view draws with, created together and deleted together: the note font at
// the display or print point size, the six text fonts of the staff settings scaled to the
// staff-line gap, a bold twin of the expression font, the large text font of ghost-note
// parentheses and the bold font of the time-signature digits, two gaps tall (the note font
// has no digits). The note font's symbols are measured by their black boxes: the filled head
// gives the note-head width w, a quarter of the font's five-line staff the staff-line gap g.
// Implements the layout's metrics.
// Thread: user-interface thread.
#include <array>

#include "notation/StaffDoc.h"
#include "notation/StaffMetrics.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

class CStaffFonts : public IStaffMetrics
{
public:
    // The settings' text fonts by CStaffDoc::EFont, then these two.
    enum ETextFont { kFontExprBold = CStaffDoc::kFontCount, kFontLargeText, kFontTimeSig, kTextFontCount };

    CStaffFonts();
    ~CStaffFonts();
    CStaffFonts(const CStaffFonts&) = delete;
    CStaffFonts& operator=(const CStaffFonts&) = delete;

    // Builds every font for dc's vertical resolution, the note font at nPointSize. FALSE, with
    // no font kept, when the notation font is not installed or lacks one of its symbols.
    BOOL CreateFonts(const CDC& dc, int nPointSize, const CStaffDoc& settings);
    // The same with the note font nHeight pixels high.
    BOOL CreateFontsAtHeight(int nHeight, const CStaffDoc& settings);
    void DeleteFonts();
    bool HasFonts() const { return m_bCreated; }

    CFont& GetNoteFont() { return m_noteFont; }
    CFont& GetTextFont(int nFont) { return m_textFonts[nFont]; }
    // The black box of a note-font symbol (a character of NoteGlyphs.h); empty for another and
    // for a symbol the font has no character for.
    const GLYPHMETRICS& GetGlyph(char chSymbol) const;

    // A note-font symbol with its black box's left edge at x, placed at y: a head or an
    // accidental centred on it, a clef on its line, a rest on the middle line, a pedal mark
    // standing on it. Symbols the font lacks draw nothing.
    void DrawSymbol(CDC& dc, char chSymbol, int x, int y);

    int GetNoteHeadWidth() const override { return m_nHeadWidth; }
    int GetLineGap() const override { return m_nGap; }
    int GetGlyphWidth(char chSymbol) const override { return static_cast<int>(GetGlyph(chSymbol).gmBlackBoxX); }
    int GetTextWidth(CStaffDoc::EFont font, const char* pszText, int nLength) const override;

private:
    BOOL CreateTimeSigFont();

    CFont m_noteFont;
    std::array<CFont, kTextFontCount> m_textFonts;
    std::array<GLYPHMETRICS, 128> m_glyphs{};
    mutable CDC m_measureDC;          // a memory DC the text widths are measured on
    int m_nHeadWidth = 0;
    int m_nGap = 0;
    bool m_bCreated = false;
};
