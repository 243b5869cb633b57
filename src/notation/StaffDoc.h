#pragma once
// The notation settings that every staff view of one project shares: rhythm resolution, filling
// and trimming of durations, the visibility switches, display and print sizes and the six text
// fonts. They are read from the "Staff View" settings when the project's first staff view opens
// and saved there after every change, so they outlive the project and the next project starts
// with them. The staff views find their document through the dictionaries of StaffDocs.h.
// Thread: user-interface thread only. Owned by the dictionaries; the project document is not.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CRegKeyBase;
class CZentrickDoc;

// A text font drawn with the notation.
struct CFontDesc
{
    CString strFace;
    short nSize = 0;      // 1/128 of the staff-line gap in drawing; the font dialog reads 1/16 point
    BYTE bBold = 0;
    BYTE bItalic = 0;
    BYTE nCharSet = 0;
};

// Reads a description stored as "face,size,bold,italic,charset": fields go in order until the
// first missing one, so a shorter text keeps the later fields as they were.
void ReadFontDesc(const CRegKeyBase& key, LPCSTR pszName, CFontDesc& desc);
void WriteFontDesc(CRegKeyBase& key, LPCSTR pszName, const CFontDesc& desc);

// The rastral sizes of music printing, 0 to 8: the print point size each stands for and its name
// in the print configuration's list.
struct CRastralSize
{
    short nPointSize;
    const char* pszText;
};
constexpr int kRastralSizeCount = 9;
extern const CRastralSize kRastralSizes[kRastralSizeCount];
// The point size of rastral 2 for a rastral outside 0..8.
int RastralToPointSize(int nRastral);

class CStaffDoc
{
public:
    enum EFont { kFontTrack, kFontMeasNum, kFontLyric, kFontExpr, kFontChordText, kFontTuplet, kFontCount };

    static constexpr int kTicksPerQuarter = 960;
    static constexpr int kDefaultPointSize = 26;
    static constexpr int kDefaultRastral = 2;
    static constexpr int kDefaultResolution = 2;

    // Stores the project document and loads the settings.
    explicit CStaffDoc(CZentrickDoc* pDoc);

    // Defaults first, then the registry's "Staff View" values and the profile's; never fails.
    void LoadSettings();
    // Writes the eight integers and the six fonts (never the profile values); write failures
    // are ignored.
    void SaveSettings() const;

    // r 0 quarter, 1 eighth, 2 sixteenth, 3 thirty-second; any other value is taken as 2.
    void SetResolution(int nShift);
    // 26 when outside 7..128.
    void SetDisplayPointSize(int nPointSize);
    // 2 when outside 0..8; the print point size follows from the rastral table.
    void SetRastralSize(int nRastral);

    CZentrickDoc* GetDocument() const { return m_pDoc; }

    BYTE m_nResolutionShift = kDefaultResolution;
    BOOL m_bDurationFill = TRUE;
    BOOL m_bDurationTrim = TRUE;
    BOOL m_bBeamRests = FALSE;
    BOOL m_bShowPedalEvents = TRUE;
    BOOL m_bShowChordGrids = TRUE;
    short m_nTicksPerQuarter = kTicksPerQuarter;
    int m_nResolution = kTicksPerQuarter >> kDefaultResolution;           // ticks of one step
    int m_nHalfResolution = kTicksPerQuarter >> (kDefaultResolution + 1);
    // The step and the half step as reduced fractions of a whole note, for the frame's displays.
    int m_nResolutionNum = 1;
    int m_nResolutionDen = 16;
    int m_nHalfResolutionNum = 1;
    int m_nHalfResolutionDen = 32;
    short m_nPointSizeDisplay = kDefaultPointSize;
    short m_nRastralSize = kDefaultRastral;
    short m_nPointSizePrint = 26;
    BOOL m_bLyricsLeadingHyphen = FALSE;
    BOOL m_bPrintWinzentText = FALSE;
    BOOL m_bPrintWindowText = FALSE;
    int m_nMinHiliteDur = 0;                 // ticks; 0 means the half step + 1
    BOOL m_bChanSeparateVoices = TRUE;
    int m_nPreScanMeasures = 16;             // measures read before the first shown one, 1..1024
    CFontDesc m_fonts[kFontCount];

private:
    void SetDefaultFonts();

    CZentrickDoc* m_pDoc;
};
