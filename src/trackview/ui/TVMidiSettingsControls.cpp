/*
 * Builds the MIDI settings of a track strip: three combo controls for channel, bank and patch, and
 * two number boxes for key and time offset. Apart from the bank's cached texts, the controls hold
 * no value of their own: they read the track's properties when asked and write them back through
 * SetChoice. Menu picks, typed entries and single steps all end in SetChoice, which stores the
 * value first and then sends the track's patch and updates the display. The combos also tell the
 * other views with a hint, while the number boxes share AfterChange. Unset channel, bank and patch
 * are -1 throughout, and without a track the controls show a default and ignore changes.
 */
#include "trackview/ui/TVMidiSettingsControls.h"

#include <algorithm>

#include "automation/StripControlSite.h"
#include "commands/BankPatchNames.h"
#include "commands/TrackProperties.h"
#include "commands/ui/PatchBrowserDlg.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppSettings.h"
#include "trackview/resources.h"
#include "uikit/CrunchString.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropTime.h"
#include "uikit/PropertySupport.h"
#include "uikit/ui/AutoDCRestorer.h"
#include "uikit/ui/StripControlDrawing.h"

namespace {

// Hint codes that the combos' SetChoice passes to UpdateAllViews with the strip's object number,
// one for each property. Receivers must use the same numbers.
constexpr int kHintChannel = 7;
constexpr int kHintBank = 8;
constexpr int kHintPatch = 9;
constexpr int kChannels = 16;
constexpr int kMaxKeyOffset = 127;
constexpr int kOctave = 12;
// A big time step is this many display ticks, unless it is replaced by a move to a beat start.
constexpr int kBigTimeSteps = 10;
constexpr UINT kEditKeyF2 = 113;
constexpr COLORREF kEditValueColour = 0xFFFFFF;
// The label column of a number box, in average character widths.
constexpr int kEditLabelChars = 6;

CString StripText(UINT nId)
{
    return LoadResString(nullptr, nId);
}

// Stays 0 by 0 when there is no spin image, so the layout sums that use it still work and just
// reserve no room for the arrows.
SIZE SpinSize()
{
    SIZE size{};
    if (CImageList* pSpin = GetStripControlSpin())
        pSpin->GetImageSize(&size);
    return size;
}

// Characters, not bytes, of a UTF-8 text.
int CharacterCount(const CString& str)
{
    int n = 0;
    // UTF-8 continuation bytes have the top bits 10 and are skipped. An e with an acute accent is
    // the bytes C3 A9: C3 counts, A9 does not, giving one character.
    for (unsigned char ch : str.str())
        n += (ch & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The typed entry over the control's rectangle grown by 2 pixels at the top and bottom; true
// when the user confirmed.
bool EditTyped(CTVControl& control, CProperty* pValue)
{
    CTVControlSite* pSite = control.GetSite();
    if (!pSite)
        return false;
    // Works on a copy, so growing the cell leaves the control's own rectangle as it is.
    CRect rcCell(control.GetRect());
    rcCell.InflateRect(0, 2);
    // Starts as not confirmed, so an entry that leaves the flag untouched changes nothing.
    int nConfirmed = 0;
    pSite->EditControlValue(pValue, &rcCell, &nConfirmed);
    return nConfirmed != 0;
}

IInstrument* TrackInstrument(CTrack* pTrack)
{
    return pTrack ? pTrack->GetProps().GetInstrument() : nullptr;
}

// Runs the patch browser over the track; its patch after OK, else -2.
int BrowsePatch(CTVControl& control, CTrack* pTrack)
{
    // The failure value is -2 because -1 is a real choice, meaning no patch. Callers must compare
    // with -2 and not test for a negative number.
    if (!pTrack || !control.GetSite())
        return -2;
    CPatchBrowserDlg browser(TrackInstrument(pTrack), pTrack, control.GetSite()->GetWindow());
    return browser.DoModal() == IDOK ? browser.GetPatch() : -2;
}

// Display ticks per quarter note of the song's time server; 960 without one.
int DisplayResolution(CSeq* pSeq)
{
    CTimeContext context;
    // A resolution of zero or less also falls back to the default, since the time steps divide by
    // this result.
    return GetTimeContext(pSeq, context) && context.nResolution > 0 ? context.nResolution : CXTime::kTicksPerQuarter;
}

}  // namespace

// Channel ---------------------------------------------------------------------------------------

CTVChannelControl::CTVChannelControl(CTVControlSite* pSite) : CTVComboControl(pSite, IDS_STRIP_CHANNEL_LABEL) {}

// Item ids are the stored value plus 2, which keeps them positive: id 1 is no channel (-1), id 2
// is stored channel 0, shown as 1, and id 17 is stored channel 15, shown as 16. OnChoose takes the
// 2 off again, so the two must change together.
void CTVChannelControl::FillMenu(CMenu* pMenu)
{
    CTrack* pTrack = GetTrack();
    const int nChecked = (pTrack ? pTrack->GetProps().GetChannel() : -1) + 2;
    pMenu->AppendMenu(MF_STRING | (nChecked == 1 ? MF_CHECKED : 0), 1, StripText(IDS_STRIP_NO_CHANNEL));
    for (int c = 1; c <= kChannels; ++c) {
        CString strItem;
        strItem.Format(StripText(IDS_STRIP_MIDI_CHANNEL), c);
        pMenu->AppendMenu(MF_STRING | (nChecked == c + 1 ? MF_CHECKED : 0), static_cast<UINT_PTR>(c + 1), strItem);
    }
}

void CTVChannelControl::OnChoose(int nId)
{
    SetChoice(nId - 2);
    CTVComboControl::OnChoose(nId);
}

void CTVChannelControl::Open()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    // The user types channels as 1 to 16, with 0 for none, while the track stores 0 to 15 and -1.
    // Adding 1 here and taking it off after the entry maps both, including none.
    CPropInt number(pTrack->GetProps().GetChannel() + 1, 0, kChannels);
    if (EditTyped(*this, &number))
        SetChoice(number.Get() - 1);
}

void CTVChannelControl::Next()
{
    // Stops at stored channel 15 without wrapping. From no channel (-1) the first step gives
    // stored channel 0.
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetChannel() < kChannels - 1)
        SetChoice(pTrack->GetProps().GetChannel() + 1);
}

void CTVChannelControl::Previous()
{
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetChannel() > -1)
        SetChoice(pTrack->GetProps().GetChannel() - 1);
}

// Expects a channel from -1 to 15 and does not check it; the callers keep the range. The property
// is written first because the patch sent, the refreshed controls and the status text are all
// meant to reflect the new channel.
void CTVChannelControl::SetChoice(int nChannel)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    pTrack->GetProps().SetChannel(nChannel);
    SendTrackPatch(pTrack);
    GetSite()->RefreshControls();
    GetSite()->Invalidate();
    ShowStatus();
    GetSite()->UpdateAllViews(kHintChannel, GetSite()->GetObjectNumber());
}

void CTVChannelControl::GetValueText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    const int nChannel = pTrack ? pTrack->GetProps().GetChannel() : -1;
    if (nChannel == -1)
        *pText = StripText(IDS_STRIP_NO_CHANNEL);
    else
        pText->Format("%d", nChannel + 1);
}

void CTVChannelControl::GetToolTipText(CString* pText) const
{
    CString strValue;
    GetValueText(&strValue);
    *pText = StripText(IDS_STRIP_CHANNEL_TIP) + " = " + strValue;
}

// Bank ------------------------------------------------------------------------------------------

CTVBankControl::CTVBankControl(CTVControlSite* pSite) : CTVComboControl(pSite, IDS_STRIP_BANK_LABEL)
{
    // Fills both texts at once, so that GetValueText and the tool tip have something to give
    // before the first layout.
    UpdateTexts();
}

void CTVBankControl::Layout()
{
    // The base layout goes first, because UpdateTexts measures the name against the text
    // rectangle.
    CTVComboControl::Layout();
    UpdateTexts();
}

// Rebuilds the two cached texts: the full one for the tool tip and the one shown in the control.
// It must run after a change of the bank or of the text width, since GetValueText returns the
// cache without looking at the track.
void CTVBankControl::UpdateTexts()
{
    CTrack* pTrack = GetTrack();
    const int nBank = pTrack ? pTrack->GetProps().GetBank() : -1;
    if (nBank == -1) {
        m_strFull = m_strShown = StripText(IDS_STRIP_NO_BANK);
        return;
    }
    const CString strName = GetBankName(TrackInstrument(pTrack), nBank);
    m_strFull.Format("%d", nBank);
    if (!strName.IsEmpty())
        m_strFull += "-" + strName;
    const int nAveWidth = GetMetrics().nAveCharWidth;
    // An estimate in average characters, not a measured width. A text rectangle 60 pixels wide
    // with an average of 6 gives 10, and as the test below is strict, a text of up to 9 characters
    // is shown whole. From 10 on the crunched name is shown without its number.
    const int nFits = nAveWidth > 0 ? (GetTextRect().right - GetTextRect().left) / nAveWidth : 0;
    // A number alone is never shortened away.
    if (CharacterCount(m_strFull) < nFits || strName.IsEmpty())
        m_strShown = m_strFull;
    else
        m_strShown = CCrunchString(strName).GetCrunched();
}

void CTVBankControl::FillMenu(CMenu* pMenu)
{
    CTrack* pTrack = GetTrack();
    // Uses the same shift by 2 as the channel menu. If the track's bank is not among the
    // instrument's banks, no item is checked.
    const int nChecked = (pTrack ? pTrack->GetProps().GetBank() : -1) + 2;
    pMenu->AppendMenu(MF_STRING | (nChecked == 1 ? MF_CHECKED : 0), 1, StripText(IDS_STRIP_NO_BANK));
    IInstrument* pInstrument = TrackInstrument(pTrack);
    for (int nBank : GetInstrumentBanks(pInstrument)) {
        // Drops bank numbers that a track cannot be given here. It also keeps the number
        // non-negative for the unsigned format below.
        if (nBank < 0 || nBank > kMaxBank)
            continue;
        CString strItem;
        strItem.Format("%u-%s", static_cast<unsigned>(nBank), GetBankName(pInstrument, nBank).c_str());
        pMenu->AppendMenu(MF_STRING | (nChecked == nBank + 2 ? MF_CHECKED : 0), static_cast<UINT_PTR>(nBank + 2),
                          strItem);
    }
}

void CTVBankControl::OnChoose(int nId)
{
    SetChoice(nId - 2);
    CTVComboControl::OnChoose(nId);
}

void CTVBankControl::Open()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    // Typing accepts every number from -1 for none up to kMaxBank, including banks the instrument
    // does not list in the menu.
    CPropInt number(pTrack->GetProps().GetBank(), -1, kMaxBank);
    if (EditTyped(*this, &number))
        SetChoice(number.Get());
}

void CTVBankControl::Next()
{
    // Steps by bank number, not to the next bank the instrument lists.
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetBank() < kMaxBank)
        SetChoice(pTrack->GetProps().GetBank() + 1);
}

void CTVBankControl::Previous()
{
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetBank() > -1)
        SetChoice(pTrack->GetProps().GetBank() - 1);
}

void CTVBankControl::SetChoice(int nBank)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    pTrack->GetProps().SetBank(nBank);
    // Has to come before the refresh and repaint, which would otherwise find the old bank's cached
    // text.
    UpdateTexts();
    GetSite()->RefreshControls();
    GetSite()->Invalidate();
    SendTrackPatch(pTrack);
    ShowStatus();
    GetSite()->UpdateAllViews(kHintBank, GetSite()->GetObjectNumber());
}

void CTVBankControl::OnRightButtonUp(UINT, int, int)
{
    CTrack* pTrack = GetTrack();
    const int nPatch = BrowsePatch(*this, pTrack);
    // Also covers a missing track, for which BrowsePatch returns -2, so the track pointer is not
    // null below.
    if (nPatch == -2)
        return;
    pTrack->GetProps().SetPatch(nPatch);
    GetSite()->RefreshControls();
    GetSite()->Invalidate();
    SendTrackPatch(pTrack);
}

void CTVBankControl::GetValueText(CString* pText) const
{
    *pText = m_strShown;
}

void CTVBankControl::GetToolTipText(CString* pText) const
{
    // Gives the full number and name even when the control shows the crunched name.
    pText->Format(StripText(IDS_STRIP_BANK_TIP), m_strFull.c_str());
}

// Patch -----------------------------------------------------------------------------------------

CTVPatchControl::CTVPatchControl(CTVControlSite* pSite) : CTVComboControl(pSite, IDS_STRIP_PATCH_LABEL) {}

void CTVPatchControl::FillMenu(CMenu* pMenu)
{
    CTrack* pTrack = GetTrack();
    const int nChecked = (pTrack ? pTrack->GetProps().GetPatch() : -1) + 2;
    // Patch names depend on the bank, so the menu is built from the track's current bank and
    // instrument each time.
    const int nBank = pTrack ? pTrack->GetProps().GetBank() : -1;
    IInstrument* pInstrument = TrackInstrument(pTrack);
    pMenu->AppendMenu(MF_STRING | (nChecked == 1 ? MF_CHECKED : 0), 1, StripText(IDS_STRIP_NO_PATCH));
    const int nItemHeight = GetSystemMetrics(SM_CYMENU);
    // Patches per menu column, from the screen height; 0 turns columns off. With a screen of 1080
    // and items of 20 pixels it is 54, so a new column starts at patch 54 and at each further
    // multiple of 54.
    const int nPerColumn = g_bMultiColMenus && nItemHeight > 0 ? GetSystemMetrics(SM_CYSCREEN) / nItemHeight : 0;
    for (int nPatch = 0; nPatch <= kMaxPatch; ++nPatch) {
        const UINT nBreak = nPerColumn > 0 && nPatch > 0 && nPatch % nPerColumn == 0 ? MF_MENUBARBREAK : 0;
        pMenu->AppendMenu(MF_STRING | nBreak | (nChecked == nPatch + 2 ? MF_CHECKED : 0),
                          static_cast<UINT_PTR>(nPatch + 2), GetPatchName(pInstrument, nBank, nPatch));
    }
}

void CTVPatchControl::OnChoose(int nId)
{
    SetChoice(nId - 2);
    CTVComboControl::OnChoose(nId);
}

void CTVPatchControl::Open()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    CPropInt number(pTrack->GetProps().GetPatch(), -1, kMaxPatch);
    if (EditTyped(*this, &number))
        SetChoice(number.Get());
}

void CTVPatchControl::Next()
{
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetPatch() < kMaxPatch)
        SetChoice(pTrack->GetProps().GetPatch() + 1);
}

void CTVPatchControl::Previous()
{
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetPatch() > -1)
        SetChoice(pTrack->GetProps().GetPatch() - 1);
}

void CTVPatchControl::SetChoice(int nPatch)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    pTrack->GetProps().SetPatch(nPatch);
    GetSite()->RefreshControls();
    GetSite()->Invalidate();
    SendTrackPatch(pTrack);
    ShowStatus();
    GetSite()->UpdateAllViews(kHintPatch, GetSite()->GetObjectNumber());
}

void CTVPatchControl::OnRightButtonUp(UINT, int, int)
{
    const int nPatch = BrowsePatch(*this, GetTrack());
    // A result of -1 passes this test and clears the track's patch.
    if (nPatch != -2)
        SetChoice(nPatch);
}

void CTVPatchControl::GetValueText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    // No patch gets its own text, as -1 is not a patch number to look up a name for.
    const int nPatch = pTrack ? pTrack->GetProps().GetPatch() : -1;
    if (nPatch == -1)
        *pText = StripText(IDS_STRIP_NO_PATCH);
    else
        *pText = GetPatchName(TrackInstrument(pTrack), pTrack->GetProps().GetBank(), nPatch);
}

void CTVPatchControl::GetToolTipText(CString* pText) const
{
    CString strValue;
    GetValueText(&strValue);
    *pText = StripText(IDS_STRIP_PATCH_TIP) + strValue;
}

// Number boxes ----------------------------------------------------------------------------------

CTVEditBox::CTVEditBox(CTVControlSite* pSite, UINT nLabel) : CTVControl(pSite)
{
    SetLabel(StripText(nLabel));
}

CSeq* CTVEditBox::GetSeq() const
{
    return GetSite() ? GetSite()->GetSeq() : nullptr;
}

CTrack* CTVEditBox::GetTrack() const
{
    CSeq* pSeq = GetSeq();
    // The site is used unchecked here because GetSeq returns a sequence only when there is a site.
    return pSeq ? pSeq->GetTrack(GetSite()->GetObjectNumber()) : nullptr;
}

// The common end of a number box change. Call it after the property is written, since the patch
// sent and the status text are meant to show the new value. It repaints only this control, unlike
// the combos, which refresh the whole strip.
void CTVEditBox::AfterChange()
{
    if (CTrack* pTrack = GetTrack())
        SendTrackPatch(pTrack);
    SetDirty(true);
    if (CTVControlSite* pSite = GetSite()) {
        pSite->InvalidateControl(this);
        CString strStatus;
        GetStatusText(&strStatus);
        pSite->SetStatusText(strStatus);
    }
}

bool CTVEditBox::InSpinZone(int x) const
{
    // Only x counts, so the full height of the box reacts. The zone starts 2 pixels left of the
    // image: with the right edge at 200 and an image 12 wide, it begins at 186.
    return x >= GetRect().right - (SpinSize().cx + 2);
}

void CTVEditBox::Draw(CDC* pDC)
{
    // Leaves the dirty mark set, as nothing was painted.
    if (!IsVisible())
        return;
    {
        // Puts the background mode, text colour and font back at the end of this block, so the
        // caller's device context does not keep the settings made here.
        CAutoDCRestorer restore(pDC, CAutoDCRestorer::kBkMode | CAutoDCRestorer::kTextColor | CAutoDCRestorer::kFont);
        const RECT& rc = GetRect();
        const COLORREF crFrame = GetColors().frame;
        pDC->Draw3dRect(&rc, crFrame, crFrame);
        // Splits the box into label and value. With an average width of 6 and the left edge at 0,
        // the split is at 36, the label ends at 35 and the value starts at 38, running up to the
        // spin image.
        const int nLabelRight = rc.left + kEditLabelChars * GetMetrics().nAveCharWidth;
        RECT rcLabel{rc.left + 1, rc.top, nLabelRight - 1, rc.bottom};
        pDC->SetBkMode(TRANSPARENT);
        if (CFont* pFont = GetStripControlFont())
            pDC->SelectObject(pFont);
        CString strLabel;
        GetLabel(&strLabel);
        pDC->SetTextColor(0);
        pDC->DrawText(strLabel, &rcLabel, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        const SIZE spin = SpinSize();
        // Centred vertically: in a box 20 high, an image 12 high is drawn 4 pixels below the top.
        if (CImageList* pSpin = GetStripControlSpin())
            pSpin->Draw(pDC, 0, {rc.right - spin.cx, rc.top + (rc.bottom - rc.top - spin.cy) / 2}, ILD_TRANSPARENT);
        CString strValue;
        GetValueText(&strValue);
        RECT rcValue{nLabelRight + 2, rc.top + 1, rc.right - spin.cx, rc.bottom - 1};
        pDC->SetTextColor(kEditValueColour);
        pDC->DrawText(strValue, &rcValue, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DrawControlFocus(pDC, *this);
    }
    SetDirty(false);
}

void CTVEditBox::OnButtonDown(UINT nFlags, int x, int y)
{
    CTVControl::OnButtonDown(nFlags, x, y);
    // A press elsewhere in the box gets only the base handling; opening the entry there takes a
    // double click.
    if (InSpinZone(x))
        Open();
}

void CTVEditBox::OnDoubleClick(UINT nFlags, int x, int y)
{
    CTVControl::OnDoubleClick(nFlags, x, y);
    // The entry takes the rest of the gesture.
    CTVControl::OnButtonUp(nFlags, x, y);
    Open();
}

// Plus and minus make small steps, while the bracket keys of a US layout, VK_OEM_4 and VK_OEM_6,
// make big ones. Keys not handled here go to the base class.
BOOL CTVEditBox::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    switch (nKey) {
    case VK_RETURN:
    case kEditKeyF2:
        Open();
        return TRUE;
    case VK_ADD:
    case VK_OEM_PLUS:
        Increase(false);
        return TRUE;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        Decrease(false);
        return TRUE;
    case VK_OEM_4:
        Decrease(true);
        return TRUE;
    case VK_OEM_6:
        Increase(true);
        return TRUE;
    default:
        return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
    }
}

void CTVEditBox::OnMouseEnter()
{
    // The hover state is set before the repaint is requested, so that the paint finds the new
    // state.
    SetHover(true);
    if (GetSite())
        GetSite()->InvalidateControl(this);
}

void CTVEditBox::OnMouseLeave()
{
    SetHover(false);
    if (GetSite())
        GetSite()->InvalidateControl(this);
}

// Key offset ------------------------------------------------------------------------------------

CTVKeyEditBox::CTVKeyEditBox(CTVControlSite* pSite) : CTVEditBox(pSite, IDS_STRIP_KEY_LABEL) {}

void CTVKeyEditBox::GetValueText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    pText->Format("%d", pTrack ? pTrack->GetProps().GetKeyOffset() : 0);
}

void CTVKeyEditBox::GetToolTipText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    pText->Format(StripText(IDS_STRIP_KEY_TIP), pTrack ? pTrack->GetProps().GetKeyOffset() : 0);
}

void CTVKeyEditBox::Open()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    // The entry is limited to -127 to 127, the same range as the steps, because SetChoice itself
    // does not check.
    CPropPitchOfs offset(pTrack->GetProps().GetKeyOffset(), -kMaxKeyOffset, kMaxKeyOffset);
    if (EditTyped(*this, &offset))
        SetChoice(offset.Get());
    CTVEditBox::Open();
}

void CTVKeyEditBox::Increase(bool bBig)
{
    // At the upper limit nothing is done, so the patch is not sent again for no change. Below it,
    // a big step is an octave cut off at the limit: 120 plus 12 gives 127, not 132.
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetKeyOffset() < kMaxKeyOffset)
        SetChoice(std::min(kMaxKeyOffset, pTrack->GetProps().GetKeyOffset() + (bBig ? kOctave : 1)));
}

void CTVKeyEditBox::Decrease(bool bBig)
{
    if (CTrack* pTrack = GetTrack(); pTrack && pTrack->GetProps().GetKeyOffset() > -kMaxKeyOffset)
        SetChoice(std::max(-kMaxKeyOffset, pTrack->GetProps().GetKeyOffset() - (bBig ? kOctave : 1)));
}

void CTVKeyEditBox::SetChoice(int nOffset)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    pTrack->GetProps().SetKeyOffset(nOffset);
    AfterChange();
}

// Time offset -----------------------------------------------------------------------------------

CTVTimeEditBox::CTVTimeEditBox(CTVControlSite* pSite) : CTVEditBox(pSite, IDS_STRIP_TIME_LABEL) {}

void CTVTimeEditBox::GetValueText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    const int nOffset = pTrack ? pTrack->GetProps().GetTimeOffset() : 0;
    CSeq* pSeq = GetSeq();
    CMeterMap* pMeter = pSeq ? pSeq->GetMeterMap() : nullptr;
    // Offsets of a quarter note or more are shown as measure, beat and tick when there is a meter
    // map. Shorter and negative ones are a plain number of display ticks: with a resolution of
    // 480, a stored 480 shows as 240, and -480 as -240.
    if (nOffset >= CXTime::kTicksPerQuarter && pMeter)
        pMeter->FormatMbt(nOffset, *pText, FALSE);
    else
        pText->Format("%d", MulDivTrunc(nOffset, DisplayResolution(pSeq), CXTime::kTicksPerQuarter));
}

void CTVTimeEditBox::GetToolTipText(CString* pText) const
{
    CString strValue;
    GetValueText(&strValue);
    pText->Format(StripText(IDS_STRIP_TIME_TIP), strValue.c_str());
}

void CTVTimeEditBox::Open()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    // The whole int range is open to typing; the track's offset is kept in ticks of 960 per
    // quarter note, whatever the display resolution.
    CPropTimeOfs offset(pTrack->GetProps().GetTimeOffset(), INT_MIN, INT_MAX);
    if (EditTyped(*this, &offset))
        SetChoice(offset.Get());
    CTVEditBox::Open();
}

void CTVTimeEditBox::Increase(bool bBig)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    const int nOffset = pTrack->GetProps().GetTimeOffset();
    // One display tick in stored ticks: at a resolution of 480 it is 2, so a small step adds 2 and
    // a big one 20. The 64-bit type keeps the sum below from overflowing near the ends of the int
    // range.
    const LONGLONG nUnit = CXTime::kTicksPerQuarter / DisplayResolution(GetSeq());
    LONGLONG nNew = nOffset + (bBig ? kBigTimeSteps : 1) * nUnit;
    // The sequence is not null here, since GetTrack found the track through it.
    CMeterMap* pMeter = GetSeq()->GetMeterMap();
    // A big step that would reach the second beat goes to the next beat start instead. With that
    // beat at 960 and a step of 20, an offset of 900 becomes 920, but 950 would reach 970 and so
    // lands on 960.
    if (bBig && pMeter && nNew >= pMeter->MbtToTicks(1, 2, 0))
        nNew = pMeter->NextBeatStart(nOffset);
    // Cuts the result to the int range, so stepping at either end stays there and does not wrap to
    // the other sign.
    SetChoice(ClampToInt32(nNew));
}

void CTVTimeEditBox::Decrease(bool bBig)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    const int nOffset = pTrack->GetProps().GetTimeOffset();
    const LONGLONG nUnit = CXTime::kTicksPerQuarter / DisplayResolution(GetSeq());
    CMeterMap* pMeter = GetSeq()->GetMeterMap();
    LONGLONG nNew = nOffset - (bBig ? kBigTimeSteps : 1) * nUnit;
    // Tests the old offset, and against the third beat, where Increase tests the new one against
    // the second. With beats of 960 ticks, an offset of 1920 or more moves by beats, while 1900
    // still drops by ten display ticks, to 1880 at a resolution of 480.
    if (bBig && pMeter && nOffset >= pMeter->MbtToTicks(1, 3, 0))
        nNew = pMeter->PrevBeatStart(nOffset);
    SetChoice(ClampToInt32(nNew));
}

// Takes stored ticks, not display ticks; callers convert or clamp beforehand.
void CTVTimeEditBox::SetChoice(int nTicks)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    pTrack->GetProps().SetTimeOffset(nTicks);
    AfterChange();
}
