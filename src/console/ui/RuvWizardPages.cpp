/*
 * Runs the pages of a wizard that sets up recording and mixdown with an audio device: clicks on
 * the pages become numbered state codes for the device, and the track page prepares a track of the
 * project. A shared base page replaces picture placeholders with scaled bitmaps and sets the
 * sheet's buttons and title at each activation. The level page holds an engine meter, a timer and
 * a MIDI observer while it is active and gives them up when it is left. Two mixdown pages can jump
 * over the page after them, and they tell the page they jump to where Back must lead.
 */
#include "console/ui/RuvWizardPages.h"

#include <filesystem>

#include "automation/Z9Device.h"
#include "automation/Z9Interfaces.h"
#include "console/ui/BaseConsoleView.h"
#include "console/ui/RuvWizardResources.h"
#include "console/ui/RuvWizardTracks.h"
#include "engine/InputObservers.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr DWORD kBackNext = PSWIZB_BACK | PSWIZB_NEXT;
constexpr DWORD kBackFinish = PSWIZB_BACK | PSWIZB_FINISH;
constexpr DWORD kPatchSelectorStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
// Windows raises a timer period under 10 ms to 10 ms and merges pending timer messages, so the
// meter is drawn at most about 100 times a second whatever smaller value stands here.
constexpr UINT kMeterPeriodMs = 5;
// The engine meter's style while the page shows it: peaks, not latched.
constexpr int kLevelMeterStyle = kMeterPeak | kMeterPeaksNotLatched;
constexpr int kDeviceLevelParam = 0x200203;
constexpr int kVolumeController = 7;

// Where the page's static nID lies, in the page's coordinates; the static itself goes.
bool TakeStaticPlace(CWnd& page, int nID, CRect& rc)
{
    // When the static is missing the function returns false and rc keeps its old value, so callers
    // must test the result before using rc.
    CWnd* pStatic = page.GetDlgItem(nID);
    if (!pStatic)
        return false;
    // The rectangle has to be read before the static is destroyed. It comes in screen coordinates
    // and is converted, because a child window is placed in its parent's client coordinates.
    pStatic->GetWindowRect(&rc);
    page.ScreenToClient(&rc);
    pStatic->DestroyWindow();
    return true;
}

// A mixdown page's next step: with bSkip to page nSkipTo, the TPage at nPosition of the sheet
// (which nSkipTo is) going back to nBackTo; otherwise to the next page, TPage going back to its
// previous one. Without a TPage there nothing is stored and the next page follows.
template <class TPage>
LRESULT SkipAhead(CPropertySheet& sheet, int nPosition, bool bSkip, UINT nBackTo, UINT nSkipTo)
{
    // The position counts from 0 and must match the order in which the sheet adds its pages. The
    // cast catches a mismatch: a page of another type gives null and the wizard simply goes to the
    // next page.
    auto* pTarget = dynamic_cast<TPage*>(sheet.GetPage(nPosition));
    if (!pTarget)
        return 0;
    // The plain path stores 0 on purpose. A user who skipped ahead, came back and chose the other
    // way would otherwise still be sent back past the page just visited.
    pTarget->SetBackPage(bSkip ? nBackTo : 0);
    // The sheet takes 0 as the next page in order and any other value as the dialog template id of
    // the page to show.
    return bSkip ? nSkipTo : 0;
}

// The button clicked, or 0 for any other command.
int ClickedButton(WPARAM wParam)
{
    return HIWORD(wParam) == BN_CLICKED ? LOWORD(wParam) : 0;
}

} // namespace

// One of the device's pictures, scaled to its window.
class CRuvPicture : public CWnd
{
public:
    explicit CRuvPicture(UINT nBitmap)
    {
        m_bitmap.Attach(LoadImage(nullptr, MAKEINTRESOURCE(nBitmap), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    }

protected:
    void OnPaint() override
    {
        // The paint DC is made before the bitmap is tested, because making it validates the
        // window. Returning without it would bring the paint message again and again when the
        // bitmap failed to load.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        BITMAP info{};
        if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info))
            return;
        CDC memDC;
        memDC.CreateCompatibleDC(&dc);
        CBitmap* pOld = memDC.SelectObject(&m_bitmap);
        dc.StretchBlt(0, 0, rc.Width(), rc.Height(), &memDC, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // The old bitmap goes back before memDC is destroyed, so that m_bitmap is not left
        // selected in a device context and can be selected again at the next paint or deleted.
        memDC.SelectObject(pOld);
    }

private:
    CBitmap m_bitmap;
};

// Passes the device's own level messages and the volume controller of MIDI channels 1 and 9
// back to the device as its recording level, while the level page shows.
// Thread: OnEvent on the MIDI input thread; made and dropped on the user-interface thread.
class CGt5EventObserver : public CMidiInputMonitor::CEventObserver
{
public:
    void OnEvent(CEvent& event) override
    {
        // Level 0 is a real level and is passed on; only -1 means that the event carries none.
        // Controller 7 with value 100 on channel 1 sends 100 as the device parameter, while the
        // same event on channel 2 sends nothing.
        const int nLevel = LevelOf(event);
        if (nLevel >= 0)
            SendDeviceParam(kDeviceLevelParam, nLevel);
    }

    // Added to the input monitor when none is; removed and deleted.
    static void Start()
    {
        // A second call while an observer is registered does nothing, so the page can call this at
        // each activation.
        if (s_pObserver)
            return;
        s_pObserver = std::make_unique<CGt5EventObserver>();
        CMidiInputMonitor::AddObserver(s_pObserver.get());
    }
    static void Stop()
    {
        if (!s_pObserver)
            return;
        // The observer leaves the monitor's list before it is deleted; in the other order the
        // monitor would hold a pointer to a deleted object. The page calls Stop both when it is
        // left and when it is destroyed, and the later call returns at the test above.
        CMidiInputMonitor::RemoveObserver(s_pObserver.get());
        s_pObserver.reset();
    }

private:
    // The level an event carries, -1 for none: a device message for an address 30 10 x0
    // (the manufacturer, device, model and address bytes checked; the start and the command
    // byte not), or controller 7 on channel 1 or 9.
    static int LevelOf(const CEvent& event)
    {
        if (event.GetKind() == CEvent::SysxData) {
            const BYTE* p = event.GetSysxBytes();
            // The length test comes before the indexing and covers p[9], the level byte. The mask
            // leaves the high half of p[8] free: 0x00 and 0x20 pass, 0x21 does not.
            const bool bLevel = p && event.GetSysxLength() >= 10 && p[1] == 0x41 && p[2] == 0x10 && p[3] == 0x00
                                && p[4] == 0x21 && p[6] == 0x30 && p[7] == 0x10 && (p[8] & 0x0F) == 0;
            return bLevel ? p[9] : -1;
        }
        // Channels count from 0 here, so 0 and 8 are MIDI channels 1 and 9.
        const bool bVolume = event.GetKind() == CEvent::Control && event.GetControlNum() == kVolumeController
                             && (event.GetChannel() == 0 || event.GetChannel() == 8);
        return bVolume ? event.GetControlValue() : -1;
    }

    // There is one observer for the whole program, not one for each page object.
    static inline std::unique_ptr<CGt5EventObserver> s_pObserver;
};

// The base page ----------------------------------------------------------------------------

CRuvPropPage::CRuvPropPage(UINT nIDTemplate, DWORD dwButtons) : CGenPropertyPage(nIDTemplate), m_dwButtons(dwButtons)
{
}

// Defined here and not in the header because m_pictures deletes CRuvPicture objects, and that
// class is complete only in this source file.
CRuvPropPage::~CRuvPropPage() = default;

BOOL CRuvPropPage::OnInitDialog()
{
    const BOOL bResult = CGenPropertyPage::OnInitDialog();
    // The loop tries the whole range of picture ids and skips those the page's template lacks.
    // Each picture takes over the id and place of its static. If its window cannot be made, the
    // object is dropped and the place stays empty.
    for (UINT nBitmap = IDB_RUV_FIRST; nBitmap <= IDB_RUV_LAST; ++nBitmap) {
        CRect rc;
        if (!TakeStaticPlace(*this, static_cast<int>(nBitmap), rc))
            continue;
        auto pPicture = std::make_unique<CRuvPicture>(nBitmap);
        if (pPicture->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, nBitmap))
            m_pictures.push_back(std::move(pPicture));
    }
    return bResult;
}

BOOL CRuvPropPage::OnSetActive()
{
    // Posted, not sent, so the sheet handles it only after this activation has returned to the
    // message loop.
    GetSheet()->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(m_dwButtons));
    GetSheet()->SetTitle(GetCaption());
    return CGenPropertyPage::OnSetActive();
}

// Start ------------------------------------------------------------------------------------

CRuvStartPropPage::CRuvStartPropPage() : CRuvPropPage(IDD_RUV_START, PSWIZB_FINISH)
{
    AddProperty(IDC_RUV_CHOICE1, &m_choice);
}

BOOL CRuvStartPropPage::OnInitDialog()
{
    const BOOL bResult = CRuvPropPage::OnInitDialog();
    const CZentrickApp* pApp = GetZentrickApp();
    if (pApp && pApp->m_recentFiles.GetCount() > 0) {
        // The error_code form keeps a failed lookup of the current directory from throwing; the
        // path is then empty. With no recent project the template's own text stays.
        std::error_code error;
        const std::string strCurrent = std::filesystem::current_path(error).string();
        SetDlgItemText(IDC_RUV_LAST_PROJECT, pApp->m_recentFiles.GetDisplayName(0, strCurrent.c_str()));
    }
    return bResult;
}

BOOL CRuvStartPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nButton = ClickedButton(wParam);
    // The button's offset from the first id is the enum value, so the three ids must be
    // consecutive and in the order of EStartChoice. The third button gives 2.
    if (nButton >= IDC_RUV_CHOICE1 && nButton <= IDC_RUV_CHOICE3)
        m_choice.Set(static_cast<EStartChoice>(nButton - IDC_RUV_CHOICE1));
    return CRuvPropPage::OnCommand(wParam, lParam);
}

// Connections -------------------------------------------------------------------------------

template <class EChoice>
CRuvConnectionPropPage<EChoice>::CRuvConnectionPropPage(UINT nIDTemplate, int nCategory, int nFirstCode)
    : CRuvPropPage(nIDTemplate, PSWIZB_NEXT), m_nCategory(nCategory), m_nFirstCode(nFirstCode)
{
    AddProperty(IDC_RUV_CHOICE1, &m_choice);
}

template <class EChoice>
BOOL CRuvConnectionPropPage<EChoice>::OnInitDialog()
{
    const BOOL bResult = CRuvPropPage::OnInitDialog();
    // Sends the first button's code as soon as the page is made, so the device has a state even if
    // the user goes on without a click.
    SetZ9WizardState(m_nCategory, m_nFirstCode);
    return bResult;
}

template <class EChoice>
BOOL CRuvConnectionPropPage<EChoice>::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nButton = ClickedButton(wParam);
    // The code is the first code plus the button's offset: a page with first code 2 sends 2, 3 or
    // 4, and one with first code 7 sends 7, 8 or 9. The ids must therefore stay consecutive.
    if (nButton >= IDC_RUV_CHOICE1 && nButton <= IDC_RUV_CHOICE3)
        SetZ9WizardState(m_nCategory, m_nFirstCode + nButton - IDC_RUV_CHOICE1);
    return CRuvPropPage::OnCommand(wParam, lParam);
}

// The template's members are defined in this source file, so other files can link only to the
// instantiations listed here. A page with a new choice type needs its own line.
template class CRuvConnectionPropPage<CRuvGt1Choices::EInputJack>;
template class CRuvConnectionPropPage<CRuvMic1Choices::EMicConnection>;

CRuvGt1PropPage::CRuvGt1PropPage() : CRuvConnectionPropPage(IDD_RUV_GT1, kZ9InputJack, 2)
{
}

CRuvMic1PropPage::CRuvMic1PropPage() : CRuvConnectionPropPage(IDD_RUV_MIC1, kZ9MicConnection, 7)
{
}

// Mixdown destination ----------------------------------------------------------------------

CRuvMix1PropPage::CRuvMix1PropPage() : CRuvPropPage(IDD_RUV_MIX1, PSWIZB_NEXT)
{
    AddProperty(IDC_RUV_CHOICE1, &m_destination);
}

BOOL CRuvMix1PropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nButton = ClickedButton(wParam);
    if (nButton == IDC_RUV_CHOICE1 || nButton == IDC_RUV_CHOICE2)
        m_destination.Set(IsDlgButtonChecked(IDC_RUV_CHOICE1) ? kToAudioTrack : kToOutsideRecorder);
    return CRuvPropPage::OnCommand(wParam, lParam);
}

LRESULT CRuvMix1PropPage::OnWizardNext()
{
    // The effect-type page is the sheet's third.
    return SkipAhead<CRuvMix3PropPage>(*GetSheet(), 2, m_destination.Get() == kToOutsideRecorder, IDD_RUV_MIX1,
                                       IDD_RUV_MIX3);
}

// Track ------------------------------------------------------------------------------------

CRuvGt2PropPage::CRuvGt2PropPage(UINT nIDTemplate) : CRuvPropPage(nIDTemplate, kBackNext)
{
    AddProperty(IDC_RUV_CHOICE1, &m_track);
}

BOOL CRuvGt2PropPage::OnInitDialog()
{
    // The first of tracks 1 to 8 that is missing or holds no recording: no clip, or one clip
    // without events.
    if (m_pDoc) {
        CSeq* pSeq = m_pDoc->GetSeq();
        // Tracks count from 0: if track 1 holds one clip with events and track 2 has no clip,
        // m_track becomes 1. Two clips count as a recording even when both are empty. If all eight
        // tracks are taken, m_track keeps the value it had.
        for (int i = 0; i < 8; ++i) {
            CTrack* pTrack = pSeq->GetTrack(i);
            CWArray<CStream*>* pStreams = pTrack ? &pTrack->GetStreamArray() : nullptr;
            if (!pStreams || pStreams->GetCount() == 0
                || (pStreams->GetCount() == 1 && pStreams->GetAt(0)->GetEventCount() == 0)) {
                m_track.Set(i);
                break;
            }
        }
    }
    // The base runs last, so the track chosen above is already in m_track when the page is
    // initialised.
    return CRuvPropPage::OnInitDialog();
}

void CRuvGt2PropPage::DoDataExchange(CDataExchange* pDX)
{
    CRuvPropPage::DoDataExchange(pDX);
    // Acts only when values are read from the page, and after the base has done its exchange, so
    // m_track is the user's choice. Each such exchange repeats the work. The reset must precede
    // the preparation, or it would run over the track just prepared.
    if (pDX->m_bSaveAndValidate && m_pArm && m_pArm->ShouldArm()) {
        ResetTracks();
        PrepareTrack(m_track.Get(), m_pArm->GetInputOffset());
    }
}

int CRuvGt2PropPage::ResetTracks()
{
    return m_pDoc ? ResetWizardTracks(*m_pDoc) : 0;
}

bool CRuvGt2PropPage::PrepareTrack(int nTrack, int nOffset)
{
    return m_pDoc && PrepareWizardTrack(*m_pDoc, nTrack, nOffset);
}

// Input level, final page ------------------------------------------------------------------

CRuvGt3PropPage::CRuvGt3PropPage() : CRuvPropPage(IDD_RUV_GT3, kBackNext)
{
}

CRuvGt6PropPage::CRuvGt6PropPage() : CRuvPropPage(IDD_RUV_GT6, kBackFinish)
{
}

// Effects ----------------------------------------------------------------------------------

CRuvGt4PropPage::CRuvGt4PropPage(BOOL bCheckBox)
    : CRuvPropPage(bCheckBox ? IDD_RUV_GT4_CHECK : IDD_RUV_GT4, kBackNext), m_bCheckBox(bCheckBox)
{
    // The check box exists only in the template chosen for bCheckBox, so the property is added
    // only then.
    if (m_bCheckBox)
        AddProperty(IDC_RUV_APPLY_EFFECTS, &m_applyEffects);
}

BOOL CRuvGt4PropPage::OnInitDialog()
{
    const BOOL bResult = CRuvPropPage::OnInitDialog();
    CRect rc;
    IZ9Controller* pController = GetZ9Controller();
    // The placeholder is removed even when there is no controller, because TakeStaticPlace is
    // evaluated first. The page then shows an empty area.
    if (TakeStaticPlace(*this, IDC_RUV_PATCH_PLACE, rc) && pController)
        pController->CreatePatchSelector(GetSafeHwnd(), IDC_RUV_PATCH_SELECTOR, kPatchSelectorStyle, rc.left, rc.top,
                                         rc.Width(), rc.Height(), 0);
    // Code 5 is also what clearing the check box sends, and 6 is what checking it sends.
    if (m_bCheckBox)
        SetZ9WizardState(kZ9RecordingEffects, 5);
    return bResult;
}

BOOL CRuvGt4PropPage::OnSetActive()
{
    SetZ9EffectPageFlag(1);
    return CRuvPropPage::OnSetActive();
}

BOOL CRuvGt4PropPage::OnKillActive()
{
    SetZ9EffectPageFlag(0);
    return CRuvPropPage::OnKillActive();
}

BOOL CRuvGt4PropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_bCheckBox && ClickedButton(wParam) == IDC_RUV_APPLY_EFFECTS)
        SetZ9WizardState(kZ9RecordingEffects, IsDlgButtonChecked(IDC_RUV_APPLY_EFFECTS) ? 6 : 5);
    return CRuvPropPage::OnCommand(wParam, lParam);
}

void CRuvGt4PropPage::OnDestroy()
{
    CRuvPropPage::OnDestroy();
    // Cancelling a sheet destroys its pages without OnKillActive, so the flag is cleared here as
    // well.
    SetZ9EffectPageFlag(0);
    if (IZ9Controller* pController = GetZ9Controller())
        pController->DestroyPatchSelector();
}

// Recording level --------------------------------------------------------------------------

CRuvGt5PropPage::CRuvGt5PropPage() : CRuvPropPage(IDD_RUV_GT5, kBackNext)
{
}

CRuvGt5PropPage::~CRuvGt5PropPage()
{
    // Covers a page that was destroyed while active: OnKillActive did not run then and OnDestroy
    // does not release the engine's meter, so its style and reference are settled here.
    ReleaseLevelMeter();
}

BOOL CRuvGt5PropPage::OnInitDialog()
{
    const BOOL bResult = CRuvPropPage::OnInitDialog();
    CRect rc;
    if (!TakeStaticPlace(*this, IDC_RUV_METER_PLACE, rc))
        return bResult;
    CreateConsoleFont(m_font);
    // The meter gets the address of m_font, so the font must outlive it.
    auto pMeter = std::make_unique<CVerticalMeterCtrl>(&m_font, this);
    // Without its window the page goes on without a meter.
    if (!pMeter->Create(nullptr, "", WS_CHILD, rc, this, IDC_RUV_METER_PLACE))
        return bResult;
    // The window was made without WS_VISIBLE and is shown only after it has been set up, so it
    // does not appear with other settings first.
    pMeter->SetBackColor(GetSysColor(COLOR_BTNFACE));
    pMeter->SetRangeDB(60);
    pMeter->SetStereo(TRUE);
    pMeter->SetSeparateFrames(TRUE);
    pMeter->SetDisplayOptions(CMeterCtrl::kShowScale | CMeterCtrl::kShowHeldPeak);
    pMeter->ShowWindow(SW_SHOW);
    pMeter->Reset(TRUE);
    // Stored only once its window exists, so OnTimer and OnDestroy need to test nothing but the
    // pointer.
    m_pMeter = std::move(pMeter);
    return bResult;
}

BOOL CRuvGt5PropPage::OnSetActive()
{
    const BOOL bResult = CRuvPropPage::OnSetActive();
    if (m_pDoc) {
        SwitchHardwareState(m_pDoc);
        // The first armed track on an audio bus; only that one is tried.
        CSeq* pSeq = m_pDoc->GetSeq();
        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i) {
            CTrack* pTrack = tracks.GetAt(i);
            // A port of 0 or more is not an audio bus and is skipped even if armed, as is an
            // unarmed track on a bus. The first track that passes ends the search whether or not
            // its meter can be had.
            if (pTrack->GetProps().GetPort() >= 0 || !pTrack->GetProps().GetRecordArm())
                continue;
            // Settles a meter still held from an earlier activation before its pointer and saved
            // style are overwritten.
            ReleaseLevelMeter();
            IVUMeter* pMeter = nullptr;
            if (SUCCEEDED(CAudChannels::GetVUMeter(pSeq->GetAudDocument(), kTapTrackInput, pTrack->GetNumber(), &pMeter))
                && pMeter) {
                // The style is read before it is changed, so that ReleaseLevelMeter can put it
                // back. The reference obtained from GetVUMeter is kept in m_pLevelMeter without
                // another AddRef.
                pMeter->GetFlags(&m_nSavedStyle);
                pMeter->SetFlags(kLevelMeterStyle);
                m_pLevelMeter = pMeter;
            }
            break;
        }
    }
    // The timer and the observer start even without a project or an armed track.
    SetTimer(kMeterTimer, kMeterPeriodMs);
    CGt5EventObserver::Start();
    return bResult;
}

BOOL CRuvGt5PropPage::OnKillActive()
{
    CGt5EventObserver::Stop();
    KillTimer(kMeterTimer);
    ReleaseLevelMeter();
    return CRuvPropPage::OnKillActive();
}

void CRuvGt5PropPage::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kMeterTimer && m_pMeter)
        m_pMeter->Update();
    else
        CRuvPropPage::OnTimer(nIDEvent);
}

void CRuvGt5PropPage::OnDestroy()
{
    CGt5EventObserver::Stop();
    // The control is destroyed while the page's window still exists. Clearing the pointer makes a
    // late timer message pass to the base instead of reaching a deleted meter.
    if (m_pMeter) {
        m_pMeter->DestroyWindow();
        m_pMeter.reset();
    }
    CRuvPropPage::OnDestroy();
}

IVUMeter* CRuvGt5PropPage::GetMeterSource()
{
    // The caller receives its own reference and must release it; null means that no meter is held.
    if (m_pLevelMeter)
        m_pLevelMeter->AddRef();
    return m_pLevelMeter;
}

void CRuvGt5PropPage::ReleaseLevelMeter()
{
    if (!m_pLevelMeter)
        return;
    // The style goes back while the reference is still held, since the object may be gone after
    // Release. Clearing the pointer makes further calls harmless, and the page makes them from
    // several places.
    m_pLevelMeter->SetFlags(m_nSavedStyle);
    m_pLevelMeter->Release();
    m_pLevelMeter = nullptr;
}

// Mixdown effects --------------------------------------------------------------------------

CRuvMix3PropPage::CRuvMix3PropPage() : CRuvPropPage(IDD_RUV_MIX3, kBackNext)
{
    AddProperty(IDC_RUV_CHOICE1, &m_type);
    AddProperty(IDC_RUV_INSERT1, &m_insert);
}

BOOL CRuvMix3PropPage::OnInitDialog()
{
    const BOOL bResult = CRuvPropPage::OnInitDialog();
    // The value is set after the base has initialised the page, so the radio button is checked by
    // hand on the next line. The device code and the disabled insert buttons then agree with the
    // choice of no effects.
    m_type.Set(kNoEffects);
    CheckRadioButton(IDC_RUV_CHOICE1, IDC_RUV_CHOICE3, IDC_RUV_CHOICE1);
    SetZ9WizardState(kZ9MixdownEffectType, 12);
    EnableInsertPoints(FALSE);
    return bResult;
}

void CRuvMix3PropPage::EnableInsertPoints(BOOL bEnable)
{
    for (int nID = IDC_RUV_INSERT1; nID <= IDC_RUV_INSERT3; ++nID)
        if (CWnd* pButton = GetDlgItem(nID))
            pButton->EnableWindow(bEnable);
}

BOOL CRuvMix3PropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The device's codes of the effect types in the order of their buttons.
    static constexpr int kTypeCodes[] = {12, 10, 11};
    const int nButton = ClickedButton(wParam);
    if (nButton >= IDC_RUV_CHOICE1 && nButton <= IDC_RUV_CHOICE3) {
        // The offset serves both as the enum value and as the index into kTypeCodes, so the ids,
        // EEffectType and the table must keep the same order. The second button is type 1 and
        // sends 10.
        const auto type = static_cast<EEffectType>(nButton - IDC_RUV_CHOICE1);
        m_type.Set(type);
        EnableInsertPoints(type == kInsertEffects);
        SetZ9WizardState(kZ9MixdownEffectType, kTypeCodes[type]);
    } else if (nButton >= IDC_RUV_INSERT1 && nButton <= IDC_RUV_INSERT3) {
        // The three insert buttons send 13, 14 and 15 in the order of their ids.
        SetZ9WizardState(kZ9InsertPoint, 13 + nButton - IDC_RUV_INSERT1);
    }
    return CRuvPropPage::OnCommand(wParam, lParam);
}

LRESULT CRuvMix3PropPage::OnWizardNext()
{
    // The last page is the sheet's fifth.
    return SkipAhead<CRuvMix4PropPage>(*GetSheet(), 4, m_type.Get() == kNoEffects, IDD_RUV_MIX3, IDD_RUV_MIX4);
}

CRuvMix4PropPage::CRuvMix4PropPage() : CRuvPropPage(IDD_RUV_MIX4, kBackFinish)
{
}
