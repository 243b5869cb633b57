// Writes MIDI output and input connections' records through the connection's Save, one file
// each, and prints the fields each was given, for midi_connection_decode.py to read back
// independently.
// It also writes a work file (FOLDER/song.wrk) whose tracks and remote-control list hold
// connections, and prints which controller numbers the chunks of their records list.
// Usage: midi_connection_dump FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "automation/AutomationHooks.h"
#include "automation/MidiAutomationHost.h"
#include "automation/MidiConnection.h"
#include "automation/MidiInConnection.h"
#include "automation/MidiInConnectionMgr.h"
#include "automation/TrackAutomationSet.h"
#include "automation/tests/TrackControllerTarget.h"
#include "fileio/SongFile.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"

namespace {

// Gives two uppercase digits per byte with nothing between them, so F0 43 11 becomes "F04311". An
// empty vector gives an empty string, which leaves nothing after "prefix=" in the printed line.
std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string text;
    char sz[4];
    for (BYTE b : bytes) {
        std::snprintf(sz, sizeof sz, "%02X", b);
        text += sz;
    }
    return text;
}

// Prints the three leading fields as numbers and the last eight bytes in array order. The class id
// set in Sample comes out as A0B0C0D0-E0F0-1122-3344-5566778899AA. The result is always 36
// characters, which fit in the buffer with their terminator.
std::string Guid(const GUID& g)
{
    char sz[40];
    std::snprintf(sz, sizeof sz, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return sz;
}

// Encodes each 16-bit unit by itself, so the text must not contain surrogate pairs; the names and
// labels made in Sample stay within that. U+00E9 takes the two-byte branch and becomes C3 A9, and
// U+0416 becomes D0 96.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The fields every record has, in stored order.
void PrintBase(const std::string& file, const CMidiConnectionRecord& r)
{
    // Ends without a newline because the callers append the fields of their own class and finish
    // the line. %.17g has enough digits to bring a double back exactly. The name may contain
    // spaces or be empty, so a reader cannot simply cut the line at every space.
    std::printf("%s msg_type=%d controller=%u rpn=%u nrpn=%u prefix=%s suffix=%s channel=%u port=%u "
                "note_key=%u suspended=%u last_value=%.17g curve=%d db_floor=%d db_ceiling=%d trigger=%d "
                "inset=%.17g name=%s kind=%s target_type=%s target_index=%d target_instance=%s "
                "category=%s class_id=%s param_id=%s param_number=%d label=%s value=%.17g",
                file.c_str(), r.nMsgType, r.nControllerNum, r.nRpnNum, r.nNrpnNum, Hex(r.sysxPrefix).c_str(),
                Hex(r.sysxSuffix).c_str(), r.nChannel, r.nPort, r.nNoteKey, r.bSuspended, r.dLastValue, r.nCurve,
                r.nDbFloor, r.nDbCeiling, r.nTriggerValue, r.dInset, Utf8(r.name).c_str(), Guid(r.kind).c_str(),
                Guid(r.targetType).c_str(), r.nTargetIndex, Guid(r.targetInstance).c_str(),
                Guid(r.category).c_str(), Guid(r.classId).c_str(), Guid(r.paramId).c_str(), r.nParamNumber,
                Utf8(r.label).c_str(), r.dValue);
}

void PrintTrackOutput(const std::string& file, const CMidiConnectionRecord& r)
{
    PrintBase(file, r);
    std::printf(" reserved=%lld punched_in=%u time_offset=%d built_in=%u\n", static_cast<long long>(r.nReserved),
                r.bPunchedIn, r.nTimeOffset, r.bBuiltIn);
}

// Joins the entries as data:value pairs with commas. The factors of input record 3 give
// "2:1.5,66:0.75", and an empty table gives an empty string. Nine significant digits are enough to
// bring a float back exactly, so 0.01f shows as 0.00999999978.
std::string Table(const std::vector<CMidiConnectionRecord::CTableEntry>& table)
{
    std::string text;
    char sz[48];
    for (const CMidiConnectionRecord::CTableEntry& entry : table) {
        std::snprintf(sz, sizeof sz, "%s%u:%.9g", text.empty() ? "" : ",", entry.nData, static_cast<double>(entry.fValue));
        text += sz;
    }
    return text;
}

void PrintInput(const std::string& file, const CMidiConnectionRecord& r)
{
    PrintBase(file, r);
    std::printf(" registered=%u input_mode=%d all_channels=%u built_in=%u aux=%.17g steps=%s factors=%s\n",
                r.bRegistered, r.nInputMode, r.bAllChannels, r.bBuiltIn, r.dAux, Table(r.steps).c_str(),
                Table(r.factors).c_str());
}

// Derives the fields from i alone, so each run gives the same records. Most fields differ from
// their neighbours, which makes a swapped or shifted field visible: for i = 2 the RPN is 16381,
// the NRPN 600, the port 4 and the time offset -240. main uses i from 0 to 3.
CMidiConnectionRecord Sample(int i)
{
    CMidiConnectionRecord r;
    r.nMsgType = i % 10;
    r.nControllerNum = static_cast<WORD>(7 + i);
    r.nRpnNum = static_cast<WORD>(16383 - i);
    r.nNrpnNum = static_cast<WORD>(300 * i);
    // Record 0 covers the empty prefix; record 1 has F0 43 11.
    r.sysxPrefix = i == 0 ? std::vector<BYTE>{} : std::vector<BYTE>{0xF0, 0x43, static_cast<BYTE>(0x10 + i)};
    r.sysxSuffix = {0xF7};
    r.nChannel = static_cast<WORD>(i);
    r.nPort = static_cast<WORD>(2 * i);
    r.nNoteKey = static_cast<WORD>(0x100 + i);
    r.bSuspended = i & 1;
    r.dLastValue = 1.0 / (i + 3);
    r.nCurve = i % 3;
    r.nDbFloor = -96 - i;
    r.nDbCeiling = i;
    r.nTriggerValue = -i;
    r.dInset = 0.01 * i;
    // Record 1 covers the empty name. The others mix ASCII with two-byte characters, so a length
    // counted in bytes differs from one counted in characters.
    r.name = i == 1 ? u"" : u"Out \u00E9\u0416 " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    r.kind = kTrackMidiConnectionKind;
    r.targetType = kTrackTargetType;
    // Starts at -1, so a negative index is covered too.
    r.nTargetIndex = i - 1;
    r.targetInstance = GUID{0x01020304u + i, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, static_cast<BYTE>(i)}};
    r.category = kMidiConnectionCategory;
    r.classId = GUID{0xA0B0C0D0, 0xE0F0, 0x1122, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};
    r.paramId = ParamConnectionIds::kMidiControllerParam;
    // The top byte holds i and the low part repeats the controller number: for i = 3 this is
    // 0x0300000A, or 50331658.
    r.nParamNumber = (i << 24) | (7 + i);
    r.label = u"Lbl" + std::u16string(static_cast<size_t>(i), u'x');
    r.dValue = 0.5 + 0.1 * i;
    // Every byte differs for i above 0, which exposes a wrong byte order. The largest, for i = 3,
    // is 0x0306090C0F121518 and still fits in a signed 64-bit number.
    r.nReserved = 0x0102030405060708LL * i;
    r.bPunchedIn = i & 1;
    r.nTimeOffset = -120 * i;
    // Runs 0, 0, 1, 1 while the punched-in flag runs 0, 1, 0, 1, so the four records cover each
    // combination of the two.
    r.bBuiltIn = (i >> 1) & 1;
    return r;
}

// An input connection's record: the message and parameter fields of Sample with the input
// fields. Saved while filed with its manager, so the registered flag is written as 1.
CMidiConnectionRecord InputSample(int i)
{
    CMidiConnectionRecord r = Sample(i);
    r.nMsgType = i % 3;   // kinds the manager files without a prefix of its own
    r.nChannel = static_cast<WORD>(i);
    r.bRegistered = 1;
    r.nInputMode = i % 4;
    r.bAllChannels = 0;
    r.bBuiltIn = i & 1;
    r.dAux = 0.02 * i;
    // Record i gets i steps, so record 0 has an empty table and record 3 has the data values 1, 2
    // and 3. Only record 3 also has factors.
    for (int n = 0; n < i; ++n)
        r.steps.push_back({static_cast<WORD>(n + 1), 0.01f * static_cast<float>(n + 1)});
    if (i == 3)
        r.factors = {{2, 1.5f}, {66, 0.75f}};
    return r;
}

// Takes the base class so that main can use it for output and input connections alike. The result
// tells whether the file could be opened; an existing file is replaced.
bool WriteFile(const std::string& path, CBaseMidiConnection* pConnection)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite))
        return false;
    int nStatus = 21;
    pConnection->Save(&file, &nStatus);
    file.Close();
    return true;
}

// Track 1: outputs 20 and 22, input 21; track 2: input 23; remote control: 30 and 31. Prints
// "remote 30 31" and "set 20,22 21" per track, in track order.
bool WriteWorkFile(const std::string& path)
{
    // The factories are installed before the song is created and removed only after it is
    // destroyed, so they are in place for its whole life.
    InstallSongFileLink();
    InstallAutomationFactories();
    CSeq* pSeq = CSeq::Create();
    IAutomationDoc* pDoc = nullptr;
    pSeq->GetAudDocument()->GetAutomationDocument(&pDoc);
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(pSeq->GetMidiAutomationHost());
    const struct
    {
        int nTrack;
        std::vector<int> outputs;
        std::vector<int> inputs;
    } tracks[] = {{1, {20, 22}, {21}}, {2, {}, {23}}};
    // Carries success through all the steps below. Once it is false, the short-circuit tests skip
    // further creation, pTrack and pSet stay null, and no later step sets it back to true.
    bool bMade = pDoc && pHost;
    for (const auto& t : tracks) {
        CTrack* pTrack = bMade ? CTrack::Create(pSeq, t.nTrack, 0) : nullptr;
        auto* pSet = pTrack ? dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet()) : nullptr;
        bMade = pSet != nullptr;
        std::string line = "set ";
        for (int n : t.outputs) {
            CTrackMidiOutConnection* p = nullptr;
            bMade = bMade && SUCCEEDED(CTrackMidiOutConnection::Create(&p, pDoc));
            if (p) {
                TargetTrackController(p, t.nTrack, n);
                pSet->AddOutput(p);
                p->Release();
            }
            // The comma is left out where the number equals the last one in the list, so the
            // numbers within a list must differ. Track 1 gives "set 20,22 21"; track 2 has no
            // outputs and gives "set  23" with two spaces.
            line += std::to_string(n) + (n == t.outputs.back() ? "" : ",");
        }
        line += " ";
        for (int n : t.inputs) {
            CMidiInConnection* p = nullptr;
            bMade = bMade && SUCCEEDED(CMidiInConnection::Create(&p, pDoc, pHost->GetMidiInConnectionMgr()));
            if (p) {
                TargetTrackController(p, t.nTrack, n);
                pSet->AddInput(p);
                p->Release();
            }
            line += std::to_string(n) + (n == t.inputs.back() ? "" : ",");
        }
        if (pSet)
            pSet->SetPlaybackEnabled(TRUE);
        // Printed even if a connection could not be made; the failure is reported through the
        // return value, which makes main return 1.
        std::printf("%s\n", line.c_str());
    }
    for (int n : {30, 31}) {
        CMidiInConnection* p = nullptr;
        bMade = bMade && SUCCEEDED(CMidiInConnection::Create(&p, pDoc, pHost->GetMidiInConnectionMgr()));
        if (p) {
            TargetTrackController(p, 1, n);
            pHost->GetRemoteControl()->AddConnection(p);
            p->Release();
        }
    }
    // Fixed text, to be changed together with the list in the loop above. It follows the set
    // lines.
    std::printf("remote 30,31\n");
    CFile file;
    // The song is written only if everything before succeeded, and only a result of 21 counts as
    // success.
    bMade = bMade && file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite) && pSeq->WriteFile(&file) == 21;
    file.Close();
    if (pDoc)
        pDoc->Release();
    CSeq::Destroy(pSeq);
    RemoveAutomationFactories();
    return bMade;
}

}   // namespace

// Passes each sample through a memory file into a real connection, saves that connection to disk
// and prints the sample, not the connection's state. A field lost in loading or saving therefore
// shows up as a difference. Returns 2 for wrong usage and 1 for a failure.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: midi_connection_dump FOLDER\n");
        return 2;
    }
    IAutomationDoc* pDoc = nullptr;
    if (FAILED(CAudAutomationDoc::Create(&pDoc)))
        return 1;
    int nResult = 0;
    for (int i = 0; i < 4 && nResult == 0; ++i) {
        const CMidiConnectionRecord record = Sample(i);
        CMemFile source;
        record.Save(&source, EMidiConnectionClass::kTrackOutput);
        // Saving leaves the position at the end, so Load would otherwise find nothing to read.
        source.SeekToBegin();
        CTrackMidiOutConnection* pConnection = nullptr;
        int nStatus = 21;
        if (FAILED(CTrackMidiOutConnection::Create(&pConnection, pDoc)))
            return 1;
        const std::string name = "record" + std::to_string(i) + ".bin";
        if (FAILED(pConnection->Load(&source, &nStatus)) || !WriteFile(std::string(argv[1]) + "/" + name, pConnection))
            nResult = 1;
        else
            PrintTrackOutput(name, record);
        pConnection->Release();
    }
    {
        // The inner scope ends the manager's life after the input connections have been released
        // and before the document is.
        CMidiInConnectionMgr mgr;
        for (int i = 0; i < 4 && nResult == 0; ++i) {
            const CMidiConnectionRecord record = InputSample(i);
            CMemFile source;
            record.Save(&source, EMidiConnectionClass::kInput);
            source.SeekToBegin();
            CMidiInConnection* pConnection = nullptr;
            int nStatus = 21;
            if (FAILED(CMidiInConnection::Create(&pConnection, pDoc, &mgr)))
                return 1;
            const std::string name = "input" + std::to_string(i) + ".bin";
            if (FAILED(pConnection->Load(&source, &nStatus)) || FAILED(pConnection->Register()) ||
                !WriteFile(std::string(argv[1]) + "/" + name, pConnection))
                nResult = 1;
            else
                PrintInput(name, record);
            // Also runs after a failure, so the connection leaves the manager before its reference
            // is given up.
            pConnection->Unregister();
            pConnection->Release();
        }
    }
    pDoc->Release();
    if (nResult == 0 && !WriteWorkFile(std::string(argv[1]) + "/song.wrk"))
        nResult = 1;
    return nResult;
}
