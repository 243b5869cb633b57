/*
 * Builds and paints the about box and its credits box, and registers the dialogs and bitmaps they
 * use. The controls for picture and icon serve as hidden place holders: painting and click tests
 * ask for their rectangles, and the dialog draws the bitmaps there itself. The bitmaps are
 * generated as text, one character per pixel, and kept for the rest of the run.
 * RegisterAboutResources has to run before either dialog is opened, because the templates are
 * looked up by their numbers.
 */
#include "shell/ui/AboutDlg.h"

#include <cmath>
#include <string>

#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/AppServices.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr UINT_PTR kCreditsTimer = 1;
constexpr UINT kCreditsShownMs = 10000;
// Added around the measured text when the credits box is sized and taken off again when it is
// painted, so both places must use the same value.
constexpr int kCreditsMargin = 12;

// Whether the next click on the icon shows the credits; every click in an about box turns it.
bool g_bCreditsOnNextClick = true;

const char kCredits[] =
    "Tonvale\n"
    "\n"
    "Секвенсор MIDI и аудио\n"
    "\n"
    "Звук: FluidSynth, RtAudio, libsndfile\n"
    "Окна: Qt\n"
    "\n"
    "Спасибо всем, кто играет на нём музыку.";

CString VersionText(const char* pszName)
{
    CString strText;
    GetModuleVersionString(nullptr, pszName, strText);
    return strText;
}

// Copies the bitmap at its own size through a memory DC, leaving out pixels of crTransparent. When
// the bitmap cannot be loaded nothing is drawn. The picture is drawn with -1, a value no RGB()
// colour equals because RGB leaves the top byte zero.
void DrawResourceBitmap(CDC* pDC, UINT nID, int x, int y, COLORREF crTransparent)
{
    CBitmap bitmap;
    if (!bitmap.Attach(LoadImage(nullptr, MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)))
        return;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* pOld = memory.SelectObject(&bitmap);
    pDC->TransparentBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, info.bmWidth, info.bmHeight, crTransparent);
    // A bitmap should not be deleted while a DC still has it selected, so the old one goes back
    // before the destructors run.
    memory.SelectObject(pOld);
}

// A staff of five lines with a phrase of notes, drawn as the picture's pixels.
const char* MakePicturePixels(int nWidth, int nHeight)
{
    // Filled on the first call and returned unchanged later, so the pointer stays valid. The size
    // of the first call is the one that counts; a later call with another size would get the old
    // pixels.
    static std::string pixels;
    if (!pixels.empty())
        return pixels.c_str();
    pixels.assign(static_cast<size_t>(nWidth) * nHeight, 'F');
    // Drops points outside the picture, which the stems of the higher notes rely on.
    auto set = [&](int x, int y, char c) {
        if (x >= 0 && x < nWidth && y >= 0 && y < nHeight)
            pixels[static_cast<size_t>(y) * nWidth + x] = c;
    };
    // The five lines fall on rows 10, 16, 22, 28 and 34.
    const int nTop = 10;
    const int nGap = 6;
    for (int nLine = 0; nLine < 5; ++nLine)
        for (int x = 8; x < nWidth - 8; ++x)
            set(x, nTop + nLine * nGap, '8');
    // Centre of each note head, as column and row.
    const int notes[][2] = {{40, 27}, {64, 24}, {88, 21}, {112, 18}, {136, 21}, {160, 15}};
    for (const auto& note : notes) {
        // The test is the ellipse x²/16 + y²/9 <= 1 multiplied by 144: half-axes of 4 across and 3
        // down. At dy 0 it reaches dx 4 (144), at dy 1 just dx 3 (97, since dx 4 gives 160).
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (dx * dx * 9 + dy * dy * 16 <= 144)
                    set(note[0] + dx, note[1] + dy, 'C');
        // The stem rises 20 rows from the head's right edge. For the last note, at row 15, it
        // would begin at row -5, and set drops the five rows above the picture.
        for (int y = note[1] - 20; y <= note[1]; ++y)
            set(note[0] + 4, y, 'C');
    }
    return pixels.c_str();
}

// A blue square with a white note: the program's icon. Silver is transparent.
const char* MakeIconPixels()
{
    static std::string pixels;
    if (!pixels.empty())
        return pixels.c_str();
    constexpr int kSize = 32;
    // The background character stays in a two-pixel border around the square, where the icon is
    // transparent.
    pixels.assign(kSize * kSize, '7');
    for (int y = 2; y < kSize - 2; ++y)
        for (int x = 2; x < kSize - 2; ++x)
            pixels[static_cast<size_t>(y) * kSize + x] = '4';
    for (int y = 8; y <= 22; ++y)
        pixels[static_cast<size_t>(y) * kSize + 19] = 'F';
    // The same ellipse as in the picture, centred on column 15, row 22, so its right tip touches
    // the stem at column 19.
    for (int y = 19; y <= 25; ++y)
        for (int x = 11; x <= 19; ++x)
            if ((x - 15) * (x - 15) * 9 + (y - 22) * (y - 22) * 16 <= 144)
                pixels[static_cast<size_t>(y) * kSize + x] = 'F';
    // The flag narrows downwards: row 8 reaches column 24, row 11 column 21.
    for (int y = 8; y <= 11; ++y)
        for (int x = 19; x <= 24 - (y - 8); ++x)
            pixels[static_cast<size_t>(y) * kSize + x] = 'F';
    return pixels.c_str();
}

} // namespace

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString strName = VersionText("ProductName") + " " + VersionText("ProductVersion") + " " + VersionText("Comments");
    if (CWnd* pName = GetDlgItem(IDC_ABOUT_NAME)) {
        pName->SetFont(&g_fontBold);
        pName->SetWindowText(strName);
    }
    SetDlgItemText(IDC_ABOUT_LEGAL, VersionText("LegalCopyright"));
    // Both places are painted by the dialog, so a click on the icon reaches it.
    for (const int nID : {IDC_ABOUT_PICTURE, IDC_ABOUT_ICON})
        if (CWnd* pPlace = GetDlgItem(nID))
            pPlace->ShowWindow(SW_HIDE);
    return TRUE;
}

// Hiding a control does not move it, so this still works after OnInitDialog has hidden the picture
// and icon controls. GetWindowRect answers in screen coordinates, hence the conversion.
CRect CAboutDlg::GetItemRect(int nID)
{
    CRect rc;
    if (CWnd* pItem = GetDlgItem(nID)) {
        pItem->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    return rc;
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // The picture's lower edge divides the client area: plain white down to it, gradient from
    // there to the bottom. Both start from white, so no seam shows.
    const int nWhiteBottom = GetItemRect(IDC_ABOUT_PICTURE).bottom;
    pDC->FillSolidRect(rcClient.left, rcClient.top, rcClient.Width(), nWhiteBottom - rcClient.top, RGB(255, 255, 255));
    const CRect rcGradient(rcClient.left, nWhiteBottom, rcClient.right, rcClient.bottom);
    FillGradientRect(pDC, &rcGradient, RGB(255, 255, 255), kAboutGradientBottom, static_cast<COLORREF>(-1));
    // TRUE tells the window system that the background is done; otherwise it could be erased again
    // over the gradient.
    return TRUE;
}

void CAboutDlg::OnPaint()
{
    CPaintDC dc(this);
    const CRect rcPicture = GetItemRect(IDC_ABOUT_PICTURE);
    DrawResourceBitmap(&dc, IDB_ABOUT_PICTURE, rcPicture.left, rcPicture.top, static_cast<COLORREF>(-1));
    const CRect rcIcon = GetItemRect(IDC_ABOUT_ICON);
    // This is the silver of the icon's background, left out so that the gradient shows around the
    // square.
    DrawResourceBitmap(&dc, IDB_ABOUT_ICON, rcIcon.left, rcIcon.top, RGB(192, 192, 192));
}

// Texts and buttons let the gradient show through.
HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd && pWnd->GetDlgCtrlID() != IDC_ABOUT_ICON && (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN)) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CAboutDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The flag outlives the dialog and turns on clicks that showed nothing too. Clicking beside
    // the icon first therefore uses up the turn: the next click on the icon shows nothing and the
    // one after it does.
    if (g_bCreditsOnNextClick && !IsAppPlaying() && GetItemRect(IDC_ABOUT_ICON).PtInRect(point)) {
        CCreditsBox credits(this);
        credits.DoModal();
    }
    g_bCreditsOnNextClick = !g_bCreditsOnNextClick;
    CDialog::OnLButtonDown(nFlags, point);
}

BOOL CCreditsBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    CClientDC dc(this);
    // The font must be selected before measuring and be the one OnPaint uses, or the text would
    // not fit the box.
    CFont* pOld = dc.SelectObject(&g_fontDialog);
    CRect rcText(0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, g_nFontLineHeight);
    // DT_CALCRECT draws nothing and sets rcText to the size the text needs. Inflating adds the
    // margin on both sides: a text of 200 by 100 gives a box of 224 by 124, placed at x 848 on a
    // screen 1920 wide.
    dc.DrawText(kCredits, -1, &rcText, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    dc.SelectObject(pOld);
    rcText.InflateRect(kCreditsMargin, kCreditsMargin);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - rcText.Width()) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - rcText.Height()) / 2;
    MoveWindow(x, y, rcText.Width(), rcText.Height());
    SetTimer(kCreditsTimer, kCreditsShownMs, nullptr);
    return TRUE;
}

void CCreditsBox::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    rc.DeflateRect(kCreditsMargin, kCreditsMargin);
    CFont* pOld = dc.SelectObject(&g_fontDialog);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(kCredits, -1, &rc, DT_CENTER | DT_NOPREFIX);
    dc.SelectObject(pOld);
}

void CCreditsBox::OnLButtonDown(UINT, CPoint)
{
    EndDialog(IDOK);
}

void CCreditsBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCreditsTimer) {
        // Stopped first, so the timer cannot fire again while the box is closing.
        KillTimer(kCreditsTimer);
        EndDialog(IDOK);
    }
}

void RegisterAboutResources()
{
    // The credits template has no controls and its size is provisional, as
    // CCreditsBox::OnInitDialog resizes the window to fit the text.
    static const CDialogResource kDialogs[] = {
        {IDD_ABOUTBOX,
         {"О программе Tonvale", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 240, 116},
          "MS Shell Dlg", 8,
          {{"Static", "", IDC_ABOUT_PICTURE, SS_LEFT, {0, 0, 240, 44}},
           {"Static", "", IDC_ABOUT_ICON, SS_LEFT, {10, 52, 21, 20}},
           {"Static", "", IDC_ABOUT_NAME, SS_LEFT, {40, 52, 192, 10}},
           {"Static", "", IDC_ABOUT_LEGAL, SS_LEFT, {40, 66, 192, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {183, 95, 50, 14}}}}},
        {IDD_ABOUT_CREDITS, {"", WS_POPUP | WS_BORDER, {0, 0, 160, 80}, "MS Shell Dlg", 8, {}}},
    };
    GetResources().RegisterDialogs("shell", kDialogs);

    // The same width goes into the resource and to the pixel builder; if they differed, the rows
    // would be read out of step. The icon's 32 has to match kSize in MakeIconPixels likewise.
    constexpr int kPictureWidth = 176;
    constexpr int kPictureHeight = 44;
    static const CBitmapResource kBitmaps[] = {
        {IDB_ABOUT_PICTURE, kPictureWidth, kPictureHeight, kSixteenColourTable,
         MakePicturePixels(kPictureWidth, kPictureHeight)},
        {IDB_ABOUT_ICON, 32, 32, kSixteenColourTable, MakeIconPixels()},
    };
    GetResources().RegisterBitmaps("shell", kBitmaps);
}
