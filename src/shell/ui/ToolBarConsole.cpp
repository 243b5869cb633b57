/*
 * Builds the console's bar and puts a label and a read-out field in front of its buttons. OnCreate
 * loads the button set chosen beforehand by the hardware flag, opens room with two separators,
 * lays the two controls over them and adds up the total width. The Show methods then turn a
 * controller value, a gain or a patch into text for the one field, so each call replaces what the
 * last one showed. They write to the field's window and so need a finished OnCreate.
 */
#include "shell/ui/ToolBarConsole.h"

#include <algorithm>

#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/FaderLaw.h"
#include "model/Seq.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/resources.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr UINT kMeterButtons[] = {ID_CONSOLE_RECORD_METERS, ID_CONSOLE_PLAYBACK_METERS, ID_CONSOLE_MAIN_BUS_METERS};
constexpr int kLabelId = 0xFFFF;

// The name nValue has in the list, or empty when the list does not name it.
CString NameInList(CNameList* pList, int nValue)
{
    // Uses up the caller's reference: the list is released here, once the name is held in a string
    // of its own, so callers must not touch the list afterwards.
    if (!pList)
        return {};
    CString strName = pList->HasName(nValue, TRUE) ? pList->FormatName(nValue) : CString();
    pList->Release();
    return strName;
}

// The characters of a UTF-8 text (the bytes that start one).
int CharacterCount(const CString& text)
{
    // Continuation bytes (10xxxxxx) are not counted: "Значение:" gives 9, though it takes 17
    // bytes.
    int nCount = 0;
    for (const char* p = text.c_str(); *p; ++p)
        nCount += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
    return nCount;
}

} // namespace

// "1-Modulation Wheel" loses everything from the blank on and gives "Modulation", exactly ten
// characters; an empty name with controller 7 gives "CC#7".
CString ShortControllerName(const CString& strName, int nController)
{
    const int nHyphen = strName.Find('-');
    if (nHyphen < 0) {
        CString strNumber;
        strNumber.Format("CC#%d", nController);
        return strNumber;
    }
    CString strShort = strName.Mid(nHyphen + 1);
    if (const int nBlank = strShort.Find(' '); nBlank >= 0)
        strShort = strShort.Left(nBlank);
    return strShort.Left(kConsoleShortNameChars);
}

CToolBarConsole::CToolBarConsole() = default;

CToolBarConsole::~CToolBarConsole() = default;

int CToolBarConsole::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    const BOOL bLoaded = m_bHardware ? LoadToolBarButtons(*this, IDR_TOOLBAR_HARDWARE_CONSOLE, IDB_TOOLBAR_HARDWARE_CONSOLE)
                                     : LoadToolBarButtons(*this, IDR_TOOLBAR_CONSOLE, IDB_TOOLBAR_CONSOLE);
    if (!bLoaded || !m_toolTips.Create(this))
        return -1;
    SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    for (UINT nID : kMeterButtons) {
        TBBUTTONINFO info;
        info.dwMask = TBIF_STYLE;
        if (!SendMessage(TB_GETBUTTONINFO, nID, reinterpret_cast<LPARAM>(&info)))
            continue;
        info.fsStyle |= TBSTYLE_DROPDOWN;
        SendMessage(TB_SETBUTTONINFO, nID, reinterpret_cast<LPARAM>(&info));
    }
    SetFont(&g_fontDialog);
    CRect rcButton;
    // Measured before the separators go in at the front; afterwards index 0 is the label's room
    // and no longer a button's size.
    GetItemRect(0, &rcButton);
    const int w = g_nFontAveCharWidth;
    const std::string* pLabel = GetResources().FindString(IDS_CONSOLE_VALUE_LABEL);
    const CString strLabel(pLabel ? pLabel->c_str() : "");
    // The average character is narrower than Cyrillic capitals: the label gets at least its
    // text's own width, or its first letter is cut off.
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    const int nLabelWidth = std::max(CharacterCount(strLabel) * w, dc.GetTextExtent(strLabel).cx);
    dc.SelectObject(pOldFont);
    InsertButton(0, ID_SEPARATOR, TBBS_SEPARATOR, nLabelWidth);
    // Two average characters wider than the field laid over it, which leaves a gap before the
    // buttons.
    InsertButton(1, ID_SEPARATOR, TBBS_SEPARATOR, 15 * w);
    CRect rcLabel;
    GetItemRect(0, &rcLabel);
    // Centres one line of text: in a separator 22 pixels high, a line of 16 starts 3 pixels lower.
    rcLabel.top += (rcLabel.Height() - g_nFontLineHeight) / 2;
    rcLabel.bottom = rcLabel.top + g_nFontLineHeight;
    if (!m_label.Create(strLabel, WS_CHILD | WS_VISIBLE | SS_RIGHT, rcLabel, this, kLabelId))
        return -1;
    m_label.SetFont(&g_fontDialog);
    CRect rcValue;
    GetItemRect(1, &rcValue);
    rcValue.right = rcValue.left + 13 * w;
    if (!m_value.Create(WS_EX_CLIENTEDGE, "0", WS_CHILD | WS_VISIBLE | ES_RIGHT, rcValue, this, IDC_CONSOLE_VALUE))
        return -1;
    m_value.SetFont(&g_fontDialog);
    m_toolTips.AddToolFromString(&m_value, IDS_TIP_CONSOLE_VALUE);
    // With a label of 60, w = 7 and buttons 24 wide this is 60 + 91 + 264 + 48 = 463.
    m_nTotalWidth = nLabelWidth + rcValue.Width() + 11 * rcButton.Width() + 48;
    return 0;
}

void CToolBarConsole::ShowControllerValue(int nValue, int nPort, int nChannel, int nController)
{
    IInstrument* pInstrument = GetPortInstrument(nPort, nChannel);
    const CString strName = pInstrument ? NameInList(pInstrument->GetControllerNames(), nController) : CString();
    CString text;
    text.Format("%s=%d", ShortControllerName(strName, nController).c_str(), nValue);
    m_value.SetWindowText(text);
}

void CToolBarConsole::ShowGain(float gain)
{
    CString text;
    FormatGainDb(text, gain);
    m_value.SetWindowText(text);
}

void CToolBarConsole::ShowPatch(int nPort, int nBank, int nPatch, int nChannel)
{
    IInstrument* pInstrument = GetPortInstrument(nPort, nChannel);
    CString text = pInstrument ? NameInList(pInstrument->GetPatchNames(nBank), nPatch) : CString();
    // Empty both when the port has no instrument and when its list does not name the patch.
    if (text.IsEmpty())
        text.Format("%d", nPatch);
    m_value.SetWindowText(text);
}

int CToolBarConsole::GetHeight() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Height();
}

HBRUSH CToolBarConsole::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_EDIT)
        return CToolBar::OnCtlColor(pDC, pWnd, nCtlColor);
    // Cyan on black whatever the system's contrast.
    pDC->SetTextColor(RGB(0, 255, 255));
    // The background colour lies behind the characters and the returned brush fills the rest of
    // the field, so both must be black. A stock brush needs no deleting.
    pDC->SetBkColor(RGB(0, 0, 0));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}
