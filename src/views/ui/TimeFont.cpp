/*
 * Builds the very heavy font for large time displays and lets the user pick its face, size and
 * colour. Both public functions fill their LOGFONT through the same helper, at the screen's
 * resolution, so the dialog starts on the font that MakeTimeFont would build.
 */
#include "views/ui/TimeFont.h"

#include <cstring>

#include "foundation/ResString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/FontDialog.h"
#include "uikit/InterfaceCharSet.h"
#include "views/ui/resources.h"

namespace {

constexpr int kWeightHeavy = 900;
// The interface language code of Japanese, whose fonts are not limited to the ANSI set.
constexpr int kJapanese = 1;

LOGFONT TimeLogFont(const CString& strFace, int nSize, int nLogPixelsY)
{
    LOGFONT lf;
    // A negative height asks for character height without internal leading, as point sizes mean
    // it. At 96 pixels per inch, 18 points give -24.
    lf.lfHeight = -MulDiv(nSize, nLogPixelsY, 72);
    lf.lfWeight = kWeightHeavy;
    lf.lfCharSet = GetInterfaceCharSet();
    std::strncpy(lf.lfFaceName, strFace.c_str(), LF_FACESIZE - 1);
    return lf;
}

int ScreenLogPixelsY()
{
    CDC dcDisplay;
    dcDisplay.CreateCompatibleDC(nullptr);
    return dcDisplay.GetDeviceCaps(LOGPIXELSY);
}

}   // namespace

BOOL MakeTimeFont(CFont& font, CString& strFace, int& nSize)
{
    // The old font has to go first, as the object can hold only one handle.
    font.DeleteObject();
    const int nLogPixelsY = ScreenLogPixelsY();
    LOGFONT lf = TimeLogFont(strFace, nSize, nLogPixelsY);
    if (font.CreateFontIndirect(&lf))
        return TRUE;
    // The fallback is written to the caller's variables, so they describe the font really made.
    nSize = 8;
    strFace = LoadResString(nullptr, IDS_BIG_TIME_FALLBACK_FACE);
    lf = TimeLogFont(strFace, nSize, nLogPixelsY);
    return font.CreateFontIndirect(&lf);
}

BOOL PickTimeFont(CWnd* pOwner, CString& strFace, int& nSize, COLORREF& crColour)
{
    LOGFONT lf = TimeLogFont(strFace, nSize, ScreenLogPixelsY());
    DWORD dwFlags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_NOVECTORFONTS | CF_LIMITSIZE |
                    CF_FORCEFONTEXIST;
    if (GetInterfaceLanguageCode() != kJapanese)
        dwFlags |= CF_ANSIONLY;
    CFontDialog dlg(&lf, dwFlags, nullptr, pOwner);
    dlg.m_cf.nSizeMin = 18;
    dlg.m_cf.nSizeMax = 96;
    dlg.m_cf.rgbColors = crColour;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strFace = dlg.GetFaceName();
    // GetSize counts tenths of a point: 180 becomes 18.
    nSize = dlg.GetSize() / 10;
    crColour = dlg.GetColor();
    return TRUE;
}
