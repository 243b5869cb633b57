/*
 * Reads and writes the application's INI settings, makes the fonts that the controls share, and
 * registers window classes. The INI calls turn a null section into the default one that SetIniFile
 * stored. CreateFonts fills the global fonts and then measures the bold one for the global line
 * height and character width, so those two hold their initial values until it has run.
 */
#include "uikit/ui/BaseApp.h"

#include <algorithm>
#include <vector>

#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/base/CException.h"
#include "platform/base/Profile.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "uikit/ui/resources.h"

CFont g_fontDialog;
CFont g_fontDialogAnsi;
CFont g_fontBold;
CFont g_fontItalic;
CFont g_fontSmall;
int g_nFontLineHeight = 8;
int g_nFontAveCharWidth = 0;
HPALETTE g_paletteHalftone = nullptr;

namespace {

constexpr DWORD kIniStringMax = 4096;
constexpr int kMinLineHeight = 8;

// A negative height asks for the character height without internal leading. A point is 1/72 inch,
// so 9 points at 96 pixels per inch give -12.
int FontHeightForPoints(int nPointSize, int nPixelsPerInch)
{
    return -MulDiv(nPointSize, nPixelsPerInch, 72);
}

void MakeFont(CFont& font, int nHeight, int nWeight, BYTE bItalic, BYTE nCharSet, BYTE nPitchAndFamily,
              LPCTSTR pszFace)
{
    // Frees the font of an earlier call first, as a CFont holds one handle at a time. The CFont
    // object itself stays, so pointers to it remain usable.
    font.DeleteObject();
    font.CreateFont(nHeight, 0, 0, 0, nWeight, bItalic, FALSE, FALSE, nCharSet, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, nPitchAndFamily, pszFace);
}

} // namespace

void CBaseApp::SetIniFile(LPCTSTR pszFile, LPCTSTR pszSection)
{
    m_strIniFile = pszFile ? pszFile : "";
    m_strIniSection = pszSection ? pszSection : "";
}

int CBaseApp::ReadIniInt(LPCTSTR pszKey, int nDefault, LPCTSTR pszSection) const
{
    return static_cast<int>(
        GetPrivateProfileInt(pszSection ? pszSection : m_strIniSection.c_str(), pszKey, nDefault, m_strIniFile));
}

CString CBaseApp::ReadIniString(LPCTSTR pszKey, LPCTSTR pszDefault, LPCTSTR pszSection) const
{
    // The extra byte holds the closing zero; a longer value is cut.
    std::vector<char> buffer(kIniStringMax + 1);
    GetPrivateProfileString(pszSection ? pszSection : m_strIniSection.c_str(), pszKey, pszDefault ? pszDefault : "",
                            buffer.data(), static_cast<DWORD>(buffer.size()), m_strIniFile);
    return CString(buffer.data());
}

DWORD CBaseApp::ReadIniKeys(LPCTSTR pszSection, LPTSTR pBuffer, DWORD nSize) const
{
    // A null key asks for the key names of the section instead of one value.
    return GetPrivateProfileString(pszSection ? pszSection : m_strIniSection.c_str(), nullptr, nullptr, pBuffer,
                                   nSize, m_strIniFile);
}

BOOL CBaseApp::WriteIniString(LPCTSTR pszKey, LPCTSTR pszValue, LPCTSTR pszSection) const
{
    return WritePrivateProfileString(pszSection ? pszSection : m_strIniSection.c_str(), pszKey, pszValue,
                                     m_strIniFile);
}

void CBaseApp::CreateFonts(int nPointSize, BYTE nCharSet, int nBoldWeight)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const int nPixelsPerInch = dc.GetDeviceCaps(LOGPIXELSY);
    const int nHeight = FontHeightForPoints(nPointSize, nPixelsPerInch);
    const LPCTSTR pszFace = LoadResString(nullptr, IDS_FONT_DIALOG_FACE);
    const BYTE nSwiss = VARIABLE_PITCH | FF_SWISS;
    MakeFont(g_fontDialog, nHeight, FW_NORMAL, FALSE, nCharSet, nSwiss, pszFace);
    MakeFont(g_fontDialogAnsi, nHeight, FW_NORMAL, FALSE, ANSI_CHARSET, nSwiss, pszFace);
    MakeFont(g_fontBold, nHeight, nBoldWeight, FALSE, nCharSet, nSwiss, pszFace);
    MakeFont(g_fontItalic, nHeight, FW_NORMAL, TRUE, nCharSet, nSwiss, pszFace);
    // Reduced in points before the conversion to pixels: 10 points become 9, which is -12 at 96
    // pixels per inch.
    const int nSmallHeight = FontHeightForPoints(MulDiv(nPointSize, 9, 10), nPixelsPerInch);
    MakeFont(g_fontSmall, nSmallHeight, 0, FALSE, nCharSet, DEFAULT_PITCH, LoadResString(nullptr, IDS_FONT_SMALL_FACE));

    CFont* pOldFont = dc.SelectObject(&g_fontBold);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Selected out again so that a later call can delete the bold font.
    dc.SelectObject(pOldFont);
    g_nFontAveCharWidth = tm.tmAveCharWidth;
    g_nFontLineHeight = FontLineHeight(tm);
}

void CBaseApp::CreatePalette()
{
    g_paletteHalftone = nullptr;
    SetGradientPalette(g_paletteHalftone);
}

int FontLineHeight(const TEXTMETRIC& tm)
{
    return std::max(static_cast<int>(tm.tmHeight + tm.tmExternalLeading), kMinLineHeight);
}

LPCTSTR RegisterControlClass(LPCTSTR pszClassName, UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
                             HICON hIcon)
{
    WNDCLASS wc;
    // A class that exists is used as it is, and the style, cursor, brush and icon passed here are
    // then ignored.
    if (GetClassInfo(nullptr, pszClassName, &wc))
        return wc.lpszClassName;
    wc = WNDCLASS{};
    wc.style = nClassStyle;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = pszClassName;
    if (!RegisterClass(&wc) || !GetClassInfo(nullptr, pszClassName, &wc))
        AfxThrowResourceException();
    return wc.lpszClassName;
}
