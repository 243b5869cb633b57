/*
 * Moves the pitch of selected notes and key aftertouch, and of audio when asked. The dialog and
 * script entries fill the same options and call Execute; DoIt walks the events and Visit handles
 * them one at a time. Audio shifts and scale steps exclude each other: both entries turn diatonic
 * off when the selection holds audio, and DoIt and Visit test the options again.
 */
#include "commands/Transpose.h"

#include "audio/AudEventSniffer.h"
#include "audio/AudioEventStretch.h"
#include "audio/AudioProgress.h"
#include "commands/CommandOptions.h"
#include "commands/PasteEngine.h"
#include "editing/ScriptLink.h"
#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "platform/audioengine/AudEvent.h"

BOOL CCmdTranspose::RunWithOptions(CSelection* pSelection)
{
    // Set before the options are asked for, so that SelectionHasAudio already answers for this
    // selection.
    m_bSelectionHasAudio = CAudEventSniffer::HasAudio(pSelection, nullptr);
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    if (m_bSelectionHasAudio)
        m_options.diatonic.Set(FALSE);
    return Execute(pSelection);
}

CZelValue CCmdTranspose::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    m_bSelectionHasAudio = CAudEventSniffer::HasAudio(pSelection, nullptr);
    // The count includes the keyword. This form carries no audio word, so a value left in the
    // options by an earlier run must not apply.
    if (nWords == 3) {
        m_options.transposeAudio.Set(FALSE);
        ReadZelArguments(nWords, ppWords, pScope, {&m_options.amount, &m_options.diatonic});
    } else {
        ReadZelArguments(nWords, ppWords, pScope,
                         {&m_options.amount, &m_options.diatonic, &m_options.transposeAudio});
    }
    if (m_bSelectionHasAudio)
        m_options.diatonic.Set(FALSE);
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdTranspose::DoIt(CSelection* pWorking)
{
    const BOOL bAudio = m_options.transposeAudio.Get() && !m_options.diatonic.Get()
                        && CAudEventSniffer::HasAudio(pWorking, nullptr);
    if (!bAudio)
        return pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    CNestedAudProgressScope progress(pWorking, TRUE);
    if (!CAudEvent::BeginPolyStretch(pWorking->GetSeq()->GetAudDocument()))
        return FALSE;
    const BOOL bVisited = pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    // EndPolyStretch stands first so that && cannot skip it: the batch is closed even when the
    // walk failed.
    return CAudEvent::EndPolyStretch() && bVisited;
}

int CCmdTranspose::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    const int nKind = event.GetKind();
    if (nKind == CEvent::Audio) {
        if (!m_options.transposeAudio.Get() || m_options.diatonic.Get())
            return kVisitNext;
        return StretchAudioEventInRange(pSelection, pStream, nIndex, 1.0, m_options.amount.Get()) ? kVisitNext
                                                                                                   : kVisitStop;
    }
    if (nKind != CEvent::Note && nKind != CEvent::KeyAft)
        return kVisitNext;
    int nKeySig = 0;
    if (m_options.diatonic.Get()) {
        const CMeterMap* pMeters = pSelection->GetSeq()->GetMeterMap();
        nKeySig = pMeters->GetEntry(pMeters->IndexAtTick(RoundUTicksToTicks(event.GetTimeUTicks()))).nKey;
    }
    // Needs the old spelling, so it runs before SetEnharmonic clears it. Without diatonic, nKeySig
    // is still 0.
    const int nKey = TransposeKey(event.GetKey(), event.GetEnharmonic(), m_options.amount.Get(),
                                  !m_options.diatonic.Get(), nKeySig);
    // The old spelling does not fit the new key.
    event.SetEnharmonic(0);
    event.SetKey(nKey);
    // The changes so far are in a local event; this puts them into the stream.
    pStream->SetEventAt(nIndex, event);
    return kVisitNext;
}
