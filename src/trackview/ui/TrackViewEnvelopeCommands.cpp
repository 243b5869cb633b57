/*
 * Finds a track's or clip's envelopes, marks them shown and starts the ones that are missing. The
 * commands that work on a single track describe the wanted envelope as a CEnvelopeInfo, look up
 * its stream and branch on whether that stream has events: with events it is only shown or hidden,
 * without any it is started. CreateTrackEnvelopes gathers its new envelopes in one undo composite,
 * while ShowEnvelopesOfKind walks a table of parameter kinds. No state is kept between calls; the
 * document, the song and the menus are passed in.
 */
#include "trackview/ui/TrackViewEnvelopeCommands.h"

#include <iterator>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/ParamConnectionTemplate.h"
#include "editing/BaseDocument.h"
#include "editing/EnvelopeCreation.h"
#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CMenu.h"
#include "foundation/ResString.h"
#include "uikit/ui/ColorMenu.h"
#include "trackview/ui/resources.h"

namespace {

namespace P = EnvelopeParams;
namespace T = EnvelopeTargets;

constexpr UINT IDS_CREATE_ENVELOPE_STEP = 18314;
// The envelope popup's three lists.
constexpr UINT IDS_ENVELOPES_SHOW = 18291;
constexpr UINT IDS_ENVELOPES_CREATE = 18237;
constexpr UINT IDS_ENVELOPES_CLIP = 18230;
// The bus pseudo-track, which takes MIDI envelopes whatever its port.
constexpr int kReservedTrackNumber = 2047;
constexpr int kVolumeController = 7;
constexpr int kPanController = 10;

// One row matches envelopes by parameter, number, owner and category together, and a command with
// several rows shows all that any of them matches. Controllers 7 and 10 have rows of their own
// under volume and pan, but the MIDI row leaves the number at -1 and so takes them too.
struct CShownKind
{
    UINT nCommand;
    GUID paramId;
    int nNumber;      // -1: every number
    GUID targetType;  // null: any owner
    GUID category;    // null: any category
};

// In the order each command shows them.
const CShownKind kShownKinds[] = {
    {ID_TV_SHOW_VOLUME_ENVELOPES, P::kVolume, -1, GUID_NULL, GUID_NULL},
    {ID_TV_SHOW_VOLUME_ENVELOPES, P::kController, kVolumeController, GUID_NULL, GUID_NULL},
    {ID_TV_SHOW_PAN_ENVELOPES, P::kPan, -1, GUID_NULL, GUID_NULL},
    {ID_TV_SHOW_PAN_ENVELOPES, P::kController, kPanController, GUID_NULL, GUID_NULL},
    {ID_TV_SHOW_AUX_ENVELOPES, P::kAuxLevel, -1, T::kTrack, GUID_NULL},
    {ID_TV_SHOW_AUX_ENVELOPES, P::kAuxBalance, -1, T::kTrack, GUID_NULL},
    {ID_TV_SHOW_AUX_ENVELOPES, P::kGain, -1, T::kAuxBus, GUID_NULL},
    {ID_TV_SHOW_AUX_ENVELOPES, P::kBalance, -1, T::kAuxBus, GUID_NULL},
    {ID_TV_SHOW_AUX_ENVELOPES, P::kVolume, -1, T::kAuxBus, GUID_NULL},
    {ID_TV_SHOW_AUX_ENVELOPES, P::kPan, -1, T::kAuxBus, GUID_NULL},
    {ID_TV_SHOW_MUTE_ENVELOPES, P::kAudioMute, -1, T::kTrack, GUID_NULL},
    {ID_TV_SHOW_MUTE_ENVELOPES, P::kMidiMute, -1, T::kTrack, GUID_NULL},
    {ID_TV_SHOW_MIDI_ENVELOPES, P::kController, -1, GUID_NULL, GUID_NULL},
    // A plug-in's parameters have ids of their own: their category tells them.
    {ID_TV_SHOW_PLUGIN_ENVELOPES, GUID_NULL, -1, GUID_NULL, ParamConnectionIds::kPlugInCategory},
};

// The reserved number is tested first, so the bus pseudo-track counts as MIDI even with a negative
// port. On the other tracks a port of 0 or more means MIDI and a negative one audio.
bool IsMidiTrack(CTrack* pTrack)
{
    return pTrack->GetNumber() == kReservedTrackNumber || pTrack->GetProps().GetPort() >= 0;
}

bool IsTargetTrack(CBaseDocument* pDoc, int nTrack)
{
    if (nTrack == pDoc->GetCurrentItem())
        return true;
    // There may be no command selection; then only the current track qualifies.
    CSelection* pSelection = pDoc->GetCommandSelection();
    return pSelection && pSelection->IsTrackSelected(nTrack, FALSE);
}

// One of the manager's lists as a colour menu popup inserted into pEnvelopes at nPosition;
// the popup then belongs to pEnvelopes.
void InsertEnvelopeList(CMenu& envelopes, UINT nPosition, const std::vector<CEnvelopeMenuItem>& items, UINT nTitle)
{
    CColorMenu list(FALSE);
    if (!list.CreatePopupMenu())
        return;
    for (const CEnvelopeMenuItem& item : items) {
        // Id 0 stands for a separator in these lists, so no real entry may carry it.
        if (item.nId == 0)
            list.AppendMenu(MF_SEPARATOR);
        else
            list.AppendColorItem(item.nId, item.color, item.strText, item.bChecked, 0);
    }
    if (!envelopes.InsertMenu(nPosition, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(list.GetSafeHmenu()),
                              LoadResString(nullptr, nTitle)))
        list.DestroyMenu();
}

}  // namespace

CEnvelopeInfo TrackEnvelopeChoice(CTrack* pTrack, bool bPan)
{
    CEnvelopeInfo choice;
    choice.targetType = T::kTrack;
    choice.nTargetIndex = pTrack->GetNumber();
    choice.category = ParamConnectionIds::kAnyCategory;
    if (IsMidiTrack(pTrack)) {
        choice.paramId = P::kController;
        choice.nParamNumber = bPan ? kPanController : kVolumeController;
    } else {
        choice.paramId = bPan ? P::kPan : P::kVolume;
        // Only audio tracks get here, so the port is negative; the number looked up from it says
        // which bus's volume or pan is meant.
        choice.nParamNumber = LookUpVirtualBus(pTrack->GetProps().GetPort());
    }
    return choice;
}

void ShowEnvelopesOfKind(CSeq* pSeq, UINT nID, const std::function<void()>& onEachKind)
{
    // The loop goes on after a match because a command may own several rows: the volume command
    // has two, so onEachKind runs twice, and the aux command has six.
    for (const CShownKind& kind : kShownKinds) {
        if (kind.nCommand != nID)
            continue;
        CEnvelopeManager(pSeq).SetEnvelopeColor(TRUE, kind.paramId, kind.nNumber, kind.targetType, T::kNoIndex,
                                                GUID_NULL, kind.category);
        if (onEachKind)
            onEachKind();
    }
}

int CreateTrackEnvelopes(CBaseDocument* pDoc, bool bPan, const std::function<void(int)>& repaintRow)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return 0;
    // The composite belongs to this function until the undo list takes it; otherwise it is deleted
    // at the end.
    auto* pComposite = new CUndoComposite(IDS_CREATE_ENVELOPE_STEP);
    int nCreated = 0;
    // Every track of the dictionary in number order, whatever its number: counting numbers up
    // to the number of tracks would pass over the bus pseudo-track and any track after a gap.
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int e = 0; e < tracks.GetCount(); ++e) {
        int i = 0;
        CTrack* pTrack = nullptr;
        if (!tracks.GetEntryAt(e, i, pTrack) || !pTrack || !IsTargetTrack(pDoc, i))
            continue;
        CEnvelopeInfo choice = TrackEnvelopeChoice(pTrack, bPan);
        CStream* pExisting = FindEnvelopeStream(pTrack, choice.paramId, choice.nParamNumber, nullptr, &choice.targetType,
                                                choice.nTargetIndex);
        // Events in an existing envelope end the whole walk, not just this track's turn. With
        // tracks 1, 2 and 3 selected and events only on 2, track 1 gets an envelope, 2 has its own
        // shown, 3 is left alone and the answer is 1.
        if (pExisting && pExisting->GetEventCount() > 0) {
            CEnvelopeManager(pSeq).SetEnvelopeColor(TRUE, pTrack, choice.paramId, choice.nParamNumber, choice.targetType,
                                                    choice.nTargetIndex, GUID_NULL, GUID_NULL);
            if (repaintRow)
                repaintRow(i);
            break;
        }
        // The document says whether track envelopes begin with a ramp to the song's end.
        if (CreateEnvelope(pDoc, pTrack, choice, pComposite, pDoc->GetLinearEnvelopes() != 0))
            ++nCreated;
    }
    // Add is reached only when something was created. If it refuses the composite, the rollback
    // takes the new envelopes back, which is why the answer is then 0.
    if (nCreated > 0 && pDoc->GetUndoList().Add(pComposite))
        return nCreated;
    pComposite->Rollback();
    delete pComposite;
    return 0;
}

void FillEnvelopePopup(CMenu& envelopes, const CEnvelopeMenus& menus)
{
    InsertEnvelopeList(envelopes, 0, menus.show, IDS_ENVELOPES_SHOW);
    InsertEnvelopeList(envelopes, 1, menus.create, IDS_ENVELOPES_CREATE);
    if (!menus.clip.empty()) {
        envelopes.InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
        InsertEnvelopeList(envelopes, 3, menus.clip, IDS_ENVELOPES_CLIP);
    }
}

EEnvelopePopupResult RunEnvelopePopupCommand(CBaseDocument* pDoc, CEnvelopeManager& menus, UINT nID, CTrack* pTrack,
                                             const std::function<void(const CEnvelopeInfo&, BOOL)>& show)
{
    const bool bLinear = pDoc->GetLinearEnvelopes() != 0;
    CPlugInEntry entry;
    // An id that names a plug-in entry ends here with the picker, before the single choices are
    // searched.
    if (menus.GetEnvelopeInfo(nID, entry)) {
        PickPlugInEnvelopes(pDoc, menus, entry, pTrack, bLinear);
        return EEnvelopePopupResult::kPlugIn;
    }
    CEnvelopeInfo choice;
    if (!menus.GetChoice(nID, choice) || !pTrack)
        return EEnvelopePopupResult::kNothing;
    // Looked up again: the song may have changed since the menu was built.
    CStream* pStream = FindEnvelopeStream(pTrack, choice.paramId, choice.nParamNumber, &choice.targetInstance,
                                          &choice.targetType, choice.nTargetIndex);
    if (pStream && pStream->GetEventCount() > 0) {
        show(choice, !pStream->GetEnvelopeShown());
    } else if (CStream* pStarted = StartEnvelope(pDoc, pTrack, choice, pStream, bLinear)) {
        // A clip's envelope is addressed by the clip's guid, so the choice takes it from the
        // stream just started before SetEnvelopeShown looks the envelope up with it.
        if (choice.IsClipChoice())
            choice.targetInstance = pStarted->GetClipGuid();
        menus.SetEnvelopeShown(pTrack, choice.paramId, choice.nParamNumber, TRUE, choice.targetInstance,
                               choice.targetType, choice.nTargetIndex);
    }
    return EEnvelopePopupResult::kEnvelope;
}
