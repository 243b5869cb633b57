#include "trackview/ClipProperties.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "commands/LoopRemix.h"
#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "foundation/Set.h"
#include "foundation/XTime.h"
#include "model/Clip.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "trackview/resources.h"
#include "uikit/ColorTable.h"

namespace {

constexpr int kMaxSemitones = 24;
constexpr double kCentsAtLimit = 50.0;
constexpr int kMaxProposedBeats = 1024;

CXTime UTicksTime(CStream* pStream, LONGLONG nUTicks)
{
    CXTime time(pStream->GetTimeBase(), 0);
    time.SetUTicks(nUTicks);
    return time;
}

LONGLONG ShownStart(CStream* pStream)
{
    return pStream->GetClipStart().GetTicks();
}

LONGLONG LengthOf(CStream* pStream)
{
    const CXTime clipStart = pStream->GetClipStart();
    return pStream->GetLength().GetTicks(&clipStart);
}

LONG ClipValueOf(CStream* pStream)
{
    LONG nValue = 0;
    if (const ClipPtr pClip{pStream->GetClip()})
        pClip->GetAnchorOffset(&nValue);
    return nValue;
}

BOOL IsOnAudioTrack(CStream* pStream)
{
    CTrack* pTrack = pStream->GetTrack();
    return pTrack && pTrack->GetProps().GetPort() < 0;
}

COLORREF TrackColorOf(CStream* pStream)
{
    CTrack* pTrack = pStream->GetTrack();
    return pTrack ? GetTrackColor(pTrack->GetNumber()) : kClipDefaultColor;
}

LONGLONG SamplesOf(CStream* pStream)
{
    return static_cast<LONGLONG>(pStream->GetClipEnd().GetSamples(nullptr, 0)) -
           pStream->GetClipStart().GetSamples(nullptr, 0);
}

bool IsEnvelope(CStream* pStream)
{
    return pStream->GetKind() == CStream::kClassShape;
}

} // namespace

void SplitPitchRatio(double dRatio, int& nSemitones, double& dCents)
{
    nSemitones = 0;
    dCents = 0.0;
    if (!(dRatio > 0.0) || !std::isfinite(dRatio))
        return;
    const double dSemitones = 12.0 * std::log2(dRatio);
    const double dWhole = std::round(dSemitones);
    if (dWhole > kMaxSemitones) {
        nSemitones = kMaxSemitones;
        dCents = kCentsAtLimit;
    } else if (dWhole < -kMaxSemitones) {
        nSemitones = -kMaxSemitones;
        dCents = -kCentsAtLimit;
    } else {
        nSemitones = static_cast<int>(dWhole);
        dCents = std::round((dSemitones - dWhole) * 10000.0) / 100.0;
    }
}

double JoinPitchRatio(int nSemitones, double dCents)
{
    return std::pow(2.0, nSemitones / 12.0) * std::pow(2.0, dCents * 0.01 / 12.0);
}

void ProposeLoopSpan(LONGLONG nSamples, double dRate, int& nBeats, double& dTempo)
{
    if (nSamples <= 0 || !(dRate > 0.0))
        return;
    const double dHalfSeconds = static_cast<double>(nSamples) / (dRate * 0.5);
    const double dPower = std::clamp(std::round(std::log2(dHalfSeconds)), 0.0, std::log2(kMaxProposedBeats));
    nBeats = static_cast<int>(std::lround(std::pow(2.0, dPower)));
    dTempo = nBeats / (static_cast<double>(nSamples) / dRate / 60.0);
}

CClipProperties::CClipProperties(CStream* pStream, const CString& strName, COLORREF color, LONGLONG nStart,
                                 LONGLONG nLength, LONG nClipValue)
    : m_pStream(pStream), m_strName(strName), m_color(color), m_nStart(nStart), m_nLength(nLength),
      m_nClipValue(nClipValue)
{
}

CClipProperties::~CClipProperties() = default;

CClipProperties* CClipProperties::CreateAndApply(CStream* pStream, const CString& strName, COLORREF color,
                                                 LONGLONG nStart, LONGLONG nLength, LONG nClipValue)
{
    auto* pAction = new (std::nothrow) CClipProperties(pStream, strName, color, nStart, nLength, nClipValue);
    if (!pAction)
        return nullptr;
    pAction->Exchange();
    pAction->m_nState = kDone;
    pAction->Notify();
    return pAction;
}

CString CClipProperties::GetName()
{
    return LoadResString(nullptr, IDS_CLIP_PROPERTIES_NAME);
}

BOOL CClipProperties::Undo()
{
    if (m_nState != kDone)
        return FALSE;
    Exchange();
    m_nState = kUndone;
    Notify();
    return TRUE;
}

BOOL CClipProperties::Redo()
{
    if (m_nState != kUndone)
        return FALSE;
    Exchange();
    m_nState = kDone;
    Notify();
    return TRUE;
}

void CClipProperties::Exchange()
{
    if (!m_pStream)
        return;
    const CString strName = m_pStream->GetName();
    const COLORREF color = m_pStream->GetClipColor();
    const LONGLONG nShownStart = ShownStart(m_pStream);
    const LONGLONG nLength = LengthOf(m_pStream);
    const LONG nClipValue = ClipValueOf(m_pStream);

    m_pStream->SetName(m_strName);
    m_pStream->SetClipColor(m_color);
    // Moved as a whole, so the hidden part before the window keeps its size.
    m_pStream->SetStart(UTicksTime(m_pStream, m_pStream->GetStart().GetTicks() + m_nStart - nShownStart));
    m_pStream->SetLength(UTicksTime(m_pStream, m_nLength));
    if (const ClipPtr pClip{m_pStream->GetClip()})
        pClip->SetAnchorOffset(m_nClipValue);

    m_strName = strName;
    m_color = color;
    m_nStart = nShownStart;
    m_nLength = nLength;
    m_nClipValue = nClipValue;
}

void CClipProperties::Notify()
{
    CSeq* pSeq = m_pStream ? m_pStream->GetSeq() : nullptr;
    CBaseDocument* pDoc = pSeq ? FindDocumentOfSeq(pSeq) : nullptr;
    if (!pDoc)
        return;
    CSet<int> tracks;
    if (CTrack* pTrack = m_pStream->GetTrack())
        tracks.Add(pTrack->GetNumber());
    CStream::Imp* pBuffer = m_pStream->GetEventBuffer();
    for (int i = 0; pBuffer && i < pBuffer->GetSharerCount(); ++i) {
        CStream* pSharer = pBuffer->GetSharer(i);
        if (pSharer->GetSeq() == pSeq && pSharer->GetTrack())
            tracks.Add(pSharer->GetTrack()->GetNumber());
    }
    for (int i = 0; i < tracks.GetCount(); ++i)
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(tracks.GetAt(i)));
}

int CClipProperties::Visit(CSelection*, CStream* pStream)
{
    if (IsEnvelope(pStream))
        return kVisitNext;
    switch (m_nVisitMode) {
    case kGatherFirst:
        GatherFirst(pStream);
        return kVisitNext;
    case kGatherFurther:
        GatherFurther(pStream);
        return kVisitNext;
    case kApply:
        return ApplyTo(pStream);
    default:
        return kVisitStop;
    }
}

void CClipProperties::GatherFirst(CStream* pStream)
{
    m_pFirstClip = pStream;
    m_strName = pStream->GetName();
    m_color = pStream->GetClipColor();
    m_nStart = ShownStart(pStream);
    m_nLength = LengthOf(pStream);
    m_trackColor = TrackColorOf(pStream);
    if (pStream->GetAudioEventCount() > 0) {
        CSeq* pSeq = pStream->GetSeq();
        m_dSampleRate = pSeq ? pSeq->GetSampleRate() : 1.0;
        const CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
        if (pStream->IsLoopEnabled() && pRemix) {
            m_loop.bLooping = pStream->IsLoopStretched();
            m_loop.bStretching = TRUE;
            m_loop.bFollowPitch = pRemix->m_bTransposable;
            m_loop.nBeats = static_cast<int>(std::min<DWORD>(pRemix->m_nBeats, INT_MAX));
            m_loop.dOrigTempo = pRemix->m_dOrigBPM;
            m_loop.nRefPitch = pRemix->m_nRefPitch;
            m_loop.dPitchRatio = pRemix->m_dPitchRatio;
            m_nSourceLength = pRemix->GetSourceLengthUTicks(TRUE);
        } else {
            m_nSourceLength = SamplesOf(pStream);
            ProposeLoopSpan(m_nSourceLength, m_dSampleRate, m_loop.nBeats, m_loop.dOrigTempo);
        }
    } else {
        m_bHasAudio = FALSE;
    }
    m_bNameChanged = m_bStartChanged = m_bLengthChanged = m_bColorChanged = TRUE;
    m_bSingleClip = TRUE;
    m_nLinkedClips = pStream->CountLinkedStreamsInSeq();
    m_bOnAudioTrack = IsOnAudioTrack(pStream);
    m_nVisitMode = kGatherFurther;
}

void CClipProperties::GatherFurther(CStream* pStream)
{
    m_bSingleClip = FALSE;
    m_nLinkedClips = 0;
    if (ShownStart(pStream) != m_nStart)
        m_bStartChanged = FALSE;
    if (LengthOf(pStream) != m_nLength)
        m_bLengthChanged = FALSE;
    if (pStream->GetName().CompareNoCase(m_strName) != 0)
        m_bNameChanged = FALSE;
    if (pStream->GetClipColor() != m_color || IsOnAudioTrack(pStream) != m_bOnAudioTrack)
        m_bColorChanged = FALSE;
    if (TrackColorOf(pStream) != m_trackColor)
        m_trackColor = kClipDefaultColor;
    if (pStream->GetAudioEventCount() == 0)
        m_bHasAudio = FALSE;
}

int CClipProperties::ApplyTo(CStream* pStream)
{
    CClipProperties* pAction = CreateAndApply(
        pStream, m_bNameChanged ? m_strName : pStream->GetName(), m_bColorChanged ? m_color : pStream->GetClipColor(),
        m_bStartChanged ? m_nStart : ShownStart(pStream), m_bLengthChanged ? m_nLength : LengthOf(pStream),
        ClipValueOf(pStream));
    if (!pAction)
        return kVisitStop;
    if (!m_pComposite->Add(pAction)) {
        pAction->Undo();
        delete pAction;
        return kVisitStop;
    }
    return kVisitNext;
}

void CClipProperties::FillSheet(CClipSheetValues& sheet, CSelection* pSelection, BOOL bWithLoopPage)
{
    m_nVisitMode = kGatherFirst;
    m_bHasAudio = TRUE;
    if (pSelection)
        pSelection->ForEachStream(this, TRUE, 0);
    sheet.name.Set(m_strName);
    sheet.start.Set(RoundUTicksToTicks(m_nStart));
    sheet.length.Set(RoundUTicksToTicks(m_nLength));
    sheet.crColor = m_color;
    sheet.crTrack = m_trackColor;
    sheet.bNameChanged = m_bNameChanged;
    sheet.bStartChanged = m_bStartChanged;
    sheet.bLengthChanged = m_bLengthChanged;
    sheet.bColorChanged = m_bColorChanged;
    sheet.bSingleClip = m_bSingleClip;
    sheet.nLinkedClips = m_nLinkedClips;
    sheet.bHasAudio = m_pFirstClip && m_bHasAudio;
    sheet.pClip = m_pFirstClip;
    if (!bWithLoopPage)
        return;
    sheet.looping.Set(m_loop.bLooping);
    sheet.stretching.Set(m_loop.bStretching);
    sheet.followPitch.Set(m_loop.bFollowPitch);
    sheet.beats.Set(m_loop.nBeats);
    sheet.tempo.Set(m_loop.dOrigTempo);
    sheet.nRefPitch = m_loop.nRefPitch;
    int nSemitones = 0;
    double dCents = 0.0;
    SplitPitchRatio(m_loop.dPitchRatio, nSemitones, dCents);
    sheet.semitones.Set(nSemitones);
    sheet.cents.Set(dCents);
    sheet.nSourceLength = m_nSourceLength;
    sheet.dSampleRate = m_dSampleRate;
}

void CClipProperties::TakeSheet(const CClipSheetValues& sheet)
{
    m_bNameChanged = sheet.bNameChanged;
    m_strName = sheet.name.Get();
    m_bStartChanged = sheet.bStartChanged;
    m_nStart = CXTime::TicksToUTicks(sheet.start.Get());
    m_bLengthChanged = sheet.bLengthChanged;
    m_nLength = CXTime::TicksToUTicks(sheet.length.Get());
    m_bColorChanged = sheet.bColorChanged;
    m_color = sheet.crColor;
    m_bLoopChanged = sheet.bLoopChanged;
    if (!m_bLoopChanged)
        return;
    m_loop.bLooping = sheet.looping.Get();
    m_loop.bStretching = sheet.stretching.Get();
    m_loop.bFollowPitch = sheet.followPitch.Get();
    m_loop.nBeats = sheet.beats.Get();
    m_loop.dOrigTempo = sheet.tempo.Get();
    m_loop.nRefPitch = sheet.nRefPitch;
    m_loop.dPitchRatio = JoinPitchRatio(sheet.semitones.Get(), sheet.cents.Get());
}

BOOL CClipProperties::ApplyLoopSettings()
{
    CStream* pClip = m_pFirstClip;
    CSeq* pSeq = pClip->GetSeq();
    CBaseDocument* pDoc = pSeq ? FindDocumentOfSeq(pSeq) : nullptr;
    if (!pDoc)
        return FALSE;
    CLoopRemixRecord record;
    record.strName = m_bNameChanged ? m_strName : pClip->GetName();
    // The edit places the clip by its start: the one that puts its window where asked.
    const LONGLONG nShownStart = m_bStartChanged ? m_nStart : ShownStart(pClip);
    record.nWindowStart = pClip->GetStart().GetTicks() + nShownStart - ShownStart(pClip);
    record.color = m_bColorChanged ? m_color : pClip->GetClipColor();
    record.nClipValue = ClipValueOf(pClip);
    record.nLength = LengthOf(pClip);
    record.bLooping = m_loop.bLooping;
    record.bStretching = m_loop.bStretching;
    record.bFollowPitch = m_loop.bFollowPitch;
    record.nBeats = static_cast<DWORD>(std::max(0, m_loop.nBeats));
    record.dSourceTempo = m_loop.dOrigTempo;
    record.nRefPitch = m_loop.nRefPitch;
    record.dPitch = m_loop.dPitchRatio;
    return ApplyTessikClipProperties(pClip, record, pDoc);
}

BOOL CClipProperties::ApplySheet(CSelection* pSelection)
{
    if (m_bLoopChanged && m_pFirstClip)
        return ApplyLoopSettings();
    CBaseDocument* pDoc = pSelection ? pSelection->GetDocument() : nullptr;
    if (!pDoc)
        return FALSE;
    m_pComposite.reset(new (std::nothrow) CUndoComposite(IDS_CLIP_PROPERTIES_NAME));
    if (!m_pComposite)
        return FALSE;
    m_nVisitMode = kApply;
    if (!pSelection->ForEachStream(this, TRUE, 0)) {
        // The clips already changed go back, so a failed command leaves the song as it was.
        m_pComposite->Rollback();
        m_pComposite.reset();
        return FALSE;
    }
    if (!pDoc->GetUndoList().Add(m_pComposite.get())) {
        m_pComposite->Rollback();
        m_pComposite.reset();
        return FALSE;
    }
    m_pComposite.release();
    return TRUE;
}

BOOL RunClipPropertiesCommand(CSelection* pSelection, const ClipPropSheetPresenter& present)
{
    CClipProperties record(nullptr, CString(), kClipDefaultColor, 0, 0, 0);
    CClipSheetValues sheet;
    record.FillSheet(sheet, pSelection, TRUE);
    if (!present || !present(sheet, pSelection ? pSelection->GetSeq() : nullptr))
        return FALSE;
    record.TakeSheet(sheet);
    return record.ApplySheet(pSelection);
}
