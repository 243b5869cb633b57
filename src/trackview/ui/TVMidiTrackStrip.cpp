/*
 * Builds the body of a MIDI track's strip and keeps it in step with the track. The constructor
 * makes most controls through CreateControl, which also binds the controller sliders to the track,
 * and hands them to the site with widths taken from one column unit. ArrangeBody later lays them
 * out in groups. A new track number rebinds the site's whole control list, while a remote control
 * hint refreshes and repaints it. All MIDI strips share one header picture, made with the first
 * strip and deleted with the last; its plain counter has no lock, so strips must live on one
 * thread.
 */
#include "trackview/ui/TVMidiTrackStrip.h"

#include "automation/ParamConnectionTemplate.h"
#include "automation/resources.h"
#include "foundation/ResString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ui/TVComboControl.h"
#include "trackview/ui/TVFXChainControl.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TVMidiSettingsControls.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/resources.h"

namespace {

constexpr int kMidiGap = 3;
constexpr int kHintTrackRemote = 23;
constexpr int kChorusColourEntry = 43;
constexpr int kReverbColourEntry = 44;

// Counts the living MIDI strips. The constructor and destructor must change it in pairs, as it
// decides when the shared picture is made and deleted.
int g_nMidiStrips = 0;
CBitmap* g_pMidiPicture = nullptr;

// A five-pin socket: a ring with five pins inside.
void DrawSocket(CDC* pDC, COLORREF crInk)
{
    // The ring, as the four sides of a rounded square.
    pDC->FillSolidRect(4, 1, 7, 2, crInk);
    pDC->FillSolidRect(4, 12, 7, 2, crInk);
    pDC->FillSolidRect(1, 4, 2, 7, crInk);
    pDC->FillSolidRect(12, 4, 2, 7, crInk);
    // The four corner dots close the gaps between the sides: the top side covers columns 4 to 10,
    // the dots columns 3 to 4 and 10 to 11, so the whole ring spans pixels 1 to 13 both ways.
    for (const POINT& corner : {POINT{3, 3}, POINT{10, 3}, POINT{3, 10}, POINT{10, 10}})
        pDC->FillSolidRect(corner.x, corner.y, 2, 2, crInk);
    for (const POINT& pin : {POINT{4, 7}, POINT{10, 7}, POINT{5, 4}, POINT{9, 4}, POINT{7, 4}})
        pDC->FillSolidRect(pin.x, pin.y, 2, 2, crInk);
}

}  // namespace

CTVMidiTrackStrip::CTVMidiTrackStrip(CTVBaseView* pPane, int nTrack) : CTVTrackStrip(pPane, nTrack)
{
    // The old count is tested, so only the strip that takes it from 0 to 1 makes the picture.
    if (g_nMidiStrips++ == 0)
        g_pMidiPicture = MakeHeaderSymbol(DrawSocket);
    const int u = CTVControl::GetMetrics().WideColumn();
    // A wide control is exactly two narrow ones with the gap between them, so rows of either kind
    // end at the same edge. With u = 20 a narrow one is 3 + 40 = 43 and a wide one 9 + 80 = 89,
    // which is 43 + 3 + 43.
    const int nNarrow = kMidiGap + 2 * u;
    const int nWide = 3 * kMidiGap + 4 * u;
    // The casts are unchecked: each relies on CreateControl returning exactly this class for the
    // type asked, so a change there must be matched here. A call made in a constructor does not
    // reach an override in a class derived from this one.
    m_pKey = static_cast<CTVKeyEditBox*>(AddSized(CreateControl(kKeyOffsetType, this, 0), nNarrow));
    m_pTime = static_cast<CTVTimeEditBox*>(AddSized(CreateControl(kTimeOffsetType, this, 0), nNarrow));
    m_pBank = static_cast<CTVBankControl*>(AddSized(CreateControl(kBankType, this, 0), nWide));
    m_pChannel = static_cast<CTVChannelControl*>(AddSized(CreateControl(kChannelType, this, 0), nNarrow));
    m_pPatch = static_cast<CTVPatchControl*>(AddSized(CreateControl(kPatchType, this, 0), nWide));
    m_pVelocityTrim = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kVelocityTrimType, this, 0), nNarrow));
    m_pVolume = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kControllerType, this, kVolumeController), nNarrow));
    m_pPan = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kControllerType, this, kPanController), nNarrow));
    m_pChorus = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kControllerType, this, kChorusController), nNarrow));
    m_pReverb = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kControllerType, this, kReverbController), nNarrow));
    // CreateControl returns null when a slider cannot be bound to its controller, so the label is
    // set only on a slider that exists.
    if (m_pChorus)
        m_pChorus->SetLabel(LoadResString(nullptr, IDS_STRIP_CHORUS_LABEL));
    if (m_pReverb)
        m_pReverb->SetLabel(LoadResString(nullptr, IDS_STRIP_REVERB_LABEL));
    m_pInput = new CTVMidiSourceCtrl(this);
    m_pOutput = new CTVMidiPortCtrl(this);
    m_pInput->SetIdentity(CTVAudioTrackStrip::kInputIdentity);
    m_pOutput->SetIdentity(CTVAudioTrackStrip::kOutputIdentity);
    // Layouts are numbered from 1 and layout n owns bit n - 1 of the mask. These two do not pass
    // through CreateControl, which sets the mask and identity of the others, so both are set by
    // hand.
    for (CTVComboControl* pCombo : {m_pInput, m_pOutput})
        pCombo->SetLayoutMask(1 << (kLayoutIo - 1));
    AddSized(m_pInput, nNarrow);
    AddSized(m_pOutput, nWide);
    AddSized(GetEffectsBin(), 3 * u + 2 * kMidiGap);
    SetKind(kMidiTrack);
    RefreshControls();
}

CTVMidiTrackStrip::~CTVMidiTrackStrip()
{
    // The casts give the braced list a single element type. The effects bin was not made by this
    // constructor and is not in the list.
    for (CTVControl* pControl :
         {static_cast<CTVControl*>(m_pVolume), static_cast<CTVControl*>(m_pVelocityTrim),
          static_cast<CTVControl*>(m_pPan), static_cast<CTVControl*>(m_pChorus), static_cast<CTVControl*>(m_pReverb),
          static_cast<CTVControl*>(m_pKey), static_cast<CTVControl*>(m_pTime), static_cast<CTVControl*>(m_pChannel),
          static_cast<CTVControl*>(m_pBank), static_cast<CTVControl*>(m_pPatch), static_cast<CTVControl*>(m_pInput),
          static_cast<CTVControl*>(m_pOutput)})
        DestroyControl(pControl);
    // The new count is tested here, so the last strip to go deletes the picture. The pointer is
    // cleared so that a later first strip starts afresh and GetMidiPicture gives null in between.
    if (--g_nMidiStrips == 0) {
        delete g_pMidiPicture;
        g_pMidiPicture = nullptr;
    }
}

CBitmap* CTVMidiTrackStrip::GetMidiPicture()
{
    return g_pMidiPicture;
}

CTVControl* CTVMidiTrackStrip::CreateControl(const GUID& type, CTVControlSite* pSite, int nIndex)
{
    CTVControl* pControl = nullptr;
    // The identity starts as the type itself. Volume, pan and trim replace it with the audio
    // strip's identities, so FocusMatchingControl can find the same control on a strip of the
    // other kind.
    GUID identity = type;
    int nLayout = kLayoutMix;
    if (type == kControllerType) {
        double dDefault = 0.0;
        UINT nName = 0;
        switch (nIndex) {
        case kVolumeController:
            pControl = new CTVMidiVolumeControl(pSite);
            identity = CTVAudioTrackStrip::kVolumeIdentity;
            dDefault = 1.0;
            nName = IDS_STRIP_VOLUME_PARAM;
            break;
        case kPanController:
            pControl = new CTVPanControl(pSite);
            pControl->SetCanDisable(true);
            identity = CTVAudioTrackStrip::kPanIdentity;
            dDefault = 0.5;
            nName = IDS_STRIP_PAN_PARAM;
            break;
        case kChorusController:
            pControl = new CTVGenericMidiControl(pSite, IDS_AUTOMATION_CHORUS, kChorusColourEntry);
            nName = IDS_STRIP_CHORUS_PARAM;
            nLayout = kLayoutFx;
            break;
        case kReverbController:
            pControl = new CTVGenericMidiControl(pSite, IDS_AUTOMATION_REVERB, kReverbColourEntry);
            nName = IDS_STRIP_REVERB_PARAM;
            nLayout = kLayoutFx;
            break;
        default:
            return nullptr;
        }
        // The control has not been handed to the site yet, so a failed binding must delete it here
        // or it would leak.
        if (FAILED(BindToTrack(pControl, ParamConnectionIds::kMidiControllerParam, dDefault, nIndex, false, nName))) {
            delete pControl;
            return nullptr;
        }
    } else if (type == kVelocityTrimType) {
        pControl = new CTVVelocityTrimControl(pSite);
        identity = CTVAudioTrackStrip::kTrimIdentity;
    } else if (type == kKeyOffsetType) {
        pControl = new CTVKeyEditBox(pSite);
    } else if (type == kTimeOffsetType) {
        pControl = new CTVTimeEditBox(pSite);
    } else if (type == kBankType) {
        pControl = new CTVBankControl(pSite);
        nLayout = kLayoutIo;
    } else if (type == kPatchType) {
        pControl = new CTVPatchControl(pSite);
        nLayout = kLayoutIo;
    } else if (type == kChannelType) {
        pControl = new CTVChannelControl(pSite);
        nLayout = kLayoutIo;
    } else {
        // Types this strip does not know go to the base class, which finishes them itself; the
        // identity and mask below are not applied to them.
        return CTVTrackStrip::CreateControl(type, pSite, nIndex);
    }
    pControl->SetIdentity(identity);
    pControl->SetLayoutMask(1 << (nLayout - 1));
    if (type == kControllerType && nIndex == kVolumeController)
        SnapVolumeToSteps();
    else if (type == kControllerType && nIndex == kPanController)
        SnapPanToSteps();
    return pControl;
}

void CTVMidiTrackStrip::ArrangeBody(POINT* pCursor, int nRowLimit)
{
    // One cursor runs through all the groups, so the order of these calls is the order of the
    // controls on the strip.
    const bool bAll = GetArrangedLayout() == kLayoutAll;
    if (!bAll)
        LayoutGroup(pCursor, {m_pInput, m_pOutput}, nRowLimit, kMidiGap, 2, false, false);
    if (bAll)
        LayoutGroup(pCursor, {m_pChannel, m_pPatch, m_pBank}, nRowLimit, kMidiGap, 2, false, false);
    else
        LayoutGroup(pCursor, {m_pChannel, m_pBank, m_pPatch}, nRowLimit, kMidiGap, 2, false, false);
    LayoutGroup(pCursor, {m_pVolume, m_pPan, m_pVelocityTrim, m_pKey, m_pTime}, nRowLimit, kMidiGap, 2, false, false);
    LayoutEffectsBin(pCursor, nRowLimit);
    LayoutGroup(pCursor, {m_pChorus, m_pReverb}, nRowLimit, kMidiGap, 2, false, false);
    if (bAll)
        LayoutGroup(pCursor, {m_pInput, m_pOutput}, nRowLimit, kMidiGap, 2, false, false);
}

void CTVMidiTrackStrip::OnObjectChanged()
{
    const int nTrack = GetObjectNumber();
    for (CTVControl* pControl : GetControls())
        pControl->Rebind(nTrack);
    CTVTrackStrip::OnObjectChanged();
}

void CTVMidiTrackStrip::OnUpdateHint(int nHint)
{
    // Remote control changed what the controllers show.
    if (nHint == kHintTrackRemote) {
        RefreshControls();
        Invalidate();
    }
    CTVTrackStrip::OnUpdateHint(nHint);
}

void CTVMidiTrackStrip::PaintHeaderExtra(CDC* pDC)
{
    DrawHeaderPicture(pDC, g_pMidiPicture);
}

void CTVMidiTrackStrip::UpdateContextMenu(CMenu* pPopup, CPoint point)
{
    // Greyed before the menu is pruned: the strip has no meter to offer.
    for (UINT nId : {ID_STRIP_PLAY_METER, ID_STRIP_RECORD_METER})
        pPopup->EnableMenuItem(nId, MF_BYCOMMAND | MF_GRAYED);
    CTVTrackStrip::UpdateContextMenu(pPopup, point);
}
