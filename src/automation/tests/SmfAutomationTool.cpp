// Writes one song as two standard MIDI files for smf_automation_check.py: track 1 (channel 3)
// has a volume envelope rising from 0 to 1 over its first bar and a note in its third; the
// first file is written with the automation subsystem's renderer installed, the second
// without it.
// Usage: zk_smf_automation_tool WITH_AUTOMATION WITHOUT_AUTOMATION
#include <cstdio>

#include "automation/AutomationHooks.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "model/TrackProps.h"
#include "platform/base/CFile.h"

namespace {

constexpr int kOneBar = 3840;

bool Write(CSeq* pSeq, const char* pszPath)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeCreate | CFile::modeWrite))
        return false;
    int nStatus = kWfOk;
    WriteSmf1(file, pSeq, &nStatus);
    return nStatus == kWfOk;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zk_smf_automation_tool WITH_AUTOMATION WITHOUT_AUTOMATION\n");
        return 2;
    }
    InstallAutomationFactories();
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 1, 0);
    pTrack->GetProps().SetChannel(2);
    CStream* pNotes = CStream::Create(pTrack, 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(60);
    note.SetVelocity(100);
    note.SetDuration(480);
    note.SetTimeFromTickValue(2 * kOneBar);
    pNotes->InsertEventAt(0, note);
    bool bMade = AddEnvelopeStream(pTrack, ParamConnectionIds::kMidiControllerParam, 7,
                                   {{0, kOneBar, kShapeLinear, 0.0, 1.0}}) != nullptr;
    bMade = bMade && Write(pSeq, argv[1]);
    SetSmfAutomationRender(nullptr);
    bMade = bMade && Write(pSeq, argv[2]);
    CSeq::Destroy(pSeq);
    RemoveAutomationFactories();
    return bMade ? 0 : 1;
}
