// The project description as the support department reads it: a small song built as the
// program builds songs, written through the log into memory, compared with the text the
// description's layout gives, and read by an XML parser of its own (xmllint).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigFolder.h"
#include "SeqPtr.h"
#include "TestEffects.h"
#include "foundation/GenLog.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "engine/PlxMidiEffect.h"
#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Profile.h"
#include "platform/testing/SourceFolder.h"
#include "plugins/SongSubsystems.h"
#include "settings/ProjectInfo.h"

namespace {

// Wednesday 2026-12-16 10:20:30 UTC.
constexpr std::time_t kCreated = 1797416430;

// Writes the description into a memory file and returns its bytes. The level given to Write is the
// one the log's filter was set to, and the position is moved back to the start before reading.
std::string Describe(CProjectInfo& info)
{
    CMemFile file(1024);
    CGenLog log(&file, 1);
    log.AddFilter(CGenLog::kAlways);
    EXPECT_EQ(TRUE, info.Write(log, CGenLog::kAlways));
    const auto nLength = static_cast<size_t>(file.GetLength());
    std::string text(nLength, '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(nLength));
    return text;
}

// Splits at CR LF and drops the separators. nStart ends just past the last CR LF, so it equals the
// text's size only if nothing follows: "a\r\nb\r\n" ends at 6 of 6, but "a\r\nb" stops at 3 of 4
// and fails the check.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = text.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2)
        lines.push_back(text.substr(nStart, nEnd - nStart));
    EXPECT_EQ(text.size(), nStart) << "every line ends with CR LF";
    return lines;
}

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// that.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns what the command prints and fails the test on a non-zero exit status. That status is how
// xmllint reports a malformed document or an XPath without a result.
std::string Shell(const std::string& strCommand)
{
    std::string out;
    if (FILE* pPipe = popen(strCommand.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pPipe))
            out += buffer;
        EXPECT_EQ(0, pclose(pPipe)) << strCommand;
    }
    return out;
}

// Key and duration are fixed; the tests vary only the time.
CEvent Note(int nTick)
{
    CEvent event;
    event.SetKind(CEvent::Note, nTick);
    event.SetKey(60);
    event.SetDuration(10);
    return event;
}

// A MIDI effect that keeps a state and passes events through.
class CMidiStateEffect final : public CStateEffectOf<IPlxEventFilter>
{
public:
    // The same ID the fixture registers this class under, so a saved or described effect leads
    // back to its own factory.
    HRESULT GetClassID(CLSID* pClassID) override
    {
        *pClassID = kMidiNew;
        return S_OK;
    }
    // From here on each call succeeds without touching its queues. The tests only describe songs
    // and never start playback.
    HRESULT Connect(IUnknown*) override { return S_OK; }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT OnStart(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnLoop(LONG, LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnStop(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnEvents(LONG, LONG, IPlxEventQueue*, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnInput(IPlxDataQueue*, IPlxDataQueue*) override { return S_OK; }
};

// Gives each test a fresh song in a fixed environment: UTC, known bus counts and two effect
// classes registered with COM. The constructor's order matters, since the song is made last, and
// the destructor undoes it with the song first.
class ProjectInfo : public testing::Test
{
protected:
    ProjectInfo()
    {
        // The times the description shows are local: the golden text is written in UTC.
        setenv("TZ", "UTC", 1);
        // The C library takes up a changed TZ for certain only after tzset.
        tzset();
        InstallSongSubsystems();
        WritePrivateProfileString("Aud", "AuxBusCount", "2", "AUD.INI");
        WritePrivateProfileString("Aud", "VirtualBusCount", "1", "AUD.INI");
        // Picks up the counts written above; it has to run before the song is created. The tests
        // look for the 2 aux busses.
        AudReloadBusCounts();
        Register(kEcho, new CClassFactory<CStateEffect>());
        Register(kMidiNew, new CClassFactory<CMidiStateEffect>());
        // Made after the configuration, whose bus counts a new song takes.
        m_pSeq.reset(CSeq::Create());
    }
    ~ProjectInfo() override
    {
        // The song goes first, while the classes of the effects it holds are still registered.
        // Left to the member's own destructor, it would go only after they were revoked.
        m_pSeq.reset();
        for (DWORD dwCookie : m_cookies)
            CoRevokeClassObject(dwCookie);
        unsetenv("TZ");
        tzset();
    }

    // A MIDI track named with Cyrillic, an ampersand and a quote, whose clip is linked into a
    // third track and which has a MIDI effect; an audio track whose clip's event has two
    // regions and whose insert holds an effect with a 300-byte state.
    void MakeSmallSong()
    {
        // The golden file and the XPath counts describe exactly this song, so a change here has to
        // be carried into both.
        CTrack* pMidi = CTrack::Create(m_pSeq.get(), 0, 0);
        pMidi->SetName("Бас & \"Q\"");
        pMidi->GetProps().SetVolume(0.5);
        CStream* pClip = CStream::Create(pMidi, 0, TRUE);
        ASSERT_TRUE(pClip->InsertEventAt(0, Note(0)));
        ASSERT_TRUE(pClip->InsertEventAt(1, Note(480)));
        IFxInsert* pMidiInsert = nullptr;
        IFxChain* pMidiChain = nullptr;
        ASSERT_TRUE(m_pSeq->FindMidiFxInsert(0, &pMidiInsert, &pMidiChain, TRUE));
        // Only the chain is used from here on, so the reference to the insert is given back at
        // once.
        pMidiInsert->Release();
        Add(pMidiChain, Info(kMidiNew, "Транспонер"));

        CTrack* pAudio = CTrack::Create(m_pSeq.get(), 1, -1);
        CStream* pAudioClip = CStream::Create(pAudio, 0, TRUE);
        CAudEvent* pTake = CAudEvent::Create();
        pTake->SetName("take");
        pTake->AddRegion({1, 0, 1000, 1});
        pTake->AddRegion({1, 5000, 2000, 1});
        CEvent audio;
        audio.InitAudio(pTake);
        // From here the song reaches the take only through the audio event, whose two regions the
        // XPath test counts.
        CAudEvent::Destroy(pTake);
        ASSERT_TRUE(pAudioClip->InsertEvent(0, audio));
        std::string state(300, '\0');
        // The bytes run from 00 to FF and start again at 00, so the last one, index 299, is 299 -
        // 256 = 43, or 2B. The first byte is 0, which makes the text passed to Add below an empty
        // one.
        for (size_t i = 0; i < state.size(); ++i)
            state[i] = static_cast<char>(i);
        Add(m_pSeq->GetAudDocument()->GetFxInsert(1, TRUE)->GetChain(), Info(kEcho, "Echo"), state.c_str());
        // Add takes the state as a C text: give the effect its whole 300 bytes.
        IUnknown* pEffect = nullptr;
        m_pSeq->GetAudDocument()->GetFxInsert(1, TRUE)->GetChain()->GetUnknown(0, &pEffect);
        // Nothing checks this cast at run time. It holds only while the chain's first effect is a
        // CStateEffect whose IUnknown is the one under its IPersistStream base, so another effect
        // must not be added before it.
        static_cast<CStateEffect*>(static_cast<IPersistStream*>(pEffect))->m_state = state;
        pEffect->Release();

        CTrack* pCopies = CTrack::Create(m_pSeq.get(), 2, 0);
        // A linked duplicate shares the events of the MIDI clip, so the two form the song's one
        // clip set.
        ASSERT_NE(nullptr, pClip->Duplicate(pCopies, CStream::kDupLinked, nullptr));
    }

    // Makes a new CProjectInfo on each call, so the text shows the song as it is now. The fixed
    // creation time keeps it comparable with the golden file.
    std::string DescribeSong(const char* pszPath = "/songs/Song.wrk", const char* pszTitle = "Song.wrk")
    {
        CProjectInfo info(*m_pSeq, pszPath, pszTitle);
        info.SetCreationTime(kCreated);
        return Describe(info);
    }

    // COM keeps its own reference to the factory, so the one from new is released here. The cookie
    // is kept because only it can revoke the registration.
    void Register(const GUID& id, IClassFactory* pFactory)
    {
        DWORD dwCookie = 0;
        EXPECT_EQ(S_OK, CoRegisterClassObject(id, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie));
        pFactory->Release();
        m_cookies.push_back(dwCookie);
    }

    std::vector<DWORD> m_cookies;
    // Reset by hand in the destructor, before the classes are revoked.
    SeqPtr m_pSeq;
};

TEST_F(ProjectInfo, SmallSongGivesTheLayoutsText)
{
    MakeSmallSong();
    const std::string text = DescribeSong();
    const std::string golden = ReadFile(SourcePath("src/settings/tests/data/small-song-description.xml"));
    // With an empty golden text the loop below would compare nothing, and only the line counts
    // would tell.
    ASSERT_FALSE(golden.empty());
    const std::vector<std::string> lines = Lines(text);
    const std::vector<std::string> wanted = Lines(golden);
    // Stops at the first differing line and names it, since one added or lost line would shift all
    // that follow. The count check afterwards catches a text that merely ends early or runs on.
    for (size_t i = 0; i < std::min(lines.size(), wanted.size()); ++i)
        ASSERT_EQ(wanted[i], lines[i]) << "line " << i + 1;
    EXPECT_EQ(wanted.size(), lines.size());
}

// An independent parser reads it as well-formed XML 1.0, and its counts are the song's.
TEST_F(ProjectInfo, XmlParserAcceptsItAndCountsTheSong)
{
    MakeSmallSong();
    const std::string strPath = ConfigPath("description.xml");
    std::ofstream(strPath, std::ios::binary) << DescribeSong();
    Shell("xmllint --noout '" + strPath + "'");
    struct CCount { const char* szXPath; const char* szCount; };
    // The expressions use double quotes because the command puts each one in single quotes for the
    // shell. The 3 clips are the MIDI clip, the audio clip and the linked copy. Numbers count from
    // 1, so track 2 is the audio track, and the parser returns the name with its escapes resolved.
    const CCount kCounts[] = {
        {"count(/ZENTRICK-PROJECT/TRACKS/TRACK)", "3"},
        {"count(//TRACK/CLIPS/CLIP)", "3"},
        {"count(//EVENT[@Type=\"Audio\"])", "1"},
        {"count(//EVENT/REGIONS/REGION)", "2"},
        {"count(//TRACK/EFFECTS/EFFECT)", "2"},
        {"count(//LINKED-CLIPS/CLIPSET/CLIP)", "2"},
        {"count(//BUSSES[@BusType=\"Aux\"]/BUS)", "2"},
        {"count(//BUSSES[@BusType=\"Main\"]/BUS)", "1"},
        {"string(//TRACK[@Number=\"1\"]/@Name)", "Бас & \"Q\""},
        {"string(//TRACK[@Number=\"2\"]/EFFECTS/EFFECT/DATA/@Count)", "300"},
        {"string(//LINKED-CLIPS/CLIPSET/@Count)", "2"},
    };
    for (const CCount& c : kCounts) {
        SCOPED_TRACE(c.szXPath);
        std::string strValue = Shell(std::string("xmllint --xpath '") + c.szXPath + "' '" + strPath + "'");
        // xmllint may end its value with a newline, which is not part of the value.
        if (strValue.ends_with('\n'))
            strValue.pop_back();
        EXPECT_EQ(c.szCount, strValue);
    }
}

TEST_F(ProjectInfo, AStateOf300BytesGives19HexLines)
{
    MakeSmallSong();
    const std::vector<std::string> lines = Lines(DescribeSong());
    const auto data = std::find(lines.begin(), lines.end(), "\t\t\t\t\t<DATA Count=\"300\">");
    ASSERT_NE(lines.end(), data);
    const auto end = std::find(data, lines.end(), "\t\t\t\t\t</DATA>");
    // 300 bytes at 16 a line make 18 full lines and one of 12. The last line starts at byte 288,
    // whose low byte is 20, and ends at 2B. Stopping here on a wrong count keeps the two reads
    // below inside the block.
    ASSERT_EQ(19, end - data - 1);
    EXPECT_EQ("\t\t\t\t\t\t00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", *(data + 1));
    EXPECT_EQ("\t\t\t\t\t\t20 21 22 23 24 25 26 27 28 29 2A 2B ", *(end - 1));
}

// A stream of another song that shares the events is a member of the clip set, but not one of
// the linked clips the song's own clips count.
TEST_F(ProjectInfo, ForeignSharerCountsInTheClipSetOnly)
{
    MakeSmallSong();
    SeqPtr pOther(CSeq::Create());
    CTrack* pForeign = CTrack::Create(pOther.get(), 5, 0);
    ASSERT_NE(nullptr, m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0)->Duplicate(pForeign, CStream::kDupLinked, nullptr));
    const std::vector<std::string> lines = Lines(DescribeSong());
    const auto has = [&lines](const std::string& strLine) {
        return std::find(lines.begin(), lines.end(), strLine) != lines.end();
    };
    // The set's 3 members are the clip, its copy on the third track and the foreign clip.
    EXPECT_TRUE(has("\t\t<CLIPSET Number=\"1\" Count=\"3\" UID=\"0x1\">"));
    EXPECT_TRUE(has("\t\t\t<CLIP Number=\"3\" Name=\"\" ParentTrack=\"5\" EventCount=\"2\" AudEventCount=\"0\" "
                    "LinkedClipsCount=\"0\" UID=\"0x1\">"));
    // The clip's own count is 1, the copy on the third track: neither the clip itself nor the
    // foreign one is counted.
    EXPECT_TRUE(has("\t\t\t\t<CLIP Number=\"1\" Name=\"\" EventCount=\"2\" AudEventCount=\"0\" LinkedClipsCount=\"1\" "
                    "UID=\"0x1\">"));
}

TEST_F(ProjectInfo, LevelsRoundAsTheReportShowsThem)
{
    struct CCase { const char* szName; double dVolume; double dPan; const char* szLine; };
    // Levels are shown on a scale of 0 to 127. A half gives 63.5, shown as 64 for both. At 63.4995
    // the volume shows 63 but the pan 64, so the two are not rounded alike and must not share one
    // conversion.
    const CCase kCases[] = {
        {"half", 0.5, 0.5, "\t\t\t\tVol=\"64\" Pan=\"64\" Mute=\"0\" Solo=\"0\" Archive=\"0\""},
        {"a hair below the half", 63.4995 / 127, 63.4995 / 127, "\t\t\t\tVol=\"63\" Pan=\"64\" Mute=\"0\" Solo=\"0\" Archive=\"0\""},
        {"ends", 1.0, 0.0, "\t\t\t\tVol=\"127\" Pan=\"0\" Mute=\"0\" Solo=\"0\" Archive=\"0\""},
    };
    CTrack* pTrack = CTrack::Create(m_pSeq.get(), 0, 0);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        pTrack->GetProps().SetVolume(c.dVolume);
        pTrack->GetProps().SetPan(c.dPan);
        const std::vector<std::string> lines = Lines(DescribeSong());
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.szLine));
    }
}

TEST_F(ProjectInfo, SongWithoutTracksGivesEmptyListsAndNoLinkedClips)
{
    const std::string text = DescribeSong("", "Untitled");
    EXPECT_NE(std::string::npos, text.find("\t<NAME>Untitled</NAME>\r\n"));
    // An empty track list still writes its opening and closing tags, whereas the linked clips'
    // element is left out altogether.
    EXPECT_NE(std::string::npos, text.find("\r\n\t<TRACKS Count=\"0\">\r\n\t</TRACKS>\r\n\r\n"));
    EXPECT_EQ(std::string::npos, text.find("LINKED-CLIPS"));
    EXPECT_NE(std::string::npos, text.find("<BUSSES BusType=\"Aux\" MediaType=\"Audio\" Count=\"2\">"));
    EXPECT_NE(std::string::npos, text.find("<BUSSES BusType=\"Main\" MediaType=\"Audio\" Count=\"1\">"));
    EXPECT_NE(std::string::npos, text.find("\t<PARAM-CONNECTION-GROUPS>\r\n"));
    EXPECT_TRUE(text.ends_with("</ZENTRICK-PROJECT>\r\n"));
}

// A clip without events is skipped, and the next keeps its index plus 1 as its number; a track
// whose clips hold no events writes no clip list.
TEST_F(ProjectInfo, ClipsWithoutEventsAreSkippedButKeepTheNumbering)
{
    CTrack* pTrack = CTrack::Create(m_pSeq.get(), 0, 0);
    // This clip stays empty: it is not written, yet it uses up number 1, so the full clip after it
    // is number 2.
    CStream::Create(pTrack, 0, TRUE);
    CStream* pFull = CStream::Create(pTrack, 0, TRUE);
    ASSERT_TRUE(pFull->InsertEventAt(0, Note(0)));
    CTrack* pEmpty = CTrack::Create(m_pSeq.get(), 1, 0);
    CStream::Create(pEmpty, 0, TRUE);
    const std::string text = DescribeSong();
    EXPECT_EQ(std::string::npos, text.find("<CLIP Number=\"1\""));
    EXPECT_NE(std::string::npos, text.find("<CLIP Number=\"2\" Name=\"\" EventCount=\"1\""));
    // The first and last find agree when there is one list or none; the check above rules out
    // none.
    EXPECT_EQ(text.find("<CLIPS "), text.rfind("<CLIPS ")) << "one clip list only";
}

TEST_F(ProjectInfo, TextsAreEscapedAndForbiddenCharactersReplaced)
{
    struct CCase { const char* szName; const char* szWritten; };
    // Markup characters become entities. The bell, which XML 1.0 does not allow, becomes a
    // question mark, while the tab is allowed and stays, as do letters beyond ASCII.
    const CCase kCases[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
        {"bell\x07" "tab\t", "bell?tab\t"},
        {"Песня", "Песня"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szWritten);
        m_pSeq->SetInfoText(CSeq::Author, c.szName);
        EXPECT_NE(std::string::npos, DescribeSong().find(std::string("\t<AUTHOR>") + c.szWritten + "</AUTHOR>\r\n"));
    }
}

// A suite name of its own, because googletest does not let a plain TEST share a suite with the
// TEST_F tests of a fixture.
TEST(ProjectInfoPath, AProjectNeverSavedIsNamedByItsTitle)
{
    SeqPtr pSeq(CSeq::Create());
    CString strPath;
    CProjectInfo(*pSeq, "", "Untitled").GetDocumentPath(strPath);
    EXPECT_STREQ("Untitled", strPath);
    // With a path present the title is ignored, and the text left in strPath by the first call is
    // replaced.
    CProjectInfo(*pSeq, "/songs/Song.wrk", "Song.wrk").GetDocumentPath(strPath);
    EXPECT_STREQ("/songs/Song.wrk", strPath);
}

}  // namespace
