/*
 * Runs the clip properties command: collects the values the selected clips share, hands them to a
 * sheet, and applies what comes back as one undo step. CClipProperties plays two parts. As a
 * visitor on the stack it gathers and then applies, steered by m_nVisitMode; as a heap object made
 * by CreateAndApply it is the undo action of a single clip. The order is FillSheet, the presenter,
 * TakeSheet, ApplySheet, since each step relies on members the one before has set. The "changed"
 * flags mean "shared by all clips" while gathering and "to be applied" after TakeSheet.
 */
#include "trackview/ClipProperties.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "commands/LoopRemix.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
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

// Where the clip's visible window opens, which differs from GetStart by the stream's offset. The
// sheet's start is this value, in uticks.
LONGLONG ShownStart(CStream* pStream)
{
    return pStream->GetClipStart().GetTicks();
}

// Measured from the clip's start, because a length kept in seconds covers a different number of
// ticks depending on the tempo where it lies.
LONGLONG LengthOf(CStream* pStream)
{
    const CXTime clipStart = pStream->GetClipStart();
    return pStream->GetLength().GetTicks(&clipStart);
}

// The start that opens pStream's window at nShownStart (uticks) with its offset as it is: an
// offset in seconds spans other ticks under another tempo.
CXTime StartShowingWindowAt(CStream* pStream, LONGLONG nShownStart)
{
    return CXTime::FindDurationStart(UTicksTime(pStream, nShownStart), pStream->GetOffset());
}

// nLength uticks as a length of pStream's window opening one offset after start, in the form
// the clip keeps its length in.
CXTime LengthInClipForm(CStream* pStream, const CXTime& start, LONGLONG nLength)
{
    CXTime length = UTicksTime(pStream, nLength);
    if (!pStream->GetLength().IsTickForm()) {
        // The conversion to seconds depends on the tempo at the window's opening, so it uses the
        // new start plus the offset, not the clip's present place.
        const CXTime clipStart = CXTime::Add(start, pStream->GetOffset());
        length.ConvertToAbsolute(&clipStart);
    }
    return length;
}

// Gives 0 for a stream without a clip.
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
    // Written as a negated comparison so that NaN is caught too; such ratios give 0 and 0, the
    // same as a ratio of 1.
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

// The inverse of SplitPitchRatio within its range, apart from the rounding of the cents: 12
// semitones and 0 cents give 2.0.
double JoinPitchRatio(int nSemitones, double dCents)
{
    return std::pow(2.0, nSemitones / 12.0) * std::pow(2.0, dCents * 0.01 / 12.0);
}

// Guesses a power of two of beats that brings the tempo near 120. 5 seconds are 10 half-seconds;
// log2 is 3.32, rounded to 3, so 8 beats at 96 BPM. Without samples or a positive rate both
// outputs keep the caller's values.
void ProposeLoopSpan(LONGLONG nSamples, double dRate, int& nBeats, double& dTempo)
{
    if (nSamples <= 0 || !(dRate > 0.0))
        return;
    const double dHalfSeconds = static_cast<double>(nSamples) / (dRate * 0.5);
    // The exponent is held within 0 and 10, so the proposal runs from 1 to 1024 beats; a clip
    // shorter than one beat still gets 1.
    const double dPower = std::clamp(std::round(std::log2(dHalfSeconds)), 0.0, std::log2(kMaxProposedBeats));
    nBeats = static_cast<int>(std::lround(std::pow(2.0, dPower)));
    dTempo = nBeats / (static_cast<double>(nSamples) / dRate / 60.0);
}

CClipProperties::CClipProperties() = default;

CClipProperties::CClipProperties(CStream* pStream, const CString& strName, COLORREF color, const CXTime& start,
                                 const CXTime& length, LONG nClipValue)
    : m_pStream(pStream), m_strName(strName), m_color(color), m_start(start), m_length(length),
      m_nClipValue(nClipValue)
{
}

CClipProperties::~CClipProperties() = default;

// Returns an action whose change is already in the clip and which the caller owns. A null answer
// means the allocation failed and the clip is untouched.
CClipProperties* CClipProperties::CreateAndApply(CStream* pStream, const CString& strName, COLORREF color,
                                                 const CXTime& start, const CXTime& length, LONG nClipValue)
{
    auto* pAction = new (std::nothrow) CClipProperties(pStream, strName, color, start, length, nClipValue);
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
    // Exchange is its own inverse, so running it twice in the same direction would bring back the
    // wrong values; the state check prevents that.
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

// Swaps the clip's values with those held here. After the first call the members hold the old
// values, after the next the new ones again, so doing, undoing and redoing share this one routine.
void CClipProperties::Exchange()
{
    if (!m_pStream)
        return;
    CPauseEngine guard(m_pStream->GetSeq());
    // Everything is read before anything is set, so no setter can influence a value that is to be
    // restored later.
    const CString strName = m_pStream->GetName();
    const COLORREF color = m_pStream->GetClipColor();
    const CXTime start = m_pStream->GetStart();
    const CXTime length = m_pStream->GetLength();
    const LONG nClipValue = ClipValueOf(m_pStream);

    m_pStream->SetName(m_strName);
    m_pStream->SetClipColor(m_color);
    m_pStream->SetStart(m_start);
    m_pStream->SetLength(m_length);
    if (const ClipPtr pClip{m_pStream->GetClip()})
        pClip->SetAnchorOffset(m_nClipValue);

    m_strName = strName;
    m_color = color;
    m_start = start;
    m_length = length;
    m_nClipValue = nClipValue;
}

// Announces the clip's own track and the tracks of all streams in the same sequence that share its
// event buffer. Without a document for the sequence there is nobody to tell.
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
    // Envelopes are passed over in each mode, so they neither count as the first clip nor receive
    // changes.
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

// The first clip supplies the values that later clips are compared with. The flags start as TRUE,
// since a lone clip shares everything with itself, and GatherFurther only ever clears them.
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
            // Capped before the cast, since a DWORD above INT_MAX would turn negative.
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
    // From here on Visit sends the remaining clips to GatherFurther.
    m_nVisitMode = kGatherFurther;
}

// Compares with the first clip only, which is enough: if every clip equals the first, they all
// equal each other. One difference clears the flag for good.
void CClipProperties::GatherFurther(CStream* pStream)
{
    m_bSingleClip = FALSE;
    m_nLinkedClips = 0;
    if (ShownStart(pStream) != m_nStart)
        m_bStartChanged = FALSE;
    if (LengthOf(pStream) != m_nLength)
        m_bLengthChanged = FALSE;
    if (pStream->GetName() != m_strName)
        m_bNameChanged = FALSE;
    // Clips on audio and on other tracks count as having no common colour, even when their colours
    // are equal.
    if (pStream->GetClipColor() != m_color || IsOnAudioTrack(pStream) != m_bOnAudioTrack)
        m_bColorChanged = FALSE;
    // Once two track colours differ, the default stands for "mixed" and no later clip can change
    // it back.
    if (TrackColorOf(pStream) != m_trackColor)
        m_trackColor = kClipDefaultColor;
    if (pStream->GetAudioEventCount() == 0)
        m_bHasAudio = FALSE;
}

// Builds the full set of target values for one clip, taking the clip's own value wherever the flag
// is off. kVisitStop reports a failure, which makes ApplySheet roll back the clips done so far.
int CClipProperties::ApplyTo(CStream* pStream)
{
    const CString strName = m_bNameChanged ? m_strName : pStream->GetName();
    const COLORREF color = m_bColorChanged ? m_color : pStream->GetClipColor();
    const CXTime start = m_bStartChanged ? StartShowingWindowAt(pStream, m_nStart) : pStream->GetStart();
    // A length left alone keeps its value and form wherever the start goes.
    const CXTime length = m_bLengthChanged ? LengthInClipForm(pStream, start, m_nLength) : pStream->GetLength();
    // A clip that already has all the values gets no action, so the undo step holds only real
    // changes. The length is compared in its stored form, which LengthInClipForm has kept.
    if (strName == pStream->GetName() && color == pStream->GetClipColor()
        && start.GetTicks() == pStream->GetStart().GetTicks()
        && length.GetRawValue() == pStream->GetLength().GetRawValue())
        return kVisitNext;
    CClipProperties* pAction = CreateAndApply(pStream, strName, color, start, length, ClipValueOf(pStream));
    if (!pAction)
        return kVisitStop;
    if (!m_pComposite->Add(pAction)) {
        // The composite did not take the action, so it is still owned here: the clip is put back
        // before the action is deleted.
        pAction->Undo();
        delete pAction;
        return kVisitStop;
    }
    return kVisitNext;
}

void CClipProperties::FillSheet(CClipSheetValues& sheet, CSelection* pSelection, BOOL bWithLoopPage)
{
    // Both are set before the visit: GatherFirst has to run first, and m_bHasAudio starts as TRUE
    // because the visits can only clear it.
    m_nVisitMode = kGatherFirst;
    m_bHasAudio = TRUE;
    if (pSelection)
        pSelection->ForEachStream(this, TRUE, 0);
    sheet.name.Set(m_strName);
    // The sheet gets rounded ticks while the member keeps the exact uticks, which TakeSheet needs
    // to recognise an unedited time.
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
    // With no clip visited m_bHasAudio is still TRUE, hence the test for a first clip.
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

// Needs the record that FillSheet filled, because it compares the sheet's times with the gathered
// ones.
void CClipProperties::TakeSheet(const CClipSheetValues& sheet)
{
    m_bNameChanged = sheet.bNameChanged;
    m_strName = sheet.name.Get();
    // The sheet shows whole ticks: a shared time it gives back as shown was not edited.
    const bool bStartAsShown = m_bStartChanged && sheet.start.Get() == RoundUTicksToTicks(m_nStart);
    const bool bLengthAsShown = m_bLengthChanged && sheet.length.Get() == RoundUTicksToTicks(m_nLength);
    m_bStartChanged = sheet.bStartChanged && !bStartAsShown;
    // An unedited start leaves m_nStart unrounded, so accepting the sheet does not shift a clip to
    // a whole tick.
    if (m_bStartChanged)
        m_nStart = CXTime::TicksToUTicks(sheet.start.Get());
    m_bLengthChanged = sheet.bLengthChanged && !bLengthAsShown;
    if (m_bLengthChanged)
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

// Handles the first clip only, and ApplySheet has made sure there is one. Values not marked as
// changed are filled in from the clip, so the record is complete either way.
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
    // Moves the stream's start by the distance the window is to move. With a start of 1000, a
    // window at 1200 and 1500 asked for, the result is 1300.
    record.nWindowStart = pClip->GetStart().GetTicks() + nShownStart - ShownStart(pClip);
    record.color = m_bColorChanged ? m_color : pClip->GetClipColor();
    record.nClipValue = ClipValueOf(pClip);
    record.nLength = LengthOf(pClip);
    record.bLooping = m_loop.bLooping;
    record.bStretching = m_loop.bStretching;
    record.bFollowPitch = m_loop.bFollowPitch;
    // A negative beat count becomes 0 instead of a huge unsigned number.
    record.nBeats = static_cast<DWORD>(std::max(0, m_loop.nBeats));
    record.dSourceTempo = m_loop.dOrigTempo;
    record.nRefPitch = m_loop.nRefPitch;
    record.dPitch = m_loop.dPitchRatio;
    return ApplyTessikClipProperties(pClip, record, pDoc);
}

BOOL CClipProperties::ApplySheet(CSelection* pSelection)
{
    // Changed loop settings take a path of their own, without the composite and the visit below.
    if (m_bLoopChanged && m_pFirstClip)
        return ApplyLoopSettings();
    CBaseDocument* pDoc = pSelection ? pSelection->GetDocument() : nullptr;
    if (!pDoc)
        return FALSE;
    m_pComposite.reset(new (std::nothrow) CUndoComposite(IDS_CLIP_PROPERTIES_NAME));
    if (!m_pComposite)
        return FALSE;
    // The same visitor now applies instead of gathering; ApplyTo adds its actions to m_pComposite,
    // which therefore has to exist before the visit.
    m_nVisitMode = kApply;
    if (!pSelection->ForEachStream(this, TRUE, 0)) {
        // The clips already changed go back, so a failed command leaves the song as it was.
        m_pComposite->Rollback();
        m_pComposite.reset();
        return FALSE;
    }
    // No clip changed (or only envelopes were selected): no undo step, the song stays unmodified.
    if (m_pComposite->GetCount() == 0) {
        m_pComposite.reset();
        return FALSE;
    }
    // The list is given a plain pointer while the smart pointer still owns the composite. Only
    // after the list has accepted it is ownership released, so a refusal can still roll back and
    // free it.
    if (!pDoc->GetUndoList().Add(m_pComposite.get())) {
        m_pComposite->Rollback();
        m_pComposite.reset();
        return FALSE;
    }
    m_pComposite.release();
    return TRUE;
}

// Gathering changes no clip, so a missing presenter or a cancelled sheet returns with the song as
// it was. TRUE means that an edit was made.
BOOL RunClipPropertiesCommand(CSelection* pSelection, const ClipPropSheetPresenter& present)
{
    CClipProperties record;
    CClipSheetValues sheet;
    record.FillSheet(sheet, pSelection, TRUE);
    if (!present || !present(sheet, pSelection ? pSelection->GetSeq() : nullptr))
        return FALSE;
    record.TakeSheet(sheet);
    return record.ApplySheet(pSelection);
}
