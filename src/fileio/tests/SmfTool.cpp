// Reads and writes standard MIDI files for the interoperability checks in smf_interop_check.py.
//   zk_smf_tool dump <file>                 the song read from the file, one item per line
//   zk_smf_tool convert <in> <out> <kind>   read, then write as smf0, smf1, rmid0 or rmid1
//   zk_smf_tool via-work <in> <out> <kind>  read, save as a work file and load that into a new
//                                           song, then write that song as convert does
//   zk_smf_tool resave <in> <out>           open and save as the program does: through the song
//                                           loader and saver, in the kind the file was
#include <cstdio>
#include <cstring>
#include <string>

#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "plugins/SongSubsystems.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "fileio/tests/SongDump.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/SysxBank.h"
#include "model/TempoMap.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"

namespace {

CSeq* Load(const char* pszPath)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead)) {
        std::fprintf(stderr, "cannot open %s\n", pszPath);
        return nullptr;
    }
    char magic[4] = {};
    file.Read(magic, 4);
    file.SeekToBegin();
    CSeq* pSeq = CSeq::Create();
    int nStatus = -1;
    if (std::memcmp(magic, "RIFF", 4) == 0)
        ReadRmid(file, pSeq, &nStatus);
    else
        ReadSmf(file, pSeq, &nStatus);
    if (nStatus != kWfOk) {
        std::fprintf(stderr, "status %d: %s\n", nStatus, GetWorkFileStatusText(nStatus));
        DestroySong(pSeq);
        return nullptr;
    }
    // As the song loader does: the display resolution follows the file's.
    pSeq->SetTicksPerQuarter(pSeq->GetTimebase());
    return pSeq;
}

void Dump(CSeq* pSeq)
{
    std::printf("kind %d\n", pSeq->GetFileKind());
    std::printf("title %s\n", pSeq->GetInfoText(CSeq::Title).c_str());
    CTempoMap* pTempo = pSeq->GetTempoMap();
    for (int i = 0; i < pTempo->GetCount(); ++i)
        std::printf("tempo %d %d\n", pTempo->GetEntry(i).nTick, pTempo->GetEntry(i).nTempo);
    CMeterMap* pMeters = pSeq->GetMeterMap();
    for (int i = 0; i < pMeters->GetCount(); ++i) {
        const CMeterEntry& e = pMeters->GetEntry(i);
        std::printf("meter %d %d/%d key %d\n", e.nStartTick, e.nNumerator, 1 << e.nDenomPower, e.nKey);
    }
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    for (int i = 0; i < pMarkers->GetCount(); ++i) {
        const CMarkerList::Marker& m = pMarkers->GetMarker(i);
        std::printf("marker %lld %s\n", static_cast<long long>(pMarkers->GetMarkerUTicks(m) >> 16), m.strName.c_str());
    }
    CDict<int, CSysxBank*>& banks = pSeq->GetSysxBanks();
    for (int i = 0; i < banks.GetCount(); ++i)
        std::printf("sysxbank %d size %u auto %d\n", banks.GetAt(i)->GetNumber(), banks.GetAt(i)->GetSize(),
                    banks.GetAt(i)->GetAutoSend());
    for (int nTrack : TrackNumbers(pSeq)) {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        std::printf("track %d channel %d patch %d name %s\n", nTrack, pTrack->GetProps().GetChannel(),
                    pTrack->GetProps().GetPatch(), pTrack->GetName().c_str());
        for (const std::string& line : DumpTrack(pSeq, nTrack))
            std::printf("  %s\n", line.c_str());
    }
}

int Convert(CSeq* pSeq, const char* pszOut, const std::string& kind)
{
    CFile file;
    if (!file.Open(pszOut, CFile::modeCreate | CFile::modeWrite)) {
        std::fprintf(stderr, "cannot create %s\n", pszOut);
        return 1;
    }
    int nStatus = -1;
    if (kind == "smf0")
        WriteSmf0(file, pSeq, &nStatus);
    else if (kind == "smf1")
        WriteSmf1(file, pSeq, &nStatus);
    else if (kind == "rmid0" || kind == "rmid1")
        WriteRmid(file, pSeq, kind == "rmid0" ? 0 : 1, &nStatus);
    file.Close();
    return nStatus == kWfOk ? 0 : 1;
}

// The song saved as a work file and loaded from it into a new song; null after a failure.
CSeq* ThroughWorkFile(CSeq* pSeq)
{
    pSeq->SetFileKind(0);
    CMemFile file;
    const int nSaved = pSeq->WriteFile(&file);
    if (nSaved != kWfOk) {
        std::fprintf(stderr, "work file save: status %d: %s\n", nSaved, GetWorkFileStatusText(nSaved));
        return nullptr;
    }
    file.SeekToBegin();
    CSeq* pLoaded = CSeq::Create();
    const int nLoaded = pLoaded->ReadFile(&file, nullptr);
    if (nLoaded != kWfOk) {
        std::fprintf(stderr, "work file load: status %d: %s\n", nLoaded, GetWorkFileStatusText(nLoaded));
        DestroySong(pLoaded);
        return nullptr;
    }
    return pLoaded;
}

// The file opened and saved again through the song loader and saver; 0 when both succeed.
int Resave(const char* pszIn, const char* pszOut)
{
    CFile in;
    CFile out;
    if (!in.Open(pszIn, CFile::modeRead) || !out.Open(pszOut, CFile::modeCreate | CFile::modeWrite)) {
        std::fprintf(stderr, "cannot open %s or create %s\n", pszIn, pszOut);
        return 1;
    }
    CSeq* pSeq = CSeq::Create();
    const int nLoaded = pSeq->ReadFile(&in, pszIn);
    const int nSaved = nLoaded == kWfOk ? pSeq->WriteFile(&out) : nLoaded;
    DestroySong(pSeq);
    if (nSaved != kWfOk)
        std::fprintf(stderr, "%s: status %d: %s\n", nLoaded == kWfOk ? "save" : "load", nSaved,
                     GetWorkFileStatusText(nSaved));
    return nSaved == kWfOk ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    InstallSongSubsystems();
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "resave" && argc == 4)
        return Resave(argv[2], argv[3]);
    const bool bWrite = command == "convert" || command == "via-work";
    if (!((command == "dump" && argc == 3) || (bWrite && argc == 5))) {
        std::fprintf(stderr, "usage: zk_smf_tool dump <file> | convert|via-work <in> <out> smf0|smf1|rmid0|rmid1 | resave <in> <out>\n");
        return 2;
    }
    CSeq* pSeq = Load(argv[2]);
    if (pSeq && command == "via-work") {
        CSeq* pLoaded = ThroughWorkFile(pSeq);
        DestroySong(pSeq);
        pSeq = pLoaded;
    }
    if (!pSeq)
        return 1;
    int nResult = 0;
    if (command == "dump")
        Dump(pSeq);
    else
        nResult = Convert(pSeq, argv[3], argv[4]);
    DestroySong(pSeq);
    return nResult;
}
