#pragma once
// The widths the staff layout measures with: the note-head width w and staff-line gap g of the
// note font at its size, the widths of the note-font glyphs that spacing names, and the widths
// of texts in the staff settings' text fonts. The staff view implements it over its fonts (the
// printer's while printing); tests give fixed metrics.
// Thread: user-interface thread. Borrowed by the layout for one call or until replaced.
#include "notation/StaffDoc.h"

struct IStaffMetrics
{
    virtual int GetNoteHeadWidth() const = 0;
    virtual int GetLineGap() const = 0;
    // A note-font character as the drawing uses it: 'a' double flat, 'h', '#', '?', 'w', 'P'.
    virtual int GetGlyphWidth(char chGlyph) const = 0;
    // nLength bytes of pszText in one of the staff settings' text fonts.
    virtual int GetTextWidth(CStaffDoc::EFont font, const char* pszText, int nLength) const = 0;

protected:
    ~IStaffMetrics() = default;
};
