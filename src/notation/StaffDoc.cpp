/*
 * Fills a CStaffDoc from two stores, the registry key and the program's profile, and writes the
 * registry part back. The constructor loads at once, so a new object already holds usable values.
 * Stored numbers pass through the same setters that limit values from elsewhere, and those setters
 * also derive the dependent fields. Fonts get their defaults first and are then overlaid with the
 * stored descriptions, whose reader and writer must agree on the order of fields.
 */
#include "notation/StaffDoc.h"

#include <cstdlib>
#include <cstring>

#include "foundation/ProgramIni.h"
#include "foundation/RegKey.h"
#include "notation/resources.h"
#include "platform/base/CodePage.h"
#include "platform/base/Profile.h"
#include "platform/resources/Resources.h"

namespace {

constexpr const char* kStaffViewKey = "Staff View";
constexpr int kFontDescBufferSize = 96;

// The registry names of the six fonts, in CStaffDoc::EFont order, with their defaults.
const struct
{
    const char* pszName;
    // In drawing, 192 is one and a half staff-line gaps and 256 is two; in the font dialog's unit
    // they are 12 and 16 points.
    short nSize;
    BYTE bBold;
    BYTE bItalic;
} kFontDefaults[CStaffDoc::kFontCount] = {
    {"FontDescTrack", 192, 1, 0},  {"FontDescMeasNum", 192, 1, 0},   {"FontDescLyric", 192, 0, 0},
    {"FontDescExpr", 256, 0, 1},   {"FontDescChordText", 192, 0, 0}, {"FontDescTuplet", 256, 1, 1},
};

// The character set a text font gets by default: the one of the code page the program's text
// converts through, as the system's default font would have.
BYTE DefaultCharSet()
{
    static const struct { UINT nCodePage; BYTE nCharSet; } kCharSets[] = {
        {874, 222}, {932, 128},  {936, 134},  {949, 129},  {950, 136},  {1250, 238},
        {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186},
    };
    // A code page missing from the table gives 0, the ANSI character set: 1251 gives 204, while
    // 1252 is not listed and gives 0.
    const UINT nCodePage = GetACP();
    for (const auto& entry : kCharSets) {
        if (entry.nCodePage == nCodePage)
            return entry.nCharSet;
    }
    return 0;
}

}   // namespace

// The index is the rastral number. Sizes 2 and 3 share 26 points, so a rastral cannot be found
// again from its point size; that is why the number itself is stored.
const CRastralSize kRastralSizes[kRastralSizeCount] = {
    {33, "0. Commercial or Public"},
    {29, "1. Giant or English"},
    {26, "2. Regular, Common, or Ordinary"},
    {26, "3. (Same as rastral size 2)"},
    {23, "4. Peter"},
    {22, "5. Large Middle"},
    {20, "6. Small Middle"},
    {18, "7. Cadenza"},
    {13, "8. Pearl"},
};

int RastralToPointSize(int nRastral)
{
    if (nRastral < 0 || nRastral >= kRastralSizeCount)
        nRastral = CStaffDoc::kDefaultRastral;
    return kRastralSizes[nRastral].nPointSize;
}

// Splits the text in place, ending each field at its comma. "Arial,192,1" sets face, size and bold
// and leaves italic and the character set alone; "Arial,,1" stops at the empty second field and
// sets only the face.
void ReadFontDesc(const CRegKeyBase& key, LPCSTR pszName, CFontDesc& desc)
{
    char buffer[kFontDescBufferSize];
    key.GetStringBuf(pszName, "", buffer, sizeof(buffer));
    char* pszField = buffer;
    for (int nField = 0; nField < 5 && *pszField; ++nField) {
        char* pszComma = std::strchr(pszField, ',');
        if (pszComma)
            *pszComma = '\0';
        if (!*pszField)
            break;
        switch (nField) {
        case 0: desc.strFace = pszField; break;
        // Text that is not a number becomes size 0, as atoi reports no error.
        case 1: desc.nSize = static_cast<short>(std::atoi(pszField)); break;
        case 2: desc.bBold = std::atoi(pszField) != 0; break;
        case 3: desc.bItalic = std::atoi(pszField) != 0; break;
        case 4: desc.nCharSet = static_cast<BYTE>(std::atoi(pszField)); break;
        }
        if (!pszComma)
            break;
        pszField = pszComma + 1;
    }
}

void WriteFontDesc(CRegKeyBase& key, LPCSTR pszName, const CFontDesc& desc)
{
    // The order must match the cases in ReadFontDesc. The face needs the cast because a CString
    // object cannot be passed for %s.
    CString strValue;
    strValue.Format("%s,%d,%d,%d,%d", static_cast<LPCSTR>(desc.strFace), desc.nSize, desc.bBold, desc.bItalic,
                    desc.nCharSet);
    key.SetString(pszName, strValue);
}

CStaffDoc::CStaffDoc(CZentrickDoc* pDoc) : m_pDoc(pDoc)
{
    LoadSettings();
}

void CStaffDoc::SetResolution(int nShift)
{
    // The frame's list offers only 0 to 3; a larger stored value would shift by negative
    // amounts and, further on, divide by zero.
    if (nShift < 0 || nShift > 3)
        nShift = kDefaultResolution;
    // Shift 2 gives a step of 960 >> 2 = 240 ticks and a half step of 120, shown as 1/16 and 1/32.
    // These six fields belong together, so the resolution should be changed only through this
    // method.
    m_nResolutionShift = static_cast<BYTE>(nShift);
    m_nResolution = kTicksPerQuarter >> nShift;
    m_nHalfResolution = kTicksPerQuarter >> (nShift + 1);
    // 1 / (4 << r) of a whole note is already in lowest terms.
    m_nResolutionNum = 1;
    m_nResolutionDen = 4 << nShift;
    m_nHalfResolutionNum = 1;
    m_nHalfResolutionDen = 4 << (nShift + 1);
}

void CStaffDoc::SetDisplayPointSize(int nPointSize)
{
    m_nPointSizeDisplay = static_cast<short>(nPointSize < 7 || nPointSize > 128 ? kDefaultPointSize : nPointSize);
}

void CStaffDoc::SetRastralSize(int nRastral)
{
    if (nRastral < 0 || nRastral >= kRastralSizeCount)
        nRastral = kDefaultRastral;
    m_nRastralSize = static_cast<short>(nRastral);
    // The print size is derived here and not saved, so both fields must change together.
    m_nPointSizePrint = static_cast<short>(RastralToPointSize(nRastral));
}

// All six fonts share one face and one character set; only size, bold and italic come from the
// table.
void CStaffDoc::SetDefaultFonts()
{
    char szFace[64] = "";
    LoadString(IDS_STAFF_DEFAULT_FONT_FACE, szFace, sizeof(szFace));
    const BYTE nCharSet = DefaultCharSet();
    for (int i = 0; i < kFontCount; ++i) {
        m_fonts[i].strFace = szFace;
        m_fonts[i].nSize = kFontDefaults[i].nSize;
        m_fonts[i].bBold = kFontDefaults[i].bBold;
        m_fonts[i].bItalic = kFontDefaults[i].bItalic;
        m_fonts[i].nCharSet = nCharSet;
    }
}

void CStaffDoc::LoadSettings()
{
    // The limits in the setters apply here as well, so an out-of-range stored number turns into
    // the default.
    const CRegKey key(kStaffViewKey, 0);
    SetResolution(key.GetInt("Resolution", kDefaultResolution));
    m_bDurationFill = key.GetInt("DurationFill", 1) != 0;
    m_bDurationTrim = key.GetInt("DurationTrim", 1) != 0;
    m_bBeamRests = key.GetInt("BeamRests", 0) != 0;
    m_bShowPedalEvents = key.GetInt("ShowPedalEvents", 1) != 0;
    m_bShowChordGrids = key.GetInt("ShowChordGrids", 1) != 0;
    SetDisplayPointSize(key.GetInt("PointSizeDisplay", kDefaultPointSize));
    SetRastralSize(key.GetInt("RastralSizePrint", kDefaultRastral));
    // This has to precede the reading of the descriptions: a missing or short one leaves fields
    // untouched, and on a reload they would otherwise keep their previous values.
    SetDefaultFonts();
    for (int i = 0; i < kFontCount; ++i)
        ReadFontDesc(key, kFontDefaults[i].pszName, m_fonts[i]);

    m_bPrintWinzentText = GetPrivateProfileInt(kProgramIniSection, "StaffViewPrintWinzentText", 0, kProgramIniFile) != 0;
    m_bPrintWindowText = GetPrivateProfileInt(kProgramIniSection, "StaffViewPrintWindowText", 0, kProgramIniFile) != 0;
    m_bLyricsLeadingHyphen =
        GetPrivateProfileInt(kProgramIniSection, "StaffViewLyricsLeadingHyphen", 0, kProgramIniFile) != 0;
    m_nMinHiliteDur =
        static_cast<int>(GetPrivateProfileInt(kProgramIniSection, "StaffViewMinHiliteDur", 0, kProgramIniFile));
    m_bChanSeparateVoices =
        GetPrivateProfileInt(kProgramIniSection, "StaffViewChanSeparateVoices", 1, kProgramIniFile) != 0;
    const int nPreScan =
        static_cast<int>(GetPrivateProfileInt(kProgramIniSection, "StaffViewPreScanMeasures", 16, kProgramIniFile));
    // Limits the count to 1 to 1024: a stored 0 or negative number becomes 1, and 5000 becomes
    // 1024.
    m_nPreScanMeasures = nPreScan < 1 ? 1 : nPreScan > 1024 ? 1024 : nPreScan;

    m_nTicksPerQuarter = kTicksPerQuarter;
    SetResolution(m_nResolutionShift);
}

void CStaffDoc::SaveSettings() const
{
    CRegKey key(kStaffViewKey, 1);
    key.SetInt("Resolution", m_nResolutionShift);
    key.SetInt("DurationFill", m_bDurationFill);
    key.SetInt("DurationTrim", m_bDurationTrim);
    key.SetInt("BeamRests", m_bBeamRests);
    key.SetInt("ShowPedalEvents", m_bShowPedalEvents);
    key.SetInt("ShowChordGrids", m_bShowChordGrids);
    key.SetInt("PointSizeDisplay", m_nPointSizeDisplay);
    // Only the rastral number is written; loading works out the print point size from it.
    key.SetInt("RastralSizePrint", m_nRastralSize);
    for (int i = 0; i < kFontCount; ++i)
        WriteFontDesc(key, kFontDefaults[i].pszName, m_fonts[i]);
}
