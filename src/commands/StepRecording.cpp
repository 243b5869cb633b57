/*
 * Turns the step recorder's choices into tick lengths, normalises and walks its rhythm pattern,
 * and keeps a whole recording as one undo entry. The walking functions expect a pattern that has
 * been normalised, because its one sure beat is what ends their search past rests. The undo entry
 * parks the clip through its base class and runs in a fixed order: Perform works only on a fresh
 * entry, and Redo only on an undone one.
 */
#include "commands/StepRecording.h"

#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

constexpr int kStepValueTicks[kStepValueCount] = {3840, 1920, 960, 640, 480, 320, 240, 160, 120, 80};

int Dotted(int nTicks, bool bDotted)
{
    // Integer arithmetic: 480 dotted gives 720, and an odd length loses its half tick.
    return bDotted ? nTicks * 3 / 2 : nTicks;
}

char BeatDigit(size_t nIndex)
{
    // Index 0 gives '1', index 8 '9', index 9 '0' and index 10 '1' again.
    return static_cast<char>('0' + (nIndex + 1) % 10);
}

void Hint(CSeq* pSeq, int nHint, int nNumber)
{
    if (CBaseDocument* pDoc = FindDocumentOfSeq(pSeq))
        pDoc->NotifyViews(nullptr, nHint, CBaseDocument::NumberHint(nNumber));
}

} // namespace

int StepLengthTicks(int nChoice, int nOther, bool bDotted)
{
    // A choice outside the table, negative ones included, falls back to nOther and is dotted as
    // well: choice 4 dotted gives 720.
    const int nTicks = nChoice >= 0 && nChoice < kStepValueCount ? kStepValueTicks[nChoice] : nOther;
    return Dotted(nTicks, bDotted);
}

int StepDurationTicks(int nChoice, int nOther, int nStepTicks, bool bDotted)
{
    if (nChoice == kDurationSameAsStep)
        return nStepTicks;
    // The duration's own "other" value is returned undotted, unlike the one in StepLengthTicks.
    if (nChoice == kStepOther)
        return nOther;
    return StepLengthTicks(nChoice, nOther, bDotted);
}

std::string NormaliseStepPattern(const std::string& strText)
{
    std::string strPattern = strText;
    bool bBeat = false;
    for (size_t i = 0; i < strPattern.size(); ++i) {
        const char ch = strPattern[i];
        if (ch == ' ' || ch == 'R' || ch == 'r' || ch == '.') {
            strPattern[i] = '.';
        } else {
            strPattern[i] = BeatDigit(i);
            bBeat = true;
        }
    }
    // Without a beat AdvanceStep and StepBack would loop for ever; "..." becomes "...4".
    if (!bBeat)
        strPattern += BeatDigit(strPattern.size());
    return strPattern;
}

bool IsRestStep(const std::string& strPattern, int nIndex)
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < strPattern.size() && strPattern[nIndex] == '.';
}

void AdvanceStep(const std::string& strPattern, int& nIndex, int& nPosition, int nStepTicks)
{
    const int nLength = static_cast<int>(strPattern.size());
    // Moves at least once. From index 0 of "1..4" with 480-tick steps it stops at index 3, 1440
    // ticks on.
    do {
        if (nLength > 0)
            nIndex = (nIndex + 1) % nLength;
        nPosition += nStepTicks;
    } while (nLength > 0 && IsRestStep(strPattern, nIndex));
}

void StepBack(const std::string& strPattern, int& nIndex, int& nPosition, int nStepTicks)
{
    const int nLength = static_cast<int>(strPattern.size());
    do {
        if (nLength > 0)
            nIndex = nIndex > 0 ? nIndex - 1 : nLength - 1;
        // A position shorter than one step stays as it is, not cut to 0, while the index still
        // moves and wraps.
        if (nPosition >= nStepTicks)
            nPosition -= nStepTicks;
    } while (nLength > 0 && IsRestStep(strPattern, nIndex));
}

// CUndoStepRecording

CUndoStepRecording::CUndoStepRecording(CStream* pStream, BOOL bTrackCreated)
    : CStreamParkingAction(pStream), m_nTrack(pStream->GetTrack()->GetNumber()), m_bTrackCreated(bTrackCreated)
{
}

CString CUndoStepRecording::GetName()
{
    return CString(LoadResString(nullptr, IDS_STEP_RECORDING));
}

BOOL CUndoStepRecording::Perform()
{
    if (m_nState != kCreated || !MakeParking())
        return FALSE;
    m_nState = kDone;
    return TRUE;
}

BOOL CUndoStepRecording::Undo()
{
    if (!Step(true, true))
        return FALSE;
    if (m_bTrackCreated) {
        if (CTrack* pTrack = m_pSeq->GetTrack(m_nTrack)) {
            // The views are told while the track still exists.
            Hint(m_pSeq, CBaseDocument::kHintTrackRemoved, m_nTrack);
            CPauseEngine guard(m_pSeq);
            CTrack::Delete(pTrack);
        }
        // The pointer would otherwise outlive the deleted track; Redo looks it up again by number.
        m_pTrack = nullptr;
    }
    return TRUE;
}

BOOL CUndoStepRecording::Redo()
{
    if (m_nState != kUndone)
        return FALSE;
    if (m_bTrackCreated && !m_pSeq->GetTrack(m_nTrack)) {
        // As the dialog made it: a new track with an empty clip at time 0.
        CTrack* pTrack = CTrack::Create(m_pSeq, m_nTrack);
        if (!pTrack || !CStream::Create(pTrack, 0, TRUE))
            return FALSE;
    }
    m_pTrack = m_pSeq->GetTrack(m_nTrack);
    if (!m_pTrack)
        return FALSE;
    return Step(false, true);
}
