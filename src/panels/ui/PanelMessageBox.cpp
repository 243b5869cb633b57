// The panel message box: a dialog built in code around the measured text, with the
// information or warning icon and the buttons OK, Cancel and Help.
#include <algorithm>
#include <string>

#include "foundation/ResString.h"
#include "panels/PanelDisplay.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "platform/base/CString.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr const char* kCaption = "Panelorix";
constexpr int kTextWidth = 432;
constexpr int kMargin = 18;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
// Three buttons with the two gaps between them: 3 * 108 - 8 = 316 pixels.
constexpr int kButtonRow = 3 * (kButtonWidth + kButtonGap) - kButtonGap;

// The box's icon, painted at the window's top-left corner. Its window text names the icon
// ("information" or "warning"), as an icon static's text names its icon.
class CPanelBoxIcon final : public CWnd
{
public:
    explicit CPanelBoxIcon(bool bWarning) : m_bWarning(bWarning) {}

protected:
    void OnPaint() override
    {
        // Made before the DC, so it outlives its selection there.
        CBrush fill(m_bWarning ? RGB(255, 204, 0) : RGB(0, 80, 200));
        CPaintDC dc(this);
        // The same metrics give m_rcIcon its size, so the shape fills the icon's window.
        const int cx = GetSystemMetrics(SM_CXICON);
        const int cy = GetSystemMetrics(SM_CYICON);
        dc.SelectObject(&fill);
        dc.SelectStockObject(BLACK_PEN);
        if (m_bWarning) {
            const POINT triangle[] = {{cx / 2, 1}, {cx - 1, cy - 2}, {1, cy - 2}};
            dc.Polygon(triangle, 3);
        } else {
            dc.Ellipse(1, 1, cx - 1, cy - 1);
        }
        // The mark: a bar with a dot, above it for "!" and below it for "i".
        const COLORREF crMark = m_bWarning ? RGB(0, 0, 0) : RGB(255, 255, 255);
        // Left edge of the three-pixel-wide mark; on a 32-pixel icon it covers columns 15 to 17.
        const int xBar = cx / 2 - 1;
        if (m_bWarning) {
            // At 32 pixels the bar takes rows 10 to 19 and the dot rows 24 to 26.
            dc.FillSolidRect(xBar, cy / 3, 3, cy / 3, crMark);
            dc.FillSolidRect(xBar, cy * 3 / 4, 3, 3, crMark);
        } else {
            // At 32 pixels the dot takes rows 8 to 10 and the bar rows 12 to 23.
            dc.FillSolidRect(xBar, cy / 4, 3, 3, crMark);
            dc.FillSolidRect(xBar, cy * 2 / 5, 3, cy * 2 / 5, crMark);
        }
    }

private:
    bool m_bWarning;
};

// The box as a dialog over a template made in code: every command ends it with its id.
class CPanelBoxDialog final : public CDialog
{
public:
    CPanelBoxDialog(const std::string& strText, bool bWarning);
    INT_PTR Run(CWnd* pOwner);

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Run passes this template's address on, so it has to live until DoModal has returned.
    CDialogTemplate m_template;
    bool m_bWarning;
    CRect m_rcIcon;                 // pixels, in the client area
    CPanelBoxIcon m_icon;
};

// Lays the box out in pixels around the measured text, then converts the rectangles to dialog
// units for the template. No window exists yet: the text and the buttons come with DoModal, the
// icon with WM_INITDIALOG.
CPanelBoxDialog::CPanelBoxDialog(const std::string& strText, bool bWarning)
    : m_bWarning(bWarning), m_icon(bWarning)
{
    // The text's size in the system font, wrapped at 432 pixels, with room for the panel font.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectStockObject(SYSTEM_FONT);
    CRect rcText(0, 0, kTextWidth, 0);
    // DT_CALCRECT draws nothing; it sets rcText to the size the wrapped text needs.
    dc.DrawText(strText.c_str(), -1, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    int nCharWidth = 0;
    int nLineHeight = 0;
    GetPanelTextMetrics().GetPanelCharSize(nCharWidth, nLineHeight);
    const int cxText = rcText.Width() + 3 * nCharWidth;
    const int cyText = rcText.Height() + nLineHeight;

    int cxClient = cxText + 2 * kMargin;
    int cyClient = std::max(cyText + 2 * kMargin, 70);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    const int xText = kMargin + cxIcon + kMargin;
    cxClient += cxIcon + 2 * kMargin;
    // A short text must still leave room for the buttons. With a 32-pixel icon xText is 68, so the
    // client becomes 68 + 316 + 16 = 400 wide and the buttons start at 42.
    if (cxClient - xText < kButtonRow)
        cxClient = xText + kButtonRow + 16;
    // Icon and text are centred in the height they share, so both rectangles must be taken before
    // cyClient grows by the button row.
    m_rcIcon = CRect(CPoint(kMargin, (cyClient - cyIcon) / 2), CSize(cxIcon, cyIcon));
    const CRect rcTextAt(CPoint(xText, (cyClient - cyText) / 2), CSize(cxText, cyText));
    const int yButtons = cyClient;
    // The button row: 28 pixels of button and 10 below it.
    cyClient += 38;
    const int xButtons = (cxClient - kButtonRow) / 2;

    const std::string strFace = LoadResString(nullptr, IDS_PANEL_BOX_FONT);
    // Must name the face and point size the template gets below, since the dialog's units are
    // turned back into pixels with that font.
    const CSize units = GetDialogBaseUnits(strFace.c_str(), 8);
    // A base unit is 4 dialog units wide and 8 high, and the division drops the fraction. With
    // base units of 6 by 13, a button of 100 by 28 pixels becomes 66 by 17.
    auto toUnits = [&units](const CRect& rc) {
        return CDlgUnitRect{static_cast<short>(rc.left * 4 / units.cx),
                            static_cast<short>(rc.top * 8 / units.cy),
                            static_cast<short>(rc.Width() * 4 / units.cx),
                            static_cast<short>(rc.Height() * 8 / units.cy)};
    };
    m_template.strCaption = kCaption;
    m_template.dwStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The origin stays 0, 0 because DS_CENTER places the box.
    m_template.rect = toUnits(CRect(0, 0, cxClient, cyClient));
    m_template.strFontFace = strFace;
    m_template.nPointSize = 8;
    m_template.items.push_back({"Static", strText, IDC_PANEL_BOX_TEXT, SS_LEFT, toUnits(rcTextAt)});
    const struct
    {
        UINT nTextId;
        int nId;
        DWORD dwStyle;
    } kButtons[] = {{IDS_PANEL_BOX_OK, IDOK, BS_DEFPUSHBUTTON},
                    {IDS_PANEL_BOX_CANCEL, IDCANCEL, BS_PUSHBUTTON},
                    {IDS_PANEL_BOX_HELP, IDC_PANEL_BOX_HELP, BS_PUSHBUTTON}};
    for (int i = 0; i < 3; ++i) {
        const CRect rcButton(CPoint(xButtons + i * (kButtonWidth + kButtonGap), yButtons),
                             CSize(kButtonWidth, kButtonHeight));
        m_template.items.push_back({"Button", LoadResString(nullptr, kButtons[i].nTextId),
                                    kButtons[i].nId, kButtons[i].dwStyle | WS_TABSTOP,
                                    toUnits(rcButton)});
    }
}

INT_PTR CPanelBoxDialog::Run(CWnd* pOwner)
{
    InitModalIndirect(&m_template, pOwner);
    return DoModal();
}

BOOL CPanelBoxDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_INITDIALOG:
        // Made here and not by the template, because it is a CWnd of this program and its
        // rectangle is in pixels.
        m_icon.Create(nullptr, m_bWarning ? "warning" : "information", WS_CHILD | WS_VISIBLE,
                      m_rcIcon, this, IDC_PANEL_BOX_ICON);
        if (CWnd* pDefault = GetDlgItem(static_cast<int>(GetDefID())))
            pDefault->SetFocus();
        *pResult = FALSE;
        // The FALSE in pResult is the answer to WM_INITDIALOG that leaves the focus where it was
        // just put; this TRUE says the message is handled.
        return TRUE;
    case WM_COMMAND:
        // The id of whichever control sends the command becomes DoModal's result, so Help closes
        // the box too and returns IDC_PANEL_BOX_HELP.
        EndDialog(LOWORD(wParam));
        *pResult = 0;
        return TRUE;
    default:
        return CDialog::OnWndMsg(message, wParam, lParam, pResult);
    }
}

// Returns the id of the button that ended the box, or 0 when the box could not be made.
int ShowPanelBox(CWnd* pOwner, const std::string& strText, UINT nTextId, UINT nIcon)
{
    // Masking leaves just the icon bits, so other flags in nIcon do not matter. An icon other than
    // the warning, MB_ICONERROR for one, shows the information icon.
    const bool bWarning = (nIcon & MB_ICONMASK) == MB_ICONWARNING;
    // The scripted case builds no dialog: the same text, caption, buttons and icon are described
    // in a CMessageBoxCall, and ShowMessageBox gives the result.
    if (IsMessageBoxScripted()) {
        CMessageBoxCall call;
        call.strText = strText;
        call.strCaption = kCaption;
        call.nType = MB_OKCANCEL | MB_HELP | (bWarning ? MB_ICONWARNING : MB_ICONINFORMATION);
        call.nIDPrompt = nTextId;
        return ShowMessageBox(call);
    }
    CPanelBoxDialog box(strText, bWarning);
    const INT_PTR nResult = box.Run(pOwner);
    // DoModal gives -1 when the dialog cannot be created. The 0 returned then is no button's id,
    // so callers can tell it from an answer.
    if (nResult == -1) {
        ReportPanelOutOfMemory();
        return 0;
    }
    return static_cast<int>(nResult);
}

}   // namespace

int PanelMessageBox(CWnd* pOwner, UINT nTextId, UINT nIcon)
{
    // A string id's text, as a 256-character buffer would hold it.
    char szText[256] = {};
    // The buffer starts zeroed, so a load that writes nothing leaves an empty text. A longer
    // string is cut to 255 characters.
    LoadString(nTextId, szText, sizeof szText);
    return ShowPanelBox(pOwner, szText, nTextId, nIcon);
}

int PanelMessageBox(CWnd* pOwner, const char* pszText, UINT nIcon)
{
    // A null text shows as an empty one, and the prompt id is 0 because no string resource stands
    // behind the text.
    return ShowPanelBox(pOwner, pszText ? pszText : "", 0, nIcon);
}
