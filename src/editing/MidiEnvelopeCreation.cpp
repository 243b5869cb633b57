#include "editing/MidiEnvelopeCreation.h"

#include <new>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/MidiAutomationHost.h"
#include "automation/MidiConnection.h"
#include "automation/MidiConnectionRecord.h"
#include "automation/ParamConnectionTemplate.h"
#include "automation/ParamLinks.h"
#include "automation/TrackAutomationSet.h"
#include "editing/BaseDocument.h"
#include "editing/EnvelopeCreation.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"

namespace {

namespace P = EnvelopeParams;

constexpr UINT IDS_MIDI_ENVELOPE_EXISTS = 157;
constexpr UINT IDS_OUT_OF_MEMORY = 17146;
constexpr UINT IDS_CREATE_ENVELOPE = 18314;
constexpr int kLastChannel = 15;
constexpr int kLastMessageNumber = 0xFFFFFF;

// The controllers the track's own parameters send on the first channel.
bool IsTrackOwnController(REFGUID paramId, int nNumber)
{
    return paramId == P::kController && (nNumber == 7 || nNumber == 10 || nNumber == 91 || nNumber == 93);
}

// A new MIDI output connection of pTrack's song bound to pStream's parameter and owned by the
// track, sending the message its parameter names; null, nothing kept, when any step fails.
CTrackMidiOutConnection* MakeOutputConnection(CTrack* pTrack, CStream* pStream)
{
    IParamConnection* pEnvelope = pStream->GetParamConnection();
    if (!pEnvelope)
        return nullptr;
    GUID paramId{};
    int nNumber = 0;
    const HRESULT hrParam = pEnvelope->GetParamId(&paramId, &nNumber);
    pEnvelope->Release();
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(pTrack->GetSeq()->GetMidiAutomationHost());
    IAutomationDoc* pAutomationDoc = pHost ? pHost->GetAutomationDoc() : nullptr;
    CTrackMidiOutConnection* pConnection = nullptr;
    if (FAILED(hrParam) || !pAutomationDoc ||
        FAILED(CTrackMidiOutConnection::Create(&pConnection, pAutomationDoc)) || !pConnection)
        return nullptr;
    HRESULT hr = BindConnection(pConnection, kTrackMidiConnectionKind, paramId, nNumber, kTrackTargetType,
                                pTrack->GetNumber(), &GUID_NULL, kMidiConnectionCategory, GUID_NULL);
    // The message kind, its number and the channel, as the parameter names them.
    if (SUCCEEDED(hr))
        hr = pConnection->SetFromParamType();
    if (FAILED(hr)) {
        pConnection->Release();
        return nullptr;
    }
    return pConnection;
}

// Whether pTrack already sends paramId, nNumber: deleting an envelope leaves its connection, and
// a second one would send every value twice.
bool HasOutputConnection(CTrack* pTrack, REFGUID paramId, int nNumber)
{
    auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet());
    CTrackMidiOutConnection* pOutput = nullptr;
    return pSet && pSet->FindConnection(paramId, nNumber, &pOutput, nullptr) == S_OK;
}

// Adds the output connection of pStream's message to the track's automation set through an
// undo action in pComposite. "Out of memory." when the action cannot be made.
void ConnectMidiOutput(CTrack* pTrack, CStream* pStream, CUndoComposite* pComposite)
{
    CTrackMidiOutConnection* pConnection = MakeOutputConnection(pTrack, pStream);
    if (!pConnection)
        return;
    CInsertTrackMidiConnection* pInsert = CInsertTrackMidiConnection::Create(pTrack, nullptr, pConnection);
    // The action holds its own reference.
    pConnection->Release();
    if (pInsert && pComposite->Add(pInsert))
        return;
    if (pInsert) {
        pInsert->Undo();
        delete pInsert;
    }
    AfxMessageBox(IDS_OUT_OF_MEMORY);
}

}   // namespace

BOOL GetMidiEnvelopeParam(const CMidiEnvelopeMessage& message, GUID& paramId, int& nNumber)
{
    static const GUID* const kParams[] = {&P::kWheel, &P::kAftertouch, &P::kController, &P::kRpn, &P::kNrpn};
    if (message.nType < CMidiEnvelopeMessage::kWheel || message.nType > CMidiEnvelopeMessage::kNrpn ||
        message.nChannel < 0 || message.nChannel > kLastChannel)
        return FALSE;
    const bool bNumbered = message.nType >= CMidiEnvelopeMessage::kController;
    const int nValue = bNumbered ? message.nValue : 0;
    if (nValue < 0 || nValue > kLastMessageNumber)
        return FALSE;
    paramId = *kParams[message.nType - 1];
    nNumber = static_cast<int>((static_cast<DWORD>(message.nChannel) << 24) | static_cast<DWORD>(nValue));
    return TRUE;
}

CStream* CreateMidiEnvelope(CBaseDocument* pDoc, CTrack* pTrack, const CMidiEnvelopeMessage& message)
{
    CEnvelopeInfo choice;
    if (!pDoc || !pTrack || !GetMidiEnvelopeParam(message, choice.paramId, choice.nParamNumber))
        return nullptr;
    choice.targetType = EnvelopeTargets::kTrack;
    choice.nTargetIndex = pTrack->GetNumber();
    choice.category = kMidiConnectionCategory;
    if (FindEnvelopeStream(pTrack, choice.paramId, choice.nParamNumber, nullptr, &choice.targetType,
                           choice.nTargetIndex)) {
        AfxMessageBox(IDS_MIDI_ENVELOPE_EXISTS, MB_OK);
        return nullptr;
    }
    CUndoComposite* pComposite = new (std::nothrow) CUndoComposite(IDS_CREATE_ENVELOPE);
    if (!pComposite)
        return nullptr;
    CStream* pStream = CreateEnvelope(pDoc, pTrack, choice, pComposite, pDoc->GetLinearEnvelopes() != 0);
    if (pStream && !IsTrackOwnController(choice.paramId, choice.nParamNumber) &&
        !HasOutputConnection(pTrack, choice.paramId, choice.nParamNumber))
        ConnectMidiOutput(pTrack, pStream, pComposite);
    if (pStream && pDoc->GetUndoList().Add(pComposite))
        return pStream;
    pComposite->Rollback();
    delete pComposite;
    return nullptr;
}

void RegisterMidiEnvelopeResources()
{
    static const CStringResource kStrings[] = {
        {IDS_MIDI_ENVELOPE_EXISTS, "An envelope already exists for the specified message type."},
    };
    GetResources().RegisterStrings("editing", kStrings);
}
