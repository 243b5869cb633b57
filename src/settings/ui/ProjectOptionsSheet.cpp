/*
 * Runs one sheet of four pages over a song and applies the answers after OK. The values are copied
 * into local pages first, so the song is untouched while the sheet is open. The timebase and the
 * hardware port count are read once at the start and serve the whole run.
 */
#include "settings/ui/ProjectOptionsSheet.h"

#include <cstdint>

#include "engine/MidiPort.h"
#include "engine/MidiThru.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "settings/ClockOptions.h"
#include "settings/MidiInputOptions.h"
#include "settings/RememberedPage.h"
#include "settings/ui/ClockPropPage.h"
#include "settings/ui/MetroPropPage.h"
#include "settings/ui/MidiInputPropPage.h"
#include "settings/ui/MidiOutPropPage.h"
#include "settings/ui/resources.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

// Lives as long as the program, so the remembered page carries over from one project to another.
CRememberedPage g_projectPage;

// The timebase hint's object: the new and the old ticks per quarter, 16 bits each.
void* TimebaseHint(int nNewTicks, int nOldTicks)
{
    // The new value takes the upper half: 480 new and 120 old ticks give 0x01E00078. The masks
    // keep one number from spilling into the other, and widening before the shift keeps it in
    // pointer width.
    const intptr_t nObject = (intptr_t(nNewTicks & 0xFFFF) << 16) | (nOldTicks & 0xFFFF);
    return reinterpret_cast<void*>(nObject);
}

} // namespace

void ShowProjectOptions(CZentrickDoc* pDoc, int nPage)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return;
    const int nPorts = GetHardwareOutPortCount();
    CClockPropPage clock;
    CMetroPropPage metronome;
    CMidiInputPropPage input;
    CMidiOutPropPage output;
    // Kept so that ApplyTimebaseChoice can compare the choice with what the page was loaded with.
    const int nLoadedTimebase = TimebaseIndexOf(*pSeq);
    clock.SetTimebaseIndex(nLoadedTimebase);
    input.SetChannelMask(static_cast<DWORD>(pSeq->GetRecordFilterRecord().nChannelMask));
    input.SetEcho(ShownMidiEchoOptions(pSeq->GetMidiThruRecord(), CMidiThru::GetLocalOnPort(), nPorts), nPorts);
    output.SetSyncSettings(pSeq->GetSyncSettingsRecord());
    metronome.SetMetronome(pSeq->GetMetronome(), nPorts);

    CGenPropertySheet sheet(LoadResString(nullptr, IDS_PROJECT_OPTIONS), nullptr,
                            static_cast<UINT>(g_projectPage.GetStartPage(nPage)));
    // The order of this list gives the page indexes their meaning: 0 clock, 1 metronome, 2 input,
    // 3 output.
    for (CGenPropertyPage* pPage : {static_cast<CGenPropertyPage*>(&clock), static_cast<CGenPropertyPage*>(&metronome),
                                    static_cast<CGenPropertyPage*>(&input), static_cast<CGenPropertyPage*>(&output)})
        sheet.AddPage(pPage);
    const INT_PTR nAnswer = sheet.DoModal();
    // Called before the answer is tested, so a cancelled sheet is reported to the page memory too.
    g_projectPage.OnSheetClosed(nPage, sheet.GetActiveIndex());
    if (nAnswer != IDOK)
        return;

    // The old resolution must be read before the choice is applied, since the hint needs both
    // numbers.
    const int nOldTicks = pSeq->GetTimeServer()->GetResolution();
    if (ApplyTimebaseChoice(*pSeq, nLoadedTimebase, clock.GetTimebaseIndex()))
        pDoc->NotifyViews(nullptr, kHintTimebase, TimebaseHint(pSeq->GetTimeServer()->GetResolution(), nOldTicks));
    ApplyInputChannelMask(input.GetChannelMask(), *pSeq);
    ApplyMidiEchoOptions(input.GetEcho(), *pSeq);
    pDoc->SendTrackPatch(pDoc->GetCurrentItem());
    pSeq->SetSyncSettings(SyncFromMidiOutChoice(output.GetValues(), pSeq->GetSyncSettingsRecord()));
    pSeq->GetMetronome() = metronome.GetMetronome();
    pDoc->SetModifiedFlag(TRUE);
}
