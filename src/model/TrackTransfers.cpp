// Moving data into or between tracks: MIDI-effect plug-ins with their states, parameter states
// and values, the events of one controller or kind, and the envelopes older files kept with
// audio events.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Dict.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "model/Clip.h"
#include "model/DocParams.h"
#include "model/Event.h"
#include "model/FxChainCopy.h"
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/audioengine/ParamTargets.h"
#include "platform/base/CFile.h"
#include "platform/base/Global.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"

namespace {

// The category an imported envelope stream's connection names.
constexpr GUID kAnyCategory = {0xB7BDD966, 0x001C, 0x11D4,
                               {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// Older-file envelope record.
constexpr DWORD kVolumeEnvelope = 7;
constexpr int kEnvelopeHeaderWords = 7;
// The least an envelope takes: its header words and its node count.
constexpr ULONGLONG kEnvelopeMinBytes = (kEnvelopeHeaderWords + 1) * 4;
constexpr ULONGLONG kNodeBytes = 12;

struct COldNode
{
    LONG nOffset;   // samples from the audio event's start
    float fValue;
    LONG nShape;
};

// What the envelope of an assigned envelope stream drives: its parameter id and number, when
// it drives a parameter of the track numbered nTrack.
struct CTrackEnvelopeParam
{
    GUID paramId = GUID_NULL;
    int nNumber = 0;
};

bool ReadTrackEnvelopeParam(CStream* pStream, int nTrack, CTrackEnvelopeParam* pParam)
{
    if (!pStream->HasParamConnection() || !pStream->IsEnvelopeAssigned())
        return false;
    IParamConnection* pConnection = pStream->GetParamConnection();
    GUID targetClass = GUID_NULL;
    int nTarget = -1;
    const bool bRead = SUCCEEDED(pConnection->GetTarget(&targetClass, &nTarget, nullptr)) &&
                       SUCCEEDED(pConnection->GetParamId(&pParam->paramId, &pParam->nNumber));
    pConnection->Release();
    return bRead && targetClass == kTrackOwnerClass && nTarget == nTrack;
}

ULONGLONG BytesLeft(const CFile& file)
{
    const ULONGLONG nLength = file.GetLength();
    const ULONGLONG nPosition = file.GetPosition();
    return nPosition < nLength ? nLength - nPosition : 0;
}

DWORD ReadLE32(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

bool ReadBytes(CFile& file, void* pBuffer, UINT nCount)
{
    return file.Read(pBuffer, nCount) == nCount;
}

bool ReadU32(CFile& file, DWORD& nValue)
{
    BYTE bytes[4];
    if (!ReadBytes(file, bytes, sizeof(bytes)))
        return false;
    nValue = ReadLE32(bytes);
    return true;
}

// The envelope node shape of an older segment code.
int ShapeFromCode(LONG nCode)
{
    switch (nCode) {
    case 0:
        return kShapeJump;
    case -2:
        return kShapeSlowCurve;   // 4
    case 2:
        return kShapeFastCurve;   // 8
    default:
        return kShapeLinear;      // 1, -1 and unknown codes
    }
}

// Appends one node to pStream: a jump with no duration at nStart holding dStart, or a
// segment of nLength samples from dStart to dEnd.
BOOL AppendNode(CStream* pStream, LONGLONG nStart, LONGLONG nLength, int nShape, double dStart,
                double dEnd)
{
    ITimeConvert* pConverter = pStream->GetTimeBase();
    CShapeEvent node(pConverter);
    node.m_start.SetSamples(nStart, 0);
    node.m_nShape = nShape;
    node.m_dStartValue = dStart;
    if (nShape == kShapeJump) {
        node.m_dEndValue = dStart;
        node.SetDuration(CXTime(pConverter, 0));
    } else {
        node.m_dEndValue = dEnd;
        CXTime duration(pConverter, 0);
        duration.SetSamples(nLength, 0);
        node.SetDuration(duration);
    }
    CEvent event;
    event.InitShape(&node);
    return pStream->AppendEvent(event);
}

// One node per segment between neighbouring points; a lone point, or the point after a
// closing jump, becomes a jump of its own.
BOOL AppendOldNodes(CStream* pStream, const std::vector<COldNode>& nodes, bool bVolume,
                    LONGLONG nEventSample)
{
    auto value = [bVolume](const COldNode& node) -> double {
        return bVolume ? GainToFaderPosition(node.fValue) : node.fValue;
    };
    const size_t nCount = nodes.size();
    if (nCount == 1)
        return AppendNode(pStream, nEventSample + nodes[0].nOffset, 0, kShapeJump,
                          value(nodes[0]), value(nodes[0]));
    int nShape = kShapeJump;
    for (size_t i = 0; i + 1 < nCount; ++i) {
        const COldNode& node = nodes[i];
        const COldNode& next = nodes[i + 1];
        nShape = ShapeFromCode(node.nShape);
        if (!AppendNode(pStream, nEventSample + node.nOffset,
                        static_cast<LONGLONG>(next.nOffset) - node.nOffset, nShape, value(node),
                        value(next)))
            return FALSE;
    }
    if (nShape == kShapeJump)
        return AppendNode(pStream, nEventSample + nodes.back().nOffset, 0, kShapeJump,
                          value(nodes.back()), value(nodes.back()));
    return TRUE;
}

// Whether an event belongs to the moved set of MoveEventsToNewStream.
bool Qualifies(const CEvent& event, int nKind, int nNumber, int nChannel)
{
    if (event.GetKind() != nKind)
        return false;
    if (nChannel >= 0 && nChannel <= 15 && event.IsChannelEvent() && event.GetChannel() != nChannel)
        return false;
    if (nKind == CEvent::Control || nKind == CEvent::Rpn || nKind == CEvent::Nrpn)
        return event.GetControlNum() == nNumber;
    return true;
}

// Saves the state of plug-in nIndex of pFrom into hBlock and loads it into plug-in nIndex of
// pTo. False when either plug-in is missing, cannot persist itself, or fails to save or load.
bool CopyPlugInState(IFxChain* pFrom, int nFrom, IFxChain* pTo, int nTo, HGLOBAL hBlock)
{
    IUnknown* pSource = nullptr;
    IPersistStream* pSourcePersist = nullptr;
    if (!pFrom->GetUnknown(nFrom, &pSource) || !pSource)
        return false;
    const HRESULT hrSource = pSource->QueryInterface(IID_IPersistStream,
                                                     reinterpret_cast<void**>(&pSourcePersist));
    pSource->Release();
    if (FAILED(hrSource) || !pSourcePersist)
        return false;
    IStream* pOut = nullptr;
    bool bSaved = false;
    if (SUCCEEDED(CreateStreamOnHGlobal(hBlock, FALSE, &pOut))) {
        bSaved = SUCCEEDED(pSourcePersist->Save(pOut, TRUE));
        pOut->Release();
    }
    pSourcePersist->Release();
    if (!bSaved)
        return false;

    IUnknown* pTarget = nullptr;
    IPersistStream* pTargetPersist = nullptr;
    if (!pTo->GetUnknown(nTo, &pTarget) || !pTarget)
        return false;
    const HRESULT hrTarget = pTarget->QueryInterface(IID_IPersistStream,
                                                     reinterpret_cast<void**>(&pTargetPersist));
    pTarget->Release();
    if (FAILED(hrTarget) || !pTargetPersist)
        return false;
    IStream* pIn = nullptr;
    bool bLoaded = false;
    if (SUCCEEDED(CreateStreamOnHGlobal(hBlock, FALSE, &pIn))) {
        bLoaded = SUCCEEDED(pTargetPersist->Load(pIn));
        pIn->Release();
    }
    pTargetPersist->Release();
    return bLoaded;
}

}  // namespace

BOOL CopyFxChain(IFxChain* pFrom, IFxChain* pTo)
{
    BOOL bOk = TRUE;
    const int nCount = pFrom->GetCount();
    // An effect the copy refuses is left out, so the copy's places trail the source's.
    int nTo = 0;
    for (int i = 0; i < nCount && bOk; ++i) {
        CFxInfo info;
        info.dwVersion = 2;
        pFrom->GetInfo(i, &info);
        if (FAILED(pTo->Insert(nTo, &info)))
            continue;
        HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0);
        if (!hBlock)
            return FALSE;
        bOk = CopyPlugInState(pFrom, i, pTo, nTo, hBlock);
        GlobalFree(hBlock);
        ++nTo;
    }
    return bOk;
}

BOOL CTrack::CopyMidiFxTo(CTrack* pOther)
{
    // The other track's effects live in its own song: a copy into another song (undo,
    // clipboard) under the same number must not land in this song's insert for that number.
    IFxInsert* pOtherInsert = nullptr;
    IFxChain* pOtherChain = nullptr;
    if (!pOther->m_props.GetMidiFxInsert(&pOtherInsert, &pOtherChain, TRUE, nullptr))
        return FALSE;
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    m_props.GetMidiFxInsert(&pInsert, &pChain, FALSE, nullptr);

    BOOL bOk = TRUE;
    if (pInsert && pChain && pOtherChain && pChain != pOtherChain) {
        if (!IsMidiSide())
            pOtherInsert->SetValue(pInsert->GetValue());
        bOk = CopyFxChain(pChain, pOtherChain);
    }
    if (pInsert)
        pInsert->Release();
    if (pOtherInsert)
        pOtherInsert->Release();
    return bOk;
}

HRESULT CTrack::CopyParamStatesTo(CTrack* pOther)
{
    CSeq* pSeq = GetSeq();
    IDocParamCollection* pParams = GetDocParamCollection(pSeq ? pSeq->GetAudDocument() : nullptr);
    if (!pParams)
        return E_FAIL;
    CParamQuery query;
    query.ownerClass = kTrackOwnerClass;
    query.nOwnerIndex = GetNumber();
    int nCount = 0;
    HRESULT hr = pParams->CountMatches(query, &nCount);
    for (int i = 0; SUCCEEDED(hr) && i < nCount; ++i) {
        IAutomationParam* pParam = nullptr;
        hr = pParams->GetMatch(query, i, &pParam);
        if (FAILED(hr) || !pParam)
            break;
        double dValue = 0.0;
        LONG nState = 0;
        GUID paramId = GUID_NULL;
        int nIndex = 0;
        IAutomationParamTargets* pTargets = nullptr;
        bool bRead = SUCCEEDED(hr = pParam->GetValue(&dValue)) &&
                     SUCCEEDED(hr = pParam->GetState(&nState)) &&
                     SUCCEEDED(hr = pParam->QueryInterface(IID_IAutomationParamTargets,
                                                           reinterpret_cast<void**>(&pTargets)));
        if (pTargets) {
            bRead = bRead && SUCCEEDED(hr = pTargets->GetTarget(0, &paramId, &nIndex));
            pTargets->Release();
        }
        pParam->Release();
        if (!bRead) {
            // A parameter that cannot be read is passed over; the walk goes on.
            hr = S_OK;
            continue;
        }
        IAutomationParam* pFound = nullptr;
        hr = pOther->FindTrackParam(&pFound, paramId, nIndex);
        if (pFound) {
            // The state is handed over as read: GetState and SetState share one sense.
            hr = pFound->SetState(nState);
            hr = pFound->SetValue(0, dValue);
            pFound->Release();
        }
    }
    pParams->Release();
    return hr;
}

HRESULT CTrack::CopyAutomationTo(CTrack* pOther)
{
    CSeq* pSeq = GetSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAutomationDoc* pAutomation = nullptr;
    if (!pAudio || FAILED(pAudio->GetAutomationDocument(&pAutomation)) || !pAutomation)
        return E_FAIL;
    pAutomation->Release();
    std::vector<CTrackEnvelopeParam> held;
    for (int i = 0; i < pOther->GetStreamArray().GetCount(); ++i) {
        CTrackEnvelopeParam param;
        if (ReadTrackEnvelopeParam(pOther->GetStreamArray().GetAt(i), pOther->GetNumber(), &param))
            held.push_back(param);
    }
    // The streams are read first: the copies go into pOther, which may be this track.
    std::vector<CStream*> envelopes;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CTrackEnvelopeParam param;
        CStream* pStream = m_streams.GetAt(i);
        if (pStream->GetEventCount() == 0 || !ReadTrackEnvelopeParam(pStream, GetNumber(), &param))
            continue;
        const bool bHeld = std::any_of(held.begin(), held.end(), [&](const CTrackEnvelopeParam& other) {
            return other.paramId == param.paramId && other.nNumber == param.nNumber;
        });
        if (!bHeld) {
            envelopes.push_back(pStream);
            held.push_back(param);
        }
    }
    for (CStream* pEnvelope : envelopes) {
        if (!pEnvelope->Duplicate(pOther, CStream::kDupCopy, nullptr))
            return E_OUTOFMEMORY;
    }
    return envelopes.empty() ? S_FALSE : S_OK;
}

CStream* CTrack::MoveEventsToNewStream(int nKind, int nNumber, int nChannel, const CXTime& from,
                                       const CXTime& to)
{
    CStream* pNew = CStream::Create(this, 0, TRUE);
    if (!pNew)
        return nullptr;
    CRawEventInsertScope bulk;
    const LONGLONG nFrom = from.GetTicks();
    const LONGLONG nTo = to.GetTicks();
    const LONGLONG nNewStart = pNew->GetStart().GetTicks();
    for (int s = m_streams.GetCount() - 1; s >= 0; --s) {
        CStream* pStream = m_streams.GetAt(s);
        if (pStream == pNew || pStream->IsLoopStretched())
            continue;
        CXTime eventsEnd(GetTimeBase(), 0);
        pStream->GetEventsEndTime(eventsEnd, FALSE);
        // The range includes both ends: a clip starting on its end, or whose events end on its
        // start, still counts.
        if (pStream->GetClipStart().GetTicks() > nTo || eventsEnd.GetTicks() < nFrom)
            continue;
        const int nFirst = pStream->FindEventAtTime(from, FALSE);
        const int nEnd = pStream->SkipEventsAtTime(to, FALSE);
        bool bUnique = false;
        for (int i = nEnd - 1; i >= nFirst; --i) {
            if (!Qualifies(*pStream->GetChild(i), nKind, nNumber, nChannel))
                continue;
            // Linked clips keep their events: the stream takes its own copy before the first
            // move, and a stream that loses nothing keeps its links.
            if (!bUnique && !(bUnique = pStream->MakeEventsUnique() != FALSE))
                break;
            CEvent event;
            pStream->GetEventAbs(event, i);
            event.SetTimeUTicks(event.GetTimeUTicks() - nNewStart);
            // Added before it is removed, so that a failure loses no event.
            if (!pNew->InsertEvent(pNew->GetEventCount(), event))
                continue;
            if (!pStream->RemoveEvents(i, 1))
                pNew->RemoveEvents(pNew->GetEventCount() - 1, 1);
        }
    }
    pNew->SortChildren();
    CXTime end(GetTimeBase(), 0);
    pNew->GetEventsEndTime(end, FALSE);
    CXTime length(GetTimeBase(), 0);
    length.SetUTicks(end.GetTicks() - pNew->GetClipStart().GetTicks() + 1);
    pNew->SetLength(length);
    return pNew;
}

BOOL CTrack::ImportAudioEnvelopes(CStream* pStream, int nEventIndex, CFile& input,
                                  CTrack* pFallback)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !pStream || !pStream->GetTrack() || nEventIndex < 0 ||
        nEventIndex >= pStream->GetEventCount() ||
        pStream->GetChild(nEventIndex)->GetKind() != CEvent::Audio)
        return FALSE;
    // Counts are checked against the bytes left before anything is made, so a damaged record
    // cannot ask for more memory than the file could hold.
    DWORD nEnvelopes = 0;
    if (!ReadU32(input, nEnvelopes) || nEnvelopes > BytesLeft(input) / kEnvelopeMinBytes)
        return FALSE;
    if (nEnvelopes == 0)
        return TRUE;
    if (!pStream->MakeEventsUnique())
        return FALSE;
    // Taken after the stream has its own copy: the index names the event of this stream.
    CAudEvent* pAudio = pStream->GetChild(nEventIndex)->GetAudEvent();
    LONG nEventSample = 0;
    pStream->GetEventTickSpan(nEventIndex, &nEventSample, nullptr);
    const GUID clip = pStream->GetClipGuid();

    CDict<CAudEvent*, CStream*>& index = pSeq->GetOldEnvelopeIndex();
    CTrack* pTarget = index.GetCount() > 0 ? index.GetAt(0)->GetTrack() : pFallback;

    for (DWORD e = 0; e < nEnvelopes; ++e) {
        BYTE header[kEnvelopeHeaderWords * 4];
        DWORD nNodes = 0;
        if (!ReadBytes(input, header, sizeof(header)) || !ReadU32(input, nNodes) ||
            nNodes > BytesLeft(input) / kNodeBytes)
            return FALSE;
        std::vector<BYTE> bytes(nNodes * kNodeBytes);
        if (nNodes > 0 && !ReadBytes(input, bytes.data(), static_cast<UINT>(bytes.size())))
            return FALSE;
        if (nNodes == 0)
            continue;
        std::vector<COldNode> nodes(nNodes);
        for (DWORD n = 0; n < nNodes; ++n) {
            const BYTE* p = &bytes[n * kNodeBytes];
            nodes[n].nOffset = static_cast<LONG>(ReadLE32(p));
            const DWORD nBits = ReadLE32(p + 4);
            std::memcpy(&nodes[n].fValue, &nBits, sizeof(float));
            nodes[n].nShape = static_cast<LONG>(ReadLE32(p + 8));
        }
        const bool bVolume = ReadLE32(header) == kVolumeEnvelope;

        if (!pTarget)
            return FALSE;
        CStream* pEnvelope = CStream::Create(pTarget, static_cast<int>(nNodes), TRUE);
        if (!pEnvelope)
            return FALSE;
        if (!AppendOldNodes(pEnvelope, nodes, bVolume, nEventSample))
            return FALSE;

        if (IParamConnection* pConnection = pEnvelope->GetParamConnection()) {
            const GUID nullId = GUID_NULL;
            pConnection->EnableEdit(TRUE);
            pConnection->SetKind(&kStreamEnvelopeOwner);
            pConnection->SetClass(&kAnyCategory, &nullId);
            if (bVolume) {
                pConnection->SetTarget(&kClipOwnerClass, kClipOwnerIndex, &clip);
                pConnection->SetParamId(&PARAMKIND_AudioVolume, -1);
                pConnection->EnableEdit(FALSE);
                pConnection->Connect();
            } else {
                // Left as a connection that was never bound, until the conversion binds it.
                pConnection->SetKind(&kUnboundEnvelopeOwner);
                pConnection->SetTarget(&kTrackOwnerClass, pStream->GetTrack()->GetNumber(),
                                       &nullId);
                pConnection->SetParamId(&PARAMKIND_AudioPan, -1);
                pConnection->EnableEdit(FALSE);
            }
            pConnection->Release();
        }
        if (bVolume) {
            if (IClip* pClip = pStream->GetClip()) {
                pClip->CreateParams(pSeq->GetAudDocument());
                pClip->Release();
            }
            if (!index.SetAt(pAudio, pEnvelope))
                return FALSE;
        } else {
            pEnvelope->SetParentTrack(pStream->GetTrack(), TRUE);
        }
    }
    return TRUE;
}
