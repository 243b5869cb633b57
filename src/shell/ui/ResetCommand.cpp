// The main frame's reset: silences every open output (hardware ports and the transport song's
// soft synths) with note-offs when the user profile asks for them ("PanicStrength"), then with
// the controller resets every channel needs, showing its progress and stopping on Cancel.
#include "shell/ui/ResetCommand.h"

#include <iterator>

#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "engine/PlxMidiEffect.h"
#include "engine/PlxSoftSynth.h"
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "model/IMidiOutSoftware.h"
#include "model/Seq.h"
#include "model/ShortMsg.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CWinThread.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "uikit/ui/PercentDoneDlg.h"

namespace {

constexpr char kPanicStrengthValue[] = "PanicStrength";
constexpr int kChannels = 16;
constexpr int kNotes = 128;
constexpr int kNoteOffStepEvery = 16;

// Wheel centred, modulation off, full volume, pan centred, the three pedals up, then every
// controller reset and every note off.
const DWORD kControllerResets[] = {
    PackShortMsg(kMidiWheel, 0x00, 0x40), PackShortMsg(kMidiController, 1, 0),   PackShortMsg(kMidiController, 7, 127),
    PackShortMsg(kMidiController, 10, 64),     PackShortMsg(kMidiController, 64, 0),  PackShortMsg(kMidiController, 66, 0),
    PackShortMsg(kMidiController, 67, 0),      PackShortMsg(kMidiController, 121, 0), PackShortMsg(kMidiController, 123, 0),
};
constexpr int kControllerSteps = static_cast<int>(std::size(kControllerResets));

// dwMsg on every channel of every output.
void SendOnEveryChannel(const std::vector<CMidiOutDev*>& outputs, DWORD dwMsg)
{
    for (CMidiOutDev* pDev : outputs)
        for (int nChannel = 0; nChannel < kChannels; ++nChannel)
            pDev->SendShortMsg(dwMsg | static_cast<DWORD>(nChannel));
}

// The soft synths hear the stop the engine sends when playback stops, at time 0.
void NotifySoftSynthsStopped(CSeq* pSeq)
{
    for (int i = 0; pSeq && i < pSeq->GetSoftSynthCount(); ++i) {
        auto* pPlay = QuerySynthInterface<IPlxSoftSynthPlay>(pSeq->GetSoftSynthOutput(i)->GetSynth());
        if (!pPlay)
            continue;
        pPlay->NotifyStop(0);
        pPlay->Release();
    }
}

void ShowStatusString(UINT nID)
{
    SetStatusText("%s", LoadResString(nullptr, nID));
}

} // namespace

std::vector<CMidiOutDev*> CollectOpenOutputs(CSeq* pSeq)
{
    std::vector<CMidiOutDev*> outputs;
    const COutPortMap ports(pSeq);
    for (int nPort = 0; nPort < ports.GetPortCount(); ++nPort)
        if (CMidiOutDev* pDev = ports.GetPort(nPort))
            outputs.push_back(pDev);
    return outputs;
}

bool SendOutputResets(const std::vector<CMidiOutDev*>& outputs, bool bNoteOffs, IProgressSink& progress)
{
    const int nTotal = (bNoteOffs ? kNotes : 0) + kControllerSteps;
    if (bNoteOffs) {
        ShowStatusString(IDS_RESET_NOTE_OFFS);
        for (int nNote = 0; nNote < kNotes; ++nNote) {
            if (nNote % kNoteOffStepEvery == 0 && progress.SetProgress(nNote, nTotal))
                return false;
            SendOnEveryChannel(outputs, PackShortMsg(kMidiNoteOff, nNote, 0));
        }
    }
    ShowStatusString(IDS_RESET_CONTROLLERS);
    int nStep = bNoteOffs ? kNotes : 0;
    for (const DWORD dwMsg : kControllerResets) {
        if (progress.SetProgress(++nStep, nTotal))
            return false;
        SendOnEveryChannel(outputs, dwMsg);
    }
    CAudChannels::ResetControllers();
    return true;
}

void CMainFrame::ResetOutputs()
{
    CZentrickApp* pApp = GetZentrickApp();
    const bool bStopped = pApp && pApp->m_bPlaying;
    if (bStopped)
        pApp->StopPlayback();
    const int nStrength = CRegKey("", TRUE, kHiveCurrentUser).GetInt(kPanicStrengthValue, 0);
    CSeq* pSeq = GetTransportSeq();
    bool bSent = false;
    {
        CPercentDoneDlg progress(LoadResString(nullptr, IDS_RESET_TITLE), TRUE, AfxGetMainWnd(), FALSE);
        bSent = SendOutputResets(CollectOpenOutputs(pSeq), nStrength != 0, progress);
    }
    if (bSent && !IsAppRecording()) {
        ToggleAudioGraphForReset();
        if (!bStopped)
            NotifySoftSynthsStopped(pSeq);
    }
    // The application's default text; the frame's own SetStatusText would blank the pane.
    ::SetStatusText(nullptr);
}

void CMainFrame::AddResetCommand()
{
    AddCommand(ID_TRANSPORT_RESET, [this] { ResetOutputs(); });
}
