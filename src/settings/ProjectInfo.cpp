/*
 * Writes a description of a song as XML text through a log: header and statistics, tracks with
 * their effects, sends and clips, then linked clips, buses and automation connection groups. Write
 * sets the order and hands one link table to the tracks; their clips fill it, and the linked-clips
 * part, which therefore has to come later, reads it. Tracks, clips, buses and effects each put
 * their identity into a filter, and one shared routine turns a filter into a list of connection
 * groups. Interfaces received with a reference go into holders that release them when their scope
 * is left.
 */
#include "settings/ProjectInfo.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "foundation/GenLog.h"
#include "instruments/Instruments.h"
#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudArchiveState.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"
#include "shell/FileStats.h"

namespace {

// The kinds of the owners whose connection groups the description lists.
constexpr GUID kClipKind = {0x6FA5C1CC, 0x1C8D, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kTrackKind = {0xB7BDD963, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kAuxBusKind = {0xB7BDD964, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kMainBusKind = {0xB7BDD965, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// An effect's groups: connections of this type to parameters of the effect's class.
constexpr GUID kEffectConnectionType = {0xB7BDD946, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kEffectCategory = {0x934C883E, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// Written as the Vol attribute of audio events; nothing is read from the event for it.
constexpr int kAudioEventVolume = 26575;
constexpr int kHexBytesPerLine = 16;

// Deleter for CHeld: gives a reference back instead of deleting the object. unique_ptr does not
// call it for a null pointer, so no test is needed here.
struct CReleaser
{
    void operator()(IUnknown* p) const { p->Release(); }
};
// An interface whose one reference was handed to us.
template <class T>
using CHeld = std::unique_ptr<T, CReleaser>;

// Asks an object for another interface. A successful QueryInterface adds a reference, which the
// returned holder gives back later; the reference behind pObject stays with the caller. The result
// is null for a null object or an interface it does not support, so callers have to test it.
template <class T>
CHeld<T> Query(IUnknown* pObject)
{
    void* pv = nullptr;
    if (!pObject || FAILED(pObject->QueryInterface(IidOf<T>, &pv)))
        return nullptr;
    return CHeld<T>(static_cast<T*>(pv));
}

std::string Format(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* pszFormat, ...)
{
    // Formats in two passes: the first measures the text, the second writes it into a string of
    // that size. A vsnprintf call uses up its argument list, hence the copy for the first pass. A
    // negative length, which reports a failure, gives an empty text.
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    va_copy(copy, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    std::string text(static_cast<size_t>(nLength > 0 ? nLength : 0), '\0');
    // The extra 1 makes room for the terminating zero, which lands on the string's own terminator.
    // With size() alone the last character would be cut off.
    std::vsnprintf(text.data(), text.size() + 1, pszFormat, args);
    va_end(args);
    return text;
}

// A value as XML 1.0 takes it inside an element or a double-quoted attribute.
std::string Xml(const char* pszText)
{
    // Reads the input once and builds a new text, so the ampersand of an entity just added is not
    // escaped again. A null pointer counts as an empty text. Tab, CR and LF pass, being the
    // control characters XML 1.0 allows; the others below 0x20 become question marks.
    std::string out;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        // As a signed char, a byte of 0x80 or more would be negative and fall under the 0x20 test
        // below, which would turn the bytes of UTF-8 letters into question marks.
        const auto c = static_cast<unsigned char>(*p);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
            out += '?';
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string Xml(const CString& str)
{
    return Xml(static_cast<const char*>(str));
}

std::string Xml(const std::string& str)
{
    return Xml(str.c_str());
}

std::string Utf8(LPCWSTR pszWide)
{
    return pszWide ? Utf16ToUtf8(pszWide) : std::string();
}

// A wide text handed out with the task allocator, taken and freed.
std::string TakeWide(LPWSTR pszWide)
{
    // Utf8 turns null into an empty text and CoTaskMemFree ignores null, so a pointer that a
    // getter left null can be passed in untested. The caller must not use the pointer afterwards.
    std::string text = Utf8(pszWide);
    CoTaskMemFree(pszWide);
    return text;
}

std::string RegistryForm(REFGUID guid)
{
    // The registry form has 38 characters with its braces, 39 with the terminating zero, so 40 is
    // enough.
    OLECHAR szGuid[40] = {};
    StringFromGUID2(guid, szGuid, 40);
    return Utf8(szGuid);
}

// Writes one line: prefix, text, CR LF.
void Line(CGenLog& log, DWORD dwCategory, const std::string& strPrefix, const std::string& strText)
{
    // The text goes in as an argument and not as the format, so a percent sign in a track name or
    // path is written as it stands.
    log.Printf(dwCategory, "%s%s\r\n", strPrefix.c_str(), strText.c_str());
}

void Blank(CGenLog& log, DWORD dwCategory)
{
    log.Printf(dwCategory, "\r\n");
}

// A calendar time formatted in the C locale, so that day and month names read the same
// whatever the user's language; empty when the time cannot be converted.
std::string LocalTimeText(std::time_t time, const char* pszFormat)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, pszFormat);
    return out.str();
}

// Position as measure, beat and tick, joined by colons. It depends on the song's meter map, so the
// same tick can read differently after a meter change before it.
std::string Mbt(CSeq& seq, int nTicks)
{
    int nMeasure = 0;
    int nBeat = 0;
    int nTick = 0;
    seq.GetMeterMap()->TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    return Format("%d:%d:%d", nMeasure, nBeat, nTick);
}

// The level as the report shows it: pan rounds up from a hair below the half, volume at it.
int ScaledLevel(double dLevel, double dRounding)
{
    // The cast cuts off the fraction once the rounding constant is added. With the volume's 0.5,
    // level 1.0 gives 127.5 and so 127. A scaled level of 63.4995 shows the difference: plus 0.5
    // it is 63.9995 and so 63, plus the pan's 0.501 it is 64.0005 and so 64.
    return static_cast<int>(dLevel * 127.0 + dRounding);
}

// WriteTrack passes 2 for a negative port and 1 otherwise; 1 has no case of its own and reaches
// "Midi" through the default.
const char* MediaTypeText(int nMediaType)
{
    switch (nMediaType) {
    case 3: return "Automation";
    case 2: return "Audio";
    default: return "Midi";
    }
}

// The port text after the port number: the bus for audio tracks; for MIDI the port number and
// the instrument or device it reaches.
std::string PortText(CSeq& seq, int nPort, int nChannel)
{
    // No number prefix here: WriteTrack puts the raw port in parentheses in front of this text.
    // Port -1 thus reads "(-1)" and the bus name, while port 0 reads "(0)1-" and the name of what
    // it reaches.
    if (nPort < 0)
        return std::string(GetOutPortName(nPort, &seq));
    std::string text = Format("%d-", nPort + 1);
    const COutPortMap ports(&seq);
    if (IsHardwareOutPort(nPort)) {
        // An instrument other than the default gives its own name; with the default or none, the
        // port's name is shown. A port that is neither hardware nor a soft synth leaves the number
        // alone, as "3-" for port 2.
        IInstrument* pInstrument = GetPortInstrument(nPort, nChannel);
        if (pInstrument && pInstrument != static_cast<IInstrument*>(GetDefaultInstrument()))
            text += static_cast<const char*>(pInstrument->GetName());
        else
            text += static_cast<const char*>(ports.GetPortName(nPort));
    } else if (ports.IsSoftSynthPort(nPort)) {
        text += static_cast<const char*>(ports.GetPortName(nPort));
    }
    return text;
}

// The file a region's samples come from; empty when none holds them.
std::string RegionFileName(const CAudRegion& region)
{
    // The full path is preferred; the bare name stands in when the reference has no path.
    CAudFileRef ref;
    if (!AudFindFileRef(region.nSourceId, ref))
        return {};
    return ref.strPath.empty() ? ref.strName : ref.strPath;
}

// The effect's saved state; empty when it cannot be had.
std::vector<BYTE> SavedState(IUnknown* pEffect)
{
    // Has the effect save itself into a memory stream and copies the bytes out. An effect without
    // IPersistStream, or a failure in one of the steps, gives an empty result, and WriteEffects
    // then lists the effect without a DATA element.
    CHeld<IPersistStream> pPersist = Query<IPersistStream>(pEffect);
    if (!pPersist)
        return {};
    ULARGE_INTEGER size;
    if (FAILED(pPersist->GetSizeMax(&size)))
        return {};
    IStream* pRawStream = nullptr;
    if (FAILED(CreateStreamOnMemory(nullptr, 0, &pRawStream)) || !pRawStream)
        return {};
    CHeld<IStream> pStream(pRawStream);
    LARGE_INTEGER start;
    ULARGE_INTEGER end;
    STATSTG stat{};
    if (FAILED(pStream->SetSize(size)) || FAILED(pPersist->Save(pStream.get(), FALSE)) ||
        FAILED(pStream->Stat(&stat, STATFLAG_NONAME)) || FAILED(pStream->Seek(start, STREAM_SEEK_SET, &end)))
        return {};
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG nRead = 0;
    if (!bytes.empty() && FAILED(pStream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &nRead)))
        return {};
    return bytes;
}

// Collects a parameter's connections, each with the reference the enumerator handed out. An empty
// result stands for no connections as well as for a failed enumeration; WriteGroups drops the
// parameter in both cases.
std::vector<CHeld<IParamConnection>> GroupConnections(IAutomationParamLinks* pLinks)
{
    std::vector<CHeld<IParamConnection>> connections;
    IEnumParamConnections* pRawEnum = nullptr;
    if (FAILED(pLinks->EnumConnections(&pRawEnum)) || !pRawEnum)
        return connections;
    CHeld<IEnumParamConnections> pEnum(pRawEnum);
    for (;;) {
        IParamConnection* pConnection = nullptr;
        ULONG nFetched = 0;
        // An enumerator reports its end with S_FALSE, which is a success code, so the test is
        // against S_OK; SUCCEEDED would not see the end.
        if (pEnum->Next(1, &pConnection, &nFetched) != S_OK || nFetched != 1 || !pConnection)
            break;
        connections.emplace_back(pConnection);
    }
    return connections;
}

// Every stream sharing pStream's events: this song's in track order, then other songs'
// (the buffer keeps its sharers by address, which would change the order from run to run).
std::vector<CStream*> SharersInTrackOrder(CSeq& seq, CStream* pStream)
{
    const CStream::Imp* pBuffer = pStream->GetEventBuffer();
    std::vector<CStream*> sharers;
    for (int i = 0; i < pBuffer->GetSharerCount(); ++i)
        sharers.push_back(pBuffer->GetSharer(i));
    // false sorts before true, so this song's streams lead, and the track number decides after
    // that. Streams of this song on tracks 3 and 1 and one of another song on track 0 come out as
    // 1, 3 and then the other song's. A stream without a track takes -1 and so stands first within
    // its part.
    const auto key = [&seq](CStream* p) {
        CTrack* pTrack = p->GetTrack();
        return std::make_pair(p->GetSeq() != &seq, pTrack ? pTrack->GetNumber() : -1);
    };
    // Sharers on the same track have equal keys; the stable sort keeps them in the order the
    // buffer lists them.
    std::stable_sort(sharers.begin(), sharers.end(), [&key](CStream* a, CStream* b) { return key(a) < key(b); });
    return sharers;
}

} // namespace

// Link ids of the event buffers met while writing, numbered from 1 in the order first met
// (an address cut to 32 bits could make two buffers look alike), and the first stream of each
// linked buffer, in id order.
struct CProjectInfo::CLinkTable
{
    // The keys are bare addresses, so no event buffer may be freed while the description is being
    // written: a new buffer at an old address would inherit its id.
    std::map<const CStream::Imp*, unsigned> ids;
    std::map<unsigned, CStream*> linked;

    // emplace adds the buffer only when it is new and otherwise returns the entry it has, so
    // streams on one buffer share one id. The number is worked out before the insertion: with two
    // buffers known, the third gets 3. Entries are not removed, which keeps the size usable as a
    // counter.
    unsigned IdOf(CStream* pStream)
    {
        const auto [it, bNew] = ids.emplace(pStream->GetEventBuffer(), static_cast<unsigned>(ids.size() + 1));
        return it->second;
    }
};

// Takes the audio document from the song once, here. It may be null, and the writers test for that
// before using it. The song must outlive this object.
CProjectInfo::CProjectInfo(CSeq& seq, const char* pszPathName, const char* pszTitle)
    : m_seq(seq), m_pAudDoc(seq.GetAudDocument()), m_strPathName(pszPathName), m_strTitle(pszTitle)
{
}

CProjectInfo::~CProjectInfo() = default;

// Falls back to the title while the project has no path; WriteHeader puts the result into the NAME
// element.
void CProjectInfo::GetDocumentPath(CString& strPath) const
{
    strPath = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
}

// Starts with the registry form and appends a blank and a readable name if the name service has
// one. When the service cannot be created, does not know the GUID or gives no name, the registry
// form stands alone, so callers need no error handling.
CString CProjectInfo::DescribeGuid(REFGUID guid)
{
    std::string text = RegistryForm(guid);
    IUnknown* pRaw = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ParamNameService, nullptr, CLSCTX_INPROC_SERVER, IID_IParamNameService,
                                   reinterpret_cast<void**>(&pRaw))) && pRaw) {
        CHeld<IParamNameService> pService(static_cast<IParamNameService*>(pRaw));
        IParamDescriptor* pDescriptor = nullptr;
        if (pService->Describe(guid, &pDescriptor) == S_OK && pDescriptor) {
            CHeld<IParamDescriptor> pHeld(pDescriptor);
            LPWSTR pszName = nullptr;
            if (SUCCEEDED(pHeld->GetName(&pszName)) && pszName)
                text += " " + TakeWide(pszName);
        }
    }
    return CString(text.c_str());
}

BOOL CProjectInfo::Write(CGenLog& log, DWORD dwCategory)
{
    log.Begin();
    WriteHeader(log, dwCategory);

    CDict<int, CTrack*>& tracks = m_seq.GetTrackDict();
    Blank(log, dwCategory);
    Line(log, dwCategory, "\t", Format("<TRACKS Count=\"%d\">", tracks.GetCount()));
    CLinkTable links;
    // The dictionary is walked by position, but the track's own number is passed on, because
    // GetTrack and the connection filters work with that number.
    for (int i = 0; i < tracks.GetCount(); ++i)
        WriteTrack(log, dwCategory, tracks.GetAt(i)->GetNumber(), links);
    Line(log, dwCategory, "\t", "</TRACKS>");
    Blank(log, dwCategory);

    WriteLinkedClips(log, dwCategory, links);
    WriteBuses(log, dwCategory);
    WriteAllParamConnectionGroups(log, dwCategory, "\t");
    Line(log, dwCategory, "", "</ZENTRICK-PROJECT>");
    log.End();
    return TRUE;
}

void CProjectInfo::WriteHeader(CGenLog& log, DWORD dwCategory)
{
    Line(log, dwCategory, "", "<?xml version=\"1.0\" ?>");
    // A set m_created fixes the time shown, which makes the output repeatable; zero means the
    // present time.
    const std::time_t now = m_created ? m_created : std::time(nullptr);
    Line(log, dwCategory, "",
         Format("<!-- OSTREL XML document format, Created: %s -->",
                Xml(LocalTimeText(now, "%A, %d %b %Y, %H:%M:%S ")).c_str()));
    Blank(log, dwCategory);

    CString strVersion;
    m_seq.CopyNameString(strVersion);
    CTempoMap* pTempo = m_seq.GetTempoMap();
    // nTempo counts hundredths of a beat per minute: 12000 gives 120.00. The entry in force at
    // tick 0 is taken, so later tempo changes do not show here. Without a tempo map, or with an
    // empty one, the value is 0.00.
    const double dBpm = pTempo && pTempo->GetCount() > 0 ? pTempo->GetEntry(pTempo->IndexAtTick(0)).nTempo * 0.01 : 0.0;
    Line(log, dwCategory, "",
         Format("<ZENTRICK-PROJECT DocVersion=\"1.1\" WrkFileVersion=\"%s\" BPM=\"%.2lf\" SampleRate=\"%d\">",
                Xml(strVersion).c_str(), dBpm, m_seq.GetSampleRate()));
    Blank(log, dwCategory);

    CString strPath;
    GetDocumentPath(strPath);
    Line(log, dwCategory, "\t", Format("<NAME>%s</NAME>", Xml(strPath).c_str()));
    Line(log, dwCategory, "\t", Format("<AUTHOR>%s</AUTHOR>", Xml(m_seq.GetInfoText(CSeq::Author)).c_str()));
    Line(log, dwCategory, "\t",
         Format("<COPYRIGHT>%s</COPYRIGHT>", Xml(m_seq.GetInfoText(CSeq::Copyright)).c_str()));

    const int nEnd = m_seq.GetEndTicks(TRUE);
    // Summed over the streams of the tracks, so events in a shared buffer count once for each of
    // the streams on it.
    int nTotalEvents = 0;
    CDict<int, CTrack*>& tracks = m_seq.GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CWArray<CStream*>& streams = tracks.GetAt(i)->GetStreamArray();
        for (int j = 0; j < streams.GetCount(); ++j)
            nTotalEvents += streams.GetAt(j)->GetEventCount();
    }
    Line(log, dwCategory, "\t",
         Format("<DURATION MBT=\"%s\" Ticks=\"%ld\" TotalEvents=\"%d\"/>", Mbt(m_seq, nEnd).c_str(),
                static_cast<long>(nEnd), nTotalEvents));

    DWORD dwCreated = 0;
    DWORD dwSeconds = 0;
    DWORD dwRevisions = 0;
    // A song without statistics gets no EDIT-STATS element.
    if (GetFileStats(&m_seq, &dwCreated, &dwSeconds, &dwRevisions)) {
        // asctime's fixed form without its newline.
        std::string strCreated = LocalTimeText(static_cast<std::time_t>(dwCreated), "%a %b %e %H:%M:%S %Y");
        // Hours run on past a day, minutes and seconds are remainders, and no leading zeros are
        // written: 3725 seconds read 1:2:5, and 90000 read 25:0:0.
        Line(log, dwCategory, "\t",
             Format("<EDIT-STATS TimeCreated=\"%s\" TimeEdited=\"%d:%d:%d\" Revision=\"%d\" />",
                    Xml(strCreated).c_str(), static_cast<int>(dwSeconds / 3600), static_cast<int>(dwSeconds / 60 % 60),
                    static_cast<int>(dwSeconds % 60), static_cast<int>(dwRevisions)));
    }
}

// Writes one track with what belongs to it. nTrack counts from 0 and goes into the lookup and the
// filters as it is; the Number attribute shows it plus 1. The link table is passed through to the
// clips, which enter themselves in it.
void CProjectInfo::WriteTrack(CGenLog& log, DWORD dwCategory, int nTrack, CLinkTable& links)
{
    CTrack* pTrack = m_seq.GetTrack(nTrack);
    CTrackProps& props = pTrack->GetProps();
    const int nPort = props.GetPort();
    // The sign of the port tells the kinds of track apart: negative is audio.
    const int nMediaType = nPort < 0 ? 2 : 1;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    const int nEnd = pTrack->GetEndTime(TRUE).GetRoundedTicks();
    const int nEvents = pTrack->GetEventCount();

    Blank(log, dwCategory);
    // The start tag runs over three Line calls, and its closing bracket comes at the end of the
    // third, after Patch. An attribute added later has to go before that bracket.
    Line(log, dwCategory, "\t\t",
         Format("<TRACK Number=\"%d\" MediaType=\"%s\" Name=\"%s\" Port=\"(%d)%s\" Chan=\"%d\"", nTrack + 1,
                MediaTypeText(nMediaType), Xml(pTrack->GetName()).c_str(), nPort,
                Xml(PortText(m_seq, nPort, props.GetChannel())).c_str(), props.GetChannel()));
    Line(log, dwCategory, "\t\t\t\t",
         Format("Vol=\"%d\" Pan=\"%d\" Mute=\"%d\" Solo=\"%d\" Archive=\"%d\"", ScaledLevel(props.GetVolume(), 0.5),
                ScaledLevel(props.GetPan(), 0.501), props.GetFlags(), props.IsSolo(), props.IsArchived()));
    Line(log, dwCategory, "\t\t\t\t",
         Format("TimePlus=\"%d\" KeyPlus=\"%d\" VelocityTrim=\"%d\" Bank=\"%d\" Patch=\"%d\">", props.GetTimeOffset(),
                props.GetKeyOffset(), props.GetVelocityOffset(), props.GetBank(), props.GetPatch()));
    Line(log, dwCategory, "\t\t\t",
         Format("<DURATION MBT=\"%s\" Ticks=\"%ld\" NumEvents=\"%d\" NumStreams=\"%d\" />", Mbt(m_seq, nEnd).c_str(),
                static_cast<long>(nEnd), nEvents, streams.GetCount()));

    if (m_pAudDoc) {
        IFxInsert* pInsert = nullptr;
        IFxChain* pChain = nullptr;
        // The insert comes with a reference, which the holder below releases; the chain is used
        // without one of its own and so must not be used beyond this block.
        if (props.GetMidiFxInsert(&pInsert, &pChain, FALSE, &m_seq)) {
            CHeld<IFxInsert> pHeld(pInsert);
            if (pChain && pChain->GetCount() > 0)
                WriteEffects(log, dwCategory, kTrackKind, nTrack, pChain, "TrackInsert", "\t\t\t");
        }
    }

    // Null for a MIDI track, so the whole part on sends is skipped there.
    if (CAudTrack* pAudTrack = nPort < 0 ? pTrack->GetAudTrack() : nullptr) {
        // Collected first, because the Count attribute stands in front of the elements it counts
        // and a track without sends gets no AUX-SENDS element.
        std::vector<int> sends;
        for (int i = 0; i < CAudChannels::GetAuxBusCount(); ++i) {
            if (pAudTrack->GetUseAuxBus(i))
                sends.push_back(i);
        }
        if (!sends.empty()) {
            Blank(log, dwCategory);
            Line(log, dwCategory, "\t\t\t",
                 Format("<AUX-SENDS MediaType=\"Audio\" Count=\"%d\">", static_cast<int>(sends.size())));
            for (const int nSend : sends) {
                // A send whose loop cannot be had is still listed, with an empty name, so the
                // elements agree with Count.
                IFxLoop* pLoop = m_pAudDoc ? m_pAudDoc->GetFxLoop(nSend) : nullptr;
                const CString strName = pLoop ? pLoop->GetName() : CString();
                Line(log, dwCategory, "\t\t\t\t",
                     Format("<AUX-SEND Bus=\"%d\" Name=\"%s\" PrePostSwitch=\"%s\" />", nSend + 1, Xml(strName).c_str(),
                            props.IsPostFaderSend(nSend) ? "PostFader" : "PreFader"));
            }
            Line(log, dwCategory, "\t\t\t", "</AUX-SENDS>");
            Blank(log, dwCategory);
        }
    }

    if (streams.GetCount() > 0 && nEvents > 0) {
        Line(log, dwCategory, "\t\t\t", "<!-- TrackView Clips -->");
        Line(log, dwCategory, "\t\t\t", Format("<CLIPS Count=\"%d\">", streams.GetCount()));
        for (int i = 0; i < streams.GetCount(); ++i) {
            // Clips without events are left out, but the index passed on is the position in the
            // track's array. With event counts of 5, 0 and 3 the clips written are numbered 1 and
            // 3.
            if (streams.GetAt(i)->GetEventCount() > 0)
                WriteClip(log, dwCategory, streams.GetAt(i), i, links);
        }
        Line(log, dwCategory, "\t\t\t", "</CLIPS>");
    }

    // Kind and number pick out the track. The other fields stay at their defaults, and WriteGroups
    // fills open ones in from the parameters it finds.
    CParamGroupFilter trackFilter;
    trackFilter.containerKind = kTrackKind;
    trackFilter.nContainer = nTrack;
    WriteParamConnectionGroups(log, dwCategory, "\t\t\t", trackFilter);
    Line(log, dwCategory, "\t\t", "</TRACK>");
}

void CProjectInfo::WriteClip(CGenLog& log, DWORD dwCategory, CStream* pStream, int nIndex, CLinkTable& links)
{
    const int nLinked = pStream->CountLinkedStreamsInSeq();
    // A clip takes an id whether it is linked or not, so lone clips use up numbers and the UIDs of
    // the clip sets can have gaps. For a linked clip, emplace below leaves an existing entry
    // alone, so later members do not replace the first.
    const unsigned nLinkId = links.IdOf(pStream);
    if (nLinked != 0)
        links.linked.emplace(nLinkId, pStream);
    Line(log, dwCategory, "\t\t\t\t",
         Format("<CLIP Number=\"%d\" Name=\"%s\" EventCount=\"%d\" AudEventCount=\"%d\" LinkedClipsCount=\"%d\" UID=\"0x%x\">",
                nIndex + 1, Xml(pStream->GetName()).c_str(), pStream->GetEventCount(), pStream->GetAudioEventCount(),
                nLinked, nLinkId));
    WriteClipTimes(log, dwCategory, pStream, "\t\t\t\t\t");
    if (pStream->GetAudioEventCount() > 0)
        WriteAudioEvents(log, dwCategory, pStream);
    // Clips are found by their GUID, where tracks and buses are found by number. Streams of the
    // excluded kind write no groups.
    if (pStream->GetKind() != CStream::kClassShape) {
        CParamGroupFilter clipFilter;
        clipFilter.containerKind = kClipKind;
        clipFilter.containerGuid = pStream->GetClipGuid();
        WriteParamConnectionGroups(log, dwCategory, "\t\t\t", clipFilter);
    }
    Line(log, dwCategory, "\t\t\t\t", "</CLIP>");
}

// Serves both the clips under the tracks and the members of the clip sets; the prefix sets the
// indentation for each place.
void CProjectInfo::WriteClipTimes(CGenLog& log, DWORD dwCategory, CStream* pStream, const char* pszPrefix)
{
    // An out value for the call below, prepared in the stream's own time base. Rounding to ticks
    // comes last, when the end is written.
    CXTime end(pStream->GetTimeBase(), 0);
    pStream->GetEventsEndTime(end, FALSE);
    const int nStart = pStream->GetStart().GetRoundedTicks();
    const int nEnd = end.GetRoundedTicks();
    Line(log, dwCategory, pszPrefix,
         Format("<START-TIME MBT=\"%s\" Ticks=\"%ld\" />", Mbt(m_seq, nStart).c_str(), static_cast<long>(nStart)));
    Line(log, dwCategory, pszPrefix,
         Format("<END-TIME MBT=\"%s\" Ticks=\"%ld\" />", Mbt(m_seq, nEnd).c_str(), static_cast<long>(nEnd)));
}

void CProjectInfo::WriteAudioEvents(CGenLog& log, DWORD dwCategory, CStream* pStream)
{
    Line(log, dwCategory, "\t\t\t\t\t", "<!-- Audio Events -->");
    // Being linked is a property of the clip, so the answer holds for all its events and is
    // fetched once.
    const char* pszLinked = pStream->CountLinkedStreamsInSeq() != 0 ? "Yes" : "No";
    // Events that are not audio are passed over but still counted, so Number is the position in
    // the clip: with a MIDI event at index 0 and an audio event at index 1, the first EVENT
    // element has Number 2.
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CXTime time(pStream->GetTimeBase(), 0);
        CEvent* pEvent = pStream->GetEventAbsTime(i, time);
        CAudEvent* pAudEvent = pEvent ? pEvent->GetAudEvent() : nullptr;
        if (!pAudEvent)
            continue;
        LONG nSample = 0;
        pStream->GetEventTickSpan(i, &nSample, nullptr);
        const int nTicks = time.GetRoundedTicks();
        Line(log, dwCategory, "\t\t\t\t\t",
             Format("<EVENT Number=\"%d\" Type=\"Audio\" Name=\"%s\" Vol=\"%d\" NumChannels=\"%d\" NumRegions=\"%d\" IsLinked=\"%s\" >",
                    i + 1, Xml(pAudEvent->GetName()).c_str(), kAudioEventVolume, pAudEvent->GetInterleave(),
                    pAudEvent->GetRegionCount(), pszLinked));
        Line(log, dwCategory, "\t\t\t\t\t\t",
             Format("<START-TIME MBT=\"%s\" Ticks=\"%ld\" Samples=\"%ld\"/>", Mbt(m_seq, nTicks).c_str(),
                    static_cast<long>(nTicks), static_cast<long>(nSample)));
        Line(log, dwCategory, "\t\t\t\t\t\t",
             Format("<DURATION Samples=\"%ld\" />", static_cast<long>(pAudEvent->GetDuration())));
        // The engine keeps no creation or modification time with its events.
        Line(log, dwCategory, "\t\t\t\t\t\t", "<EDIT-STATS TimeCreated=\"\" TimeModified=\"\" />");
        // An event without regions still shows NumRegions 0 in its tag, but gets no REGIONS
        // element.
        if (pAudEvent->GetRegionCount() > 0) {
            Line(log, dwCategory, "\t\t\t\t\t\t", Format("<REGIONS Count=\"%d\">", pAudEvent->GetRegionCount()));
            for (int r = 0; r < pAudEvent->GetRegionCount(); ++r) {
                const CAudRegion& region = pAudEvent->GetRegion(r);
                // The position appears twice, from 1 as Number and from 0 as RgnListPos. FileRef
                // is empty when no file is known for the region's source.
                Line(log, dwCategory, "\t\t\t\t\t\t\t",
                     Format("<REGION Number=\"%d\" RgnListPos=\"%ld\" Length=\"%ld\" FileOffset=\"%d\" FileRef=\"%s\" />",
                            r + 1, static_cast<long>(r), static_cast<long>(region.nLength),
                            static_cast<int>(region.nSourceStart), Xml(RegionFileName(region)).c_str()));
            }
            Line(log, dwCategory, "\t\t\t\t\t\t", "</REGIONS>");
        }
        Line(log, dwCategory, "\t\t\t\t\t", "</EVENT>");
    }
}

// Writes one CLIPSET for each linked buffer that the tracks entered in the table, so it must run
// after all of them. The map is ordered by id, which puts the sets in the order their first clips
// were written.
void CProjectInfo::WriteLinkedClips(CGenLog& log, DWORD dwCategory, CLinkTable& links)
{
    if (links.linked.empty())
        return;
    Line(log, dwCategory, "\t", Format("<LINKED-CLIPS NumClipSets=\"%d\">", static_cast<int>(links.linked.size())));
    // Number merely counts the sets. The UID is the id that the CLIP elements under the tracks
    // carry, and it is what ties the two places together.
    int nSet = 0;
    for (const auto& [nLinkId, pFirst] : links.linked) {
        // The members come from the buffer's own list of sharers, not from this song's tracks, so
        // a set can hold streams that do not appear under TRACKS.
        const std::vector<CStream*> members = SharersInTrackOrder(m_seq, pFirst);
        Line(log, dwCategory, "\t\t",
             Format("<CLIPSET Number=\"%d\" Count=\"%d\" UID=\"0x%x\">", ++nSet, static_cast<int>(members.size()),
                    nLinkId));
        for (int i = 0; i < static_cast<int>(members.size()); ++i) {
            CStream* pMember = members[static_cast<size_t>(i)];
            // Can be null; ParentTrack then reads -1.
            CTrack* pTrack = pMember->GetTrack();
            Line(log, dwCategory, "\t\t\t",
                 Format("<CLIP Number=\"%d\" Name=\"%s\" ParentTrack=\"%d\" EventCount=\"%d\" AudEventCount=\"%d\" "
                        "LinkedClipsCount=\"%d\" UID=\"0x%x\">",
                        i + 1, Xml(pMember->GetName()).c_str(), pTrack ? pTrack->GetNumber() : -1,
                        pMember->GetEventCount(), pMember->GetAudioEventCount(), pMember->CountLinkedStreamsInSeq(),
                        nLinkId));
            WriteClipTimes(log, dwCategory, pMember, "\t\t\t\t");
            Line(log, dwCategory, "\t\t\t", "</CLIP>");
        }
        Line(log, dwCategory, "\t\t", "</CLIPSET>");
    }
    Line(log, dwCategory, "\t", "</LINKED-CLIPS>");
}

void CProjectInfo::WriteBuses(CGenLog& log, DWORD dwCategory)
{
    const int nAuxCount = CAudChannels::GetAuxBusCount();
    Line(log, dwCategory, "\t", Format("<BUSSES BusType=\"Aux\" MediaType=\"Audio\" Count=\"%d\">", nAuxCount));
    // The null test comes first in the condition, so without an audio document the loop does not
    // start and GetFxLoopCount is not called. The last test keeps the index valid when the
    // document has fewer loops than there are aux buses. A null loop is skipped, and the buses
    // after it keep their numbers.
    for (int i = 0; m_pAudDoc && i < nAuxCount && i < m_pAudDoc->GetFxLoopCount(); ++i) {
        IFxLoop* pLoop = m_pAudDoc->GetFxLoop(i);
        if (!pLoop)
            continue;
        // The lookup takes the bus counted from 0, the text shows it counted from 1: a return to
        // bus 0 reads "1:" and the bus description.
        const int nReturn = pLoop->GetOutputBus();
        Line(log, dwCategory, "\t\t",
             Format("<BUS Number=\"%d\" Name=\"%s\" Return=\"%d:%s\" CapabilityFlags=\"%d\">", i + 1,
                    Xml(pLoop->GetName()).c_str(), nReturn + 1,
                    Xml(m_pAudDoc->GetVirtualBusDescription(nReturn)).c_str(), static_cast<int>(pLoop->GetFlags())));
        WriteBusContents(log, dwCategory, kAuxBusKind, i, pLoop->GetChain(), "Aux");
    }
    Line(log, dwCategory, "\t", "</BUSSES>");
    Blank(log, dwCategory);

    // Zero without an audio document, which is also what lets the loop below use the pointer
    // untested.
    const int nMainCount = m_pAudDoc ? m_pAudDoc->GetVirtualBusCount() : 0;
    Line(log, dwCategory, "\t", Format("<BUSSES BusType=\"Main\" MediaType=\"Audio\" Count=\"%d\">", nMainCount));
    for (int i = 0; i < nMainCount; ++i) {
        IFxMaster* pMaster = m_pAudDoc->GetFxMaster(i);
        if (!pMaster)
            continue;
        const int nDest = m_pAudDoc->GetVirtualBusHardwareDest(i);
        // The engine's main buses send after their fader only.
        Line(log, dwCategory, "\t\t",
             Format("<BUS Number=\"%d\" Name=\"%s\" PrePostSwitch=\"%s\" OutputPort=\"%d:%s\">", i + 1,
                    Xml(m_pAudDoc->GetVirtualBusDescription(i)).c_str(), "PostFader", nDest + 1,
                    Xml(CAudChannels::GetOutputDescription(nDest)).c_str()));
        WriteBusContents(log, dwCategory, kMainBusKind, i, pMaster->GetChain(), "Main");
    }
    Line(log, dwCategory, "\t", "</BUSSES>");
}

// Writes what stands inside a BUS element and also the end tag; WriteBuses has written the start
// tag. A path added to WriteBuses after that tag must still come through here, or the element
// stays open.
void CProjectInfo::WriteBusContents(CGenLog& log, DWORD dwCategory, REFGUID busKind, int nBus, IFxChain* pChain,
                                    const char* pszType)
{
    if (pChain && pChain->GetCount() > 0)
        WriteEffects(log, dwCategory, busKind, nBus, pChain, pszType, "\t\t\t");
    CParamGroupFilter busFilter;
    busFilter.containerKind = busKind;
    busFilter.nContainer = nBus;
    WriteParamConnectionGroups(log, dwCategory, "\t\t\t", busFilter);
    Line(log, dwCategory, "\t\t", "</BUS>");
}

// FALSE means there is no chain; an empty chain is a success that writes nothing. The calls in
// WriteTrack and WriteBusContents test for both beforehand and ignore the result.
BOOL CProjectInfo::WriteEffects(CGenLog& log, DWORD dwCategory, REFGUID ownerKind, int nOwner, IFxChain* pChain,
                                const char* pszType, const char* pszPrefix)
{
    if (!pChain)
        return FALSE;
    const int nCount = pChain->GetCount();
    if (nCount <= 0)
        return TRUE;
    const std::string strPrefix = pszPrefix ? pszPrefix : "";
    Line(log, dwCategory, strPrefix,
         Format("<EFFECTS Type=\"%s\" MediaType=\"Audio\" Count=\"%d\">", Xml(pszType).c_str(), nCount));
    for (int i = 0; i < nCount; ++i) {
        CFxInfo info;
        pChain->GetInfo(i, &info);
        // The XML line at the top names no encoding, which makes it UTF-8, so the ANSI effect name
        // is converted before it is escaped. The class GUID is written in registry form without a
        // lookup of its name.
        Line(log, dwCategory, strPrefix + "\t",
             Format("<EFFECT Number=\"%d\" Name=\"%s\" GUID=\"%s\">", i + 1, Xml(AnsiToUtf8(info.szName)).c_str(),
                    RegistryForm(info.clsid).c_str()));
        IUnknown* pEffect = nullptr;
        // The effect comes with a reference, released at the end of this block. If it cannot be
        // had or saves nothing, DATA is left out and the effect is still listed.
        if (pChain->GetUnknown(i, &pEffect) && pEffect) {
            CHeld<IUnknown> pHeld(pEffect);
            const std::vector<BYTE> state = SavedState(pEffect);
            if (!state.empty()) {
                Line(log, dwCategory, strPrefix + "\t\t", Format("<DATA Count=\"%d\">", static_cast<int>(state.size())));
                const std::string strHexPrefix = strPrefix + "\t\t\t";
                log.HexDump(dwCategory, state.data(), static_cast<int>(state.size()), kHexBytesPerLine,
                            strHexPrefix.c_str());
                Line(log, dwCategory, strPrefix + "\t\t", "</DATA>");
            }
        }
        // Looks for connections to parameters of this effect's class on this owner. The filter
        // holds the class and not the position in the chain, so two effects of one class on the
        // same owner get equal filters.
        CParamGroupFilter effectFilter;
        effectFilter.connectionType = kEffectConnectionType;
        effectFilter.containerKind = ownerKind;
        effectFilter.nContainer = nOwner;
        effectFilter.categoryId = kEffectCategory;
        effectFilter.categoryClassId = info.clsid;
        WriteParamConnectionGroups(log, dwCategory, "\t\t", effectFilter);
        Line(log, dwCategory, strPrefix + "\t", "</EFFECT>");
    }
    Line(log, dwCategory, strPrefix, "</EFFECTS>");
    return TRUE;
}

// Writes nothing and returns FALSE when no group matches, so an owner without connections gets no
// empty element.
BOOL CProjectInfo::WriteParamConnectionGroups(CGenLog& log, DWORD dwCategory, const char* pszPrefix,
                                              const CParamGroupFilter& filter)
{
    return WriteGroups(log, dwCategory, pszPrefix, filter, false);
}

// Uses a default filter instead of one set up for an owner, and writes the surrounding element
// even when no group is found.
BOOL CProjectInfo::WriteAllParamConnectionGroups(CGenLog& log, DWORD dwCategory, const char* pszPrefix)
{
    return WriteGroups(log, dwCategory, pszPrefix, CParamGroupFilter(), true);
}

// Works in two stages: it first collects the matching groups and completes their descriptions,
// then writes them. The split is needed because whether the opening tag is written depends on
// there being a group, unless bAlways is set. Without an audio document, an automation document or
// its locator, nothing is written, whatever bAlways says.
BOOL CProjectInfo::WriteGroups(CGenLog& log, DWORD dwCategory, const char* pszPrefix, const CParamGroupFilter& filter,
                               bool bAlways)
{
    IAutomationDoc* pRawDoc = nullptr;
    if (!m_pAudDoc || FAILED(m_pAudDoc->GetAutomationDocument(&pRawDoc)) || !pRawDoc)
        return FALSE;
    CHeld<IAutomationDoc> pDoc(pRawDoc);
    CHeld<IParamLocator> pLocator = Query<IParamLocator>(pDoc.get());
    if (!pLocator)
        return FALSE;

    // The groups are the parameters the filter's description finds, of which those with a
    // connection of the filter's type.
    struct CGroup
    {
        CParamGroupFilter description;
        std::vector<CHeld<IParamConnection>> connections;
        std::string strName;
    };
    std::vector<CGroup> groups;
    IEnumAutomationParams* pRawEnum = nullptr;
    int nFound = 0;
    // The search gets the container, category and parameter fields of the filter. The connection
    // type is not among the arguments, so it is compared further down, once a parameter's
    // connections are known.
    if (pLocator->FindParams(GUID_NULL, filter.containerKind, filter.nContainer, filter.containerGuid,
                             filter.categoryId, filter.categoryClassId, filter.paramType, filter.nParam, 0, &pRawEnum,
                             &nFound) == S_OK && pRawEnum) {
        CHeld<IEnumAutomationParams> pEnum(pRawEnum);
        for (;;) {
            IAutomationParam* pParam = nullptr;
            ULONG nFetched = 0;
            if (pEnum->Next(1, &pParam, &nFetched) != S_OK || nFetched != 1 || !pParam)
                break;
            CHeld<IAutomationParam> pHeld(pParam);
            CHeld<IAutomationParamLinks> pLinks = Query<IAutomationParamLinks>(pParam);
            // The description can be read only through the engine's own parameter class. A
            // parameter that is not of that class, has no description or offers no links is passed
            // over, and the search goes on.
            CAudAutomationParam* pOurs = CAudAutomationParam::From(pParam);
            CParamDescription own;
            if (!pLinks || !pOurs || !pOurs->GetDescription(&own))
                continue;
            CGroup group;
            group.connections = GroupConnections(pLinks.get());
            if (group.connections.empty())
                continue;
            // A group stands for the connection type of its first connection.
            GUID type = GUID_NULL;
            group.connections.front()->GetKind(&type);
            if (filter.connectionType != GUID_NULL && filter.connectionType != type)
                continue;
            // Starts from the filter and fills its open fields from the parameter, so that the
            // element names one definite parameter. With a track filter for track 2, the kind and
            // the number 2 stay as given, while the category, class and parameter fields come from
            // the parameter.
            group.description = filter;
            CParamGroupFilter& d = group.description;
            if (d.connectionType == GUID_NULL)
                d.connectionType = type;
            if (d.containerKind == GUID_NULL)
                d.containerKind = own.type;
            if (d.nContainer == CParamGroupFilter::kAnyContainer)
                d.nContainer = own.nIndex;
            if (d.containerGuid == GUID_NULL)
                d.containerGuid = own.instance;
            if (d.categoryId == GUID_NULL)
                d.categoryId = own.category;
            if (d.categoryClassId == GUID_NULL)
                d.categoryClassId = own.classId;
            if (d.paramType == GUID_NULL)
                d.paramType = own.paramId;
            if (d.nParam == CParamGroupFilter::kAnyParam)
                d.nParam = own.nNumber;
            LPWSTR pszLabel = nullptr;
            if (SUCCEEDED(group.connections.front()->GetLabel(&pszLabel)) && pszLabel)
                group.strName = TakeWide(pszLabel);
            // Moved, since the holders inside cannot be copied. The parameter is released when
            // this turn of the loop ends; the connections stay valid through their own references.
            groups.push_back(std::move(group));
        }
    }
    if (groups.empty() && !bAlways)
        return FALSE;

    const std::string strPrefix = pszPrefix ? pszPrefix : "";
    const std::string strGroupPrefix = strPrefix + "\t";
    Line(log, dwCategory, strPrefix, "<PARAM-CONNECTION-GROUPS>");
    for (CGroup& group : groups) {
        const CParamGroupFilter& d = group.description;
        // The c_str() pointers belong to temporary strings that live until the end of this whole
        // statement. Storing such a pointer in a variable beforehand would leave it dangling.
        Line(log, dwCategory, strGroupPrefix,
             Format("<PARAM-CONNECTION-GROUP Name=\"%s\" ContainerID=\"%s\" ContainerNum=\"%d\" ContainerGUID=\"%s\" ",
                    Xml(group.strName).c_str(), Xml(DescribeGuid(d.containerKind)).c_str(), d.nContainer,
                    RegistryForm(d.containerGuid).c_str()) +
                 Format("ConnectionType=\"%s\" CategoryID=\"%s\" CategoryCLSID=\"%s\" ",
                        Xml(DescribeGuid(d.connectionType)).c_str(), Xml(DescribeGuid(d.categoryId)).c_str(),
                        RegistryForm(d.categoryClassId).c_str()) +
                 Format("ParamType=\"%s\" ParamNum=\"%d\" NumConnections=\"%d\">", Xml(DescribeGuid(d.paramType)).c_str(),
                        d.nParam, static_cast<int>(group.connections.size())));
        for (CHeld<IParamConnection>& pConnection : group.connections) {
            // The getters' results are not tested. The variables are preset, so a getter that
            // fails without setting its output leaves an empty text, GUID_NULL or 0.0 to be
            // written, and the connection still appears and agrees with NumConnections.
            LPWSTR pszName = nullptr;
            LPWSTR pszLabel = nullptr;
            pConnection->GetName(&pszName);
            pConnection->GetLabel(&pszLabel);
            const std::string strName = TakeWide(pszName);
            const std::string strLabel = TakeWide(pszLabel);
            GUID kind = GUID_NULL;
            GUID category = GUID_NULL;
            GUID classId = GUID_NULL;
            pConnection->GetKind(&kind);
            pConnection->GetClass(&category, &classId);
            double dNeutral = 0.0;
            double dCurrent = 0.0;
            pConnection->GetValue(&dNeutral);
            pConnection->GetCurrentValue(&dCurrent);
            // The connection's name goes out as ConnectionName and its label as ParamName; the
            // label of the first connection is also the Name of the group.
            Line(log, dwCategory, strGroupPrefix + "\t",
                 Format("<PARAM-CONNECTION ConnectionName=\"%s\" ParamName=\"%s\" ConnectionType=\"%s\" CategoryID=\"%s\" "
                        "CategoryCLSID=\"%s\" Neutral=\"%.3lf\" Current=\"%.3lf\" />",
                        Xml(strName).c_str(), Xml(strLabel).c_str(), Xml(DescribeGuid(kind)).c_str(),
                        Xml(DescribeGuid(category)).c_str(), Xml(DescribeGuid(classId)).c_str(), dNeutral, dCurrent));
        }
        Line(log, dwCategory, strGroupPrefix + "\t", "</PARAM-CONNECTION-GROUP>");
    }
    Line(log, dwCategory, strPrefix, "</PARAM-CONNECTION-GROUPS>");
    return TRUE;
}
