/*
 * Tests the project document without starting the application: opening, saving under several file
 * types, auto-save, change counting and the hints sent to views. MakeProject hands each test a new
 * document which the test owns; the test then calls the document directly and reads back its path,
 * its modified flag, files on disk or the hints caught by a recording view. Questions to the user
 * are answered by scripts that must exist before the call that asks. A view that was added has to
 * be removed before it is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "fileio/WorkFileAudioArchive.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/ui/CView.h"
#include "platform/base/MessageBox.h"
#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "platform/ui/CommonDialogScript.h"
#include "shell/SongFileIo.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewState.h"
#include "AllocationFailures.h"
#include "ShellUiTestSupport.h"

// The work folder set here is the test's own config folder, which is why auto-save copies are
// looked for there.
class ZentrickDocTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        // Projects are read and written here without the application, which installs the
        // song-file link when it starts.
        InstallSongFileLink();
        SetWorkFolder(GetConfigFolder().c_str());
    }
    // Returns a new, untitled project owned by the caller. Clearing m_bAutoDelete keeps the
    // framework from deleting the document when it is closed, which would delete it twice, since
    // the unique_ptr does so too.
    std::unique_ptr<CZentrickDoc> MakeProject()
    {
        auto pDoc = std::make_unique<CZentrickDoc>();
        pDoc->m_bAutoDelete = FALSE;
        // EXPECT and not ASSERT, because a fatal check can only be used in a function that returns
        // void.
        EXPECT_TRUE(pDoc->OnNewDocument());
        return pDoc;
    }
};

// Hints fall into two groups: those that only concern what the windows show, and those that report
// a change to the song. An unlisted number and the hint for everything count as changes.
TEST_F(ZentrickDocTest, ViewOnlyHintsLeaveTheModifiedFlagAlone)
{
    struct CCase { int nHint; bool bModifies; };
    const CCase kCases[] = {{kHintSelection, false}, {kHintNowTime, false}, {kHintCurrentTrack, false},
                            {kHintGraphRebuilding, false}, {kHintTrackEvents, true}, {kHintTrackProps, true},
                            {4, true}, {kHintAll, true}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nHint);
        // A new project for each case, since a flag set by one hint would hide the result of the
        // next.
        auto pDoc = MakeProject();
        pDoc->NotifyViews(nullptr, c.nHint, reinterpret_cast<void*>(intptr_t(-1)));
        EXPECT_EQ(c.bModifies, pDoc->IsModified() != FALSE);
    }
}

TEST_F(ZentrickDocTest, ModifiedCallsFromAnotherThreadCountOnceTheUserInterfaceThreadRan)
{
    CZentrickApp app;    // its message loop hands the queued calls to the document
    auto pDoc = MakeProject();
    // The document must not be changed from the worker, so its three calls are only queued. They
    // are still uncounted after join and take effect when the user interface thread handles its
    // events.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            pDoc->SetModifiedFlag(TRUE);
    });
    worker.join();
    EXPECT_EQ(0, pDoc->GetChangeCount());
    EXPECT_FALSE(pDoc->IsModified());
    PumpUiEvents();
    EXPECT_EQ(3, pDoc->GetChangeCount());
    EXPECT_TRUE(pDoc->IsModified());
    // On the user interface thread the call works at once, and clearing the flag also sets the
    // count back to 0.
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, pDoc->GetChangeCount());
}

// No bytes at all is accepted for a work file only; the same content under a MIDI name is refused
// as damaged.
TEST_F(ZentrickDocTest, AZeroLengthFileOpensAsANewProjectWithItsPath)
{
    const std::string strPath = WriteTestFile("empty.wrk", "");
    CMessageBoxScript boxes;
    auto pDoc = MakeProject();
    ASSERT_TRUE(pDoc->OnOpenDocument(strPath.c_str()));
    EXPECT_STREQ(strPath.c_str(), pDoc->GetPathName());
    EXPECT_STREQ("empty.wrk", pDoc->GetTitleOrUntitled());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// A song cut short, down to no bytes at all, is named as damaged, as the readers name it.
TEST_F(ZentrickDocTest, AnEmptyOrCutShortSongFileIsReportedAsDamaged)
{
    const std::string strDamaged = LoadResString(nullptr, GetSongFileStatusStringId(kWfReadError));
    // The second case needs its explicit length, because the text contains zero bytes and would
    // otherwise end after MThd. Its 10 bytes are the chunk name, a length of 6 and only two of
    // those six bytes.
    const struct { const char* szName; std::string strBytes; } kCases[] = {
        {"empty.mid", ""},
        {"cut.mid", std::string("MThd\0\0\0\6\0\0", 10)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::string strPath = WriteTestFile(c.szName, c.strBytes);
        CMessageBoxScript boxes;
        auto pDoc = MakeProject();
        EXPECT_FALSE(pDoc->OnOpenDocument(strPath.c_str()));
        ASSERT_EQ(1u, boxes.GetCalls().size());
        // Path and reason are looked up separately, so the wording around them can change without
        // breaking the test.
        EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find(strPath));
        EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find(strDamaged));
    }
}

TEST_F(ZentrickDocTest, SaveAsOntoAnotherOpenProjectsPathWarnsAndAsksAgain)
{
    const std::string strOther = WriteTestFile("other.wrk", "");
    auto pOther = MakeProject();
    ASSERT_TRUE(pOther->OnOpenDocument(strOther.c_str()));
    auto pDoc = MakeProject();
    const std::string strNew = GetConfigFolder() + "/new.wrk";

    // One answer for each time the dialog appears: the first picks the other project's file, the
    // second a free name. An answer consists of the button, the chosen paths and the number of the
    // file type.
    CCommonDialogScript dialogs({{IDOK, {strOther}, 1}, {IDOK, {strNew}, 1}});
    // Yes agrees to overwrite the existing file, and OK dismisses the warning that the file
    // belongs to an open project. The agreement alone must not let the save go ahead.
    CMessageBoxScript boxes({IDYES, IDOK});
    ASSERT_TRUE(pDoc->DoSave(nullptr, TRUE));
    EXPECT_EQ(2u, dialogs.GetTitles().size());
    const auto calls = boxes.GetCalls();
    ASSERT_EQ(2u, calls.size());
    // A find result of 0 means that the question begins with the path.
    EXPECT_EQ(0u, calls[0].strText.find(strOther));
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2), calls[0].nType);
    EXPECT_EQ(IDS_SAME_NAME_AS_OPEN, calls[1].nIDPrompt);
    EXPECT_STREQ(strNew.c_str(), pDoc->GetPathName());
    EXPECT_TRUE(std::filesystem::exists(strNew));
    EXPECT_EQ("", ReadTestFile(strOther)) << "the other project's file stays as it was";
}

namespace {

// Shared by the writer and the reader of the wave, so that the whole clip is compared.
constexpr int kWaveFrames = 200;

// A mono 16-bit wave file of kWaveFrames frames at 44100 Hz holding a ramp.
std::string MakeWaveFileBytes()
{
    std::string bytes;
    // Writes the lowest nWidth bytes of a number, lowest byte first, as wave files need: 44100 is
    // hex AC44 and becomes 44 AC 00 00.
    auto put = [&bytes](uint32_t nValue, int nWidth) {
        for (int i = 0; i < nWidth; ++i)
            bytes.push_back(static_cast<char>(nValue >> (8 * i)));
    };
    // Two bytes for each of 200 frames make 400. The size after RIFF leaves out its own first 8
    // bytes: 44 header bytes plus 400, less 8, is 436, or 36 + nData.
    const uint32_t nData = 2 * kWaveFrames;
    bytes += "RIFF";
    put(36 + nData, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(2 * 44100, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(nData, 4);
    // The ramp runs from -15000 at frame 0 through 0 at frame 100 to 14850 at frame 199, well
    // inside 16 bits. Hardly any two frames are alike, so shifted or lost samples would show.
    for (int i = 0; i < kWaveFrames; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(i * 150 - 15000)), 2);
    return bytes;
}

// Reads the first audio clip of a song as 200 mono samples. The buffer starts out as zeros, so a
// song without clips gives silence instead of an error, and callers have to rule that out
// themselves.
std::vector<float> FirstClipFrames(CSeq* pSeq)
{
    const std::vector<CAudEvent*> events = CollectAudioEvents(pSeq);
    std::vector<float> frames(kWaveFrames);
    if (!events.empty())
        AudAddEventFrames(*events.front(), 0, kWaveFrames, 1, frames.data());
    return frames;
}

}   // namespace

// Follows a clip from a wave file into a song, into a bundle and back. The wave file and the first
// project are both gone before the bundle is opened, so the audio can only come from the bundle.
TEST_F(ZentrickDocTest, SavedAsABundleTheProjectReopensWithItsAudio)
{
    const std::string strWave = WriteTestFile("clip.wav", MakeWaveFileBytes());
    auto pDoc = MakeProject();
    CStream* pStream = CStream::Create(CTrack::Create(pDoc->GetSeq(), 0, -1), 0, TRUE);
    CAudEvent* pClip = CAudEvent::Create();
    ASSERT_TRUE(AudImportAudioFile(strWave.c_str(), 0, pClip));
    CEvent event;
    event.InitAudio(pClip);
    // The test gives up its own clip as soon as the event has been set up with it; the samples are
    // still read through the event further down.
    CAudEvent::Destroy(pClip);
    ASSERT_TRUE(pStream->InsertEventAt(0, event));
    std::filesystem::remove(strWave);
    const std::vector<float> frames = FirstClipFrames(pDoc->GetSeq());
    // Without this check, two silent clips would compare equal at the end and the test would prove
    // nothing.
    ASSERT_NE(std::vector<float>(kWaveFrames), frames);
    // Set so that the cleared flag after saving is the work of DoSave.
    pDoc->SetModifiedFlag(TRUE);

    // File type 3 is the bundle. The type chosen decides over the extension typed, so song.wrk is
    // saved as song.bun.
    CCommonDialogScript dialogs({{IDOK, {GetConfigFolder() + "/song.wrk"}, 3}});
    CMessageBoxScript boxes;
    ASSERT_TRUE(pDoc->DoSave(nullptr, TRUE));
    const std::string strBundle = GetConfigFolder() + "/song.bun";
    EXPECT_STREQ(strBundle.c_str(), pDoc->GetPathName());
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(boxes.GetCalls().empty());
    pDoc.reset();

    auto pOpened = MakeProject();
    ASSERT_TRUE(pOpened->OnOpenDocument(strBundle.c_str()));
    EXPECT_EQ(frames, FirstClipFrames(pOpened->GetSeq()));
}

// Cancelling must leave no trace: DoSave reports failure, the project stays modified and it gains
// no path.
TEST_F(ZentrickDocTest, SaveAsCancelledLeavesTheProjectUnsaved)
{
    auto pDoc = MakeProject();
    pDoc->SetModifiedFlag(TRUE);
    CCommonDialogScript dialogs({{IDCANCEL, {}, 0}});
    EXPECT_FALSE(pDoc->DoSave(nullptr, TRUE));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
}

TEST_F(ZentrickDocTest, SavingAsAMidiTypeWritesAMidiFileUnderItsExtension)
{
    const std::string strMidi = WriteTestFile("Song.mid", MakeMidiFileBytes());
    auto pDoc = MakeProject();
    ASSERT_TRUE(pDoc->OnOpenDocument(strMidi.c_str()));
    // File type 5 is one of the MIDI types, so the .wrk of the chosen name gives way to .mid.
    CCommonDialogScript dialogs({{IDOK, {GetConfigFolder() + "/copy.wrk"}, 5}});
    CMessageBoxScript boxes;
    ASSERT_TRUE(pDoc->DoSave(nullptr, TRUE));
    const std::string strSaved = GetConfigFolder() + "/copy.mid";
    EXPECT_STREQ(strSaved.c_str(), pDoc->GetPathName());
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the file begins with MThd.
    EXPECT_EQ(0u, ReadTestFile(strSaved).rfind("MThd", 0));
    EXPECT_TRUE(boxes.GetCalls().empty());
}

TEST_F(ZentrickDocTest, AutoSaveIsDueOnTheFirstTickAfterTheTenthChangeAndKeepsTheProjectModified)
{
    const std::string strMidi = WriteTestFile("Song.mid", MakeMidiFileBytes());
    auto pDoc = MakeProject();
    ASSERT_TRUE(pDoc->OnOpenDocument(strMidi.c_str()));
    pDoc->SetPathName(strMidi.c_str());
    for (int nChange = 1; nChange <= 25; ++nChange) {
        pDoc->NotifyViews(nullptr, kHintTrackEvents, reinterpret_cast<void*>(intptr_t(-1)));
        // The arguments are the current time in milliseconds, the minutes between copies and the
        // number of changes between copies. Zero minutes switches the time rule off, so only the
        // ten changes count here.
        pDoc->CheckAutoSaveDue(1000, 0, 10);
        SCOPED_TRACE(nChange);
        // The first copy is due at change 10 and the next at 21, not at 20. In between, the
        // project must not be due, so writing the copy also has to clear the mark.
        EXPECT_EQ(nChange == 10 || nChange == 21, pDoc->IsAutoSaveDue());
        if (pDoc->IsAutoSaveDue())
            pDoc->AutoSaveIfDue();
    }
    const std::string strCopy = GetConfigFolder() + "/Autosave Copy of Song mid.wrk";
    EXPECT_TRUE(std::filesystem::exists(strCopy));
    EXPECT_TRUE(pDoc->IsModified());
    // An auto-save is only a copy: the project keeps the path of its own file.
    EXPECT_STREQ(strMidi.c_str(), pDoc->GetPathName());
}

TEST_F(ZentrickDocTest, TimeBasedAutoSaveFallsDueAfterTheMinutesHavePassed)
{
    auto pDoc = MakeProject();
    // The first call only starts the measuring at 5000. One minute is 60000 ms, so 59999 ms later
    // is still too early and 60000 is exactly enough. Zero changes switches the other rule off.
    pDoc->CheckAutoSaveDue(5000, 1, 0);
    EXPECT_FALSE(pDoc->IsAutoSaveDue());
    pDoc->CheckAutoSaveDue(5000 + 59999, 1, 0);
    EXPECT_FALSE(pDoc->IsAutoSaveDue());
    pDoc->CheckAutoSaveDue(5000 + 60000, 1, 0);
    EXPECT_TRUE(pDoc->IsAutoSaveDue());
    // An unmodified project is not written.
    EXPECT_FALSE(pDoc->AutoSaveIfDue());
}

TEST_F(ZentrickDocTest, AMidiSaveOfAProjectWithAudioAsksFirstAndCancelLeavesItUnsaved)
{
    const std::string strMidi = WriteTestFile("Song.mid", MakeMidiFileBytes());
    auto pDoc = MakeProject();
    ASSERT_TRUE(pDoc->OnOpenDocument(strMidi.c_str()));
    pDoc->SetPathName(strMidi.c_str());
    // Marking the song is enough to bring up the question, so no clip has to be imported.
    pDoc->GetSeq()->SetHoldsAudio(TRUE);
    pDoc->SetModifiedFlag(TRUE);
    const std::string strTarget = GetConfigFolder() + "/Copy.mid";
    CCommonDialogScript dialogs({{IDOK, {strTarget}, 4}});
    CMessageBoxScript boxes({IDCANCEL});
    EXPECT_FALSE(pDoc->DoSave(nullptr, TRUE));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_MIDI_DROPS_AUDIO, boxes.GetCalls()[0].nIDPrompt);
    // The second button, Cancel, is the default, so pressing Enter without reading does not drop
    // the audio.
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2), boxes.GetCalls()[0].nType);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_STREQ(strMidi.c_str(), pDoc->GetPathName());
    EXPECT_FALSE(std::filesystem::exists(strTarget));
}

TEST_F(ZentrickDocTest, ATimebaseHintWithoutAnOldValueCarriesTheCurrentTimebaseInBothHalves)
{
    // Keeps only the latest hint. The pointer argument carries a plain number here and is never
    // followed.
    struct CRecordingView : CView
    {
        void OnDraw(CDC*) override {}
        void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
        {
            nHint = static_cast<int>(lHint);
            nObject = reinterpret_cast<intptr_t>(pHint);
        }
        int nHint = -1;
        intptr_t nObject = 0;
    };
    auto pDoc = MakeProject();
    CRecordingView view;
    pDoc->AddView(&view);
    pDoc->GetSeq()->SetTimebase(480);
    pDoc->NotifyViews(nullptr, kHintTimebase, nullptr);
    EXPECT_EQ(kHintTimebase, view.nHint);
    // The old timebase is in the upper 16 bits and the new one in the lower. With no old value
    // given both are 480, which makes 480 * 65536 + 480 = 31457760.
    EXPECT_EQ((intptr_t(480) << 16) | 480, view.nObject);
    pDoc->RemoveView(&view);
}

// All the files hold the same text that no reader accepts, so only the extension can decide which
// message appears. One of them is in capitals to show that case does not matter, and an extension
// of no special kind gets the general message.
TEST_F(ZentrickDocTest, ARejectedFileOfAnotherProgramsKindGetsItsOwnMessage)
{
    struct CCase { const char* szName; UINT nID; };
    const CCase kCases[] = {{"list.set", IDS_NOT_SUPPORTED_SET}, {"run.ZEL", IDS_NOT_SUPPORTED_ZEL},
                            {"a.ZentrickPanelorix", IDS_NOT_SUPPORTED_PANEL}, {"a.txt", IDS_FILE_NOT_OURS}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::string strPath = WriteTestFile(c.szName, "nothing a song file starts with");
        auto pDoc = MakeProject();
        CMessageBoxScript boxes;
        EXPECT_FALSE(pDoc->OnOpenDocument(strPath.c_str()));
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(strPath + "\n\n" + LoadResString(nullptr, c.nID), boxes.GetCalls()[0].strText);
    }
}

namespace {

// Remembers the hints it is sent.
struct CHintLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        hints.emplace_back(static_cast<int>(lHint), reinterpret_cast<intptr_t>(pHint));
    }
    std::vector<std::pair<int, intptr_t>> hints;
};

} // namespace

TEST_F(ZentrickDocTest, TheSameCurrentTrackIsAnnouncedOnlyWhenTheSongHasOneTrack)
{
    auto pDoc = MakeProject();
    CHintLog log;
    pDoc->AddView(&log);
    ASSERT_NE(nullptr, CTrack::Create(pDoc->GetSeq(), 0));
    ASSERT_NE(nullptr, CTrack::Create(pDoc->GetSeq(), 1));
    // Track 0 is current already, and with two tracks choosing it again is not worth a hint.
    EXPECT_EQ(0, pDoc->SetCurrentItem(0, TRUE));
    EXPECT_TRUE(log.hints.empty());
    EXPECT_EQ(0, pDoc->SetCurrentItem(1, TRUE));
    ASSERT_EQ(1u, log.hints.size());
    EXPECT_EQ(kHintCurrentTrack, log.hints[0].first);
    // The track number travels in the upper 16 bits, so track 1 arrives as 65536.
    EXPECT_EQ(intptr_t(1) << 16, log.hints[0].second);
    EXPECT_FALSE(pDoc->IsModified());

    // With a single track there is no other to change to, so choosing it is announced even though
    // it is current already.
    auto pSingle = MakeProject();
    CHintLog single;
    pSingle->AddView(&single);
    ASSERT_NE(nullptr, CTrack::Create(pSingle->GetSeq(), 0));
    pSingle->SetCurrentItem(0, TRUE);
    EXPECT_EQ(1u, single.hints.size());
    pSingle->RemoveView(&single);
    pDoc->RemoveView(&log);
}

// The copies all go into the one work folder, so songs of the same name from folders a and b would
// overwrite each other's copy. The second project gets a number in its copy's name, and untitled
// projects are kept apart as well.
TEST_F(ZentrickDocTest, TwoProjectsOfOneTitleNeverShareAnAutoSaveCopy)
{
    const std::string strFolder = GetConfigFolder();
    std::filesystem::create_directories(strFolder + "/a");
    std::filesystem::create_directories(strFolder + "/b");
    auto pFirst = MakeProject();
    pFirst->SetPathName((strFolder + "/a/Song.mid").c_str());
    auto pSecond = MakeProject();
    pSecond->SetPathName((strFolder + "/b/Song.mid").c_str());
    EXPECT_STREQ((strFolder + "/Autosave Copy of Song mid.wrk").c_str(), pFirst->GetAutoSavePath());
    EXPECT_STREQ((strFolder + "/Autosave Copy of Song (2) mid.wrk").c_str(), pSecond->GetAutoSavePath());
    auto pUntitled = MakeProject();
    auto pUntitled2 = MakeProject();
    EXPECT_STRNE(pUntitled->GetAutoSavePath(), pUntitled2->GetAutoSavePath());
}

// A window of the project that sends a hint when its windows are about to be replaced.
struct CHintOnRestore : CBaseAppView
{
    CHintOnRestore(CZentrickDoc* pDoc, int nHint) : CBaseAppView(0), m_pDoc(pDoc), m_nHint(nHint) {}
    CBaseAppViewFactory* GetFactory() override { return nullptr; }
    UINT GetOpenCommandId() override { return 0; }
    void GetCaption(CString&) override {}
    BOOL CanCloseForLayout() override
    {
        m_pDoc->NotifyViews(nullptr, m_nHint, reinterpret_cast<void*>(intptr_t(1)));
        return FALSE;
    }
    CZentrickDoc* m_pDoc;
    int m_nHint;
};

// Tried with two hints, a track's volume or pan and its events, since both would normally reach
// the views and mark the project as modified.
TEST_F(ZentrickDocTest, HintsSentWhileTheWindowsAreRestoredReachNoViewAndChangeNothing)
{
    for (int nHint : {int(kHintTrackVolPan), int(kHintTrackEvents)}) {
        SCOPED_TRACE(nHint);
        auto pDoc = MakeProject();
        ASSERT_NE(nullptr, CTrack::Create(pDoc->GetSeq(), 0));
        ASSERT_NE(nullptr, CTrack::Create(pDoc->GetSeq(), 1));
        // Starts from an unmodified project, so a flag found set later can only come from a hint.
        pDoc->SetModifiedFlag(FALSE);
        CHintLog log;
        pDoc->AddView(&log);
        {
            CHintOnRestore probe(pDoc.get(), nHint);
            EXPECT_TRUE(RestoreWindowState(pDoc.get()));
        }
        EXPECT_TRUE(log.hints.empty());
        EXPECT_FALSE(pDoc->IsModified());

        // The same hint sent after the restore gets through. This shows that the silence ended
        // with the restore and that the hint was not ignored for some other reason.
        pDoc->NotifyViews(nullptr, nHint, reinterpret_cast<void*>(intptr_t(1)));
        ASSERT_EQ(1u, log.hints.size());
        EXPECT_EQ(nHint, log.hints[0].first);
        EXPECT_TRUE(pDoc->IsModified());
        pDoc->RemoveView(&log);
    }
}

// A punch point set by its sample position: the song's punch time follows in musical form, and
// the audio document holds exactly the position given, not one rounded through ticks.
TEST_F(ZentrickDocTest, PunchPointsBySamplesKeepTheExactPosition)
{
    auto pDoc = MakeProject();
    CAudDocument* pAudio = pDoc->GetSeq()->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    ASSERT_EQ(44100, pAudio->GetSampleRate());
    // 44100 samples in a second of 1600 ticks make 27.5625 samples a tick. Position 44101 lies
    // just past tick 1600, and going through whole ticks would bring it back as 44100.
    pDoc->SetPunchInSamples(44101);
    pDoc->SetPunchOutSamples(88200);
    EXPECT_EQ(44101, pAudio->GetPunchInSamples());
    EXPECT_EQ(88200, pAudio->GetPunchOutSamples());
    // One second is 1600 ticks at the new song's tempo of 100.
    EXPECT_EQ(1600, RoundUTicksToTicks(pDoc->GetSeq()->GetPunchInTime()));
    EXPECT_EQ(CXTime::TicksToUTicks(3200), pDoc->GetSeq()->GetPunchOutTime());
    // Setting the song's punch time gives the audio document the matching position.
    pDoc->GetSeq()->SetPunchInTime(CXTime::TicksToUTicks(960));
    // 960 ticks times 27.5625 samples is 26460.
    EXPECT_EQ(26460, pAudio->GetPunchInSamples());
}

// A project whose song could not get an audio document (memory ran out while it was made)
// has no automation document: every automation wrapper answers E_FAIL, and the punch times
// are 0.
TEST_F(ZentrickDocTest, TheAutomationWrappersFailWithoutAnAutomationDocument)
{
    // Counts the projects that were really checked, so the test cannot pass by never meeting the
    // state it is about.
    int nChecked = 0;
    // Lets one more allocation succeed in each round, so memory runs out at every step of making a
    // project in turn. The loop ends with the first project made without a failure.
    for (long nAllowed = 0;; ++nAllowed) {
        std::unique_ptr<CZentrickDoc> pDoc;
        {
            // Limited to this block, because the checks further down allocate memory themselves
            // and must not fail.
            CFailingAllocation failing(nAllowed);
            pDoc = std::make_unique<CZentrickDoc>();
            if (!failing.HasFailed())
                break;
        }
        pDoc->m_bAutoDelete = FALSE;
        CSeq* pSeq = pDoc->GetSeq();
        // Memory ran out at a point that still left an audio document, so this project says
        // nothing about the wrappers.
        if (pSeq && pSeq->GetAudDocument())
            continue;
        SCOPED_TRACE(pSeq ? "a song without an audio document" : "no song");
        ++nChecked;
        const CXTime time;
        // The calls are stored as functions, so each runs inside the loop below and a failure is
        // reported under its name.
        const std::pair<const char*, std::function<HRESULT()>> wrappers[] = {
            {"record mode", [&] { return pDoc->SetAutomationRecordMode(1); }},
            {"record option", [&] { return pDoc->SetAutomationRecordOption(1); }},
            {"punch in", [&] { return pDoc->SetAutomationPunchIn(time); }},
            {"punch out", [&] { return pDoc->SetAutomationPunchOut(time); }},
            {"arm all", [&] { return pDoc->SetAllAutomationArm(TRUE); }},
        };
        for (const auto& [pszName, wrapper] : wrappers)
            EXPECT_EQ(E_FAIL, wrapper()) << pszName;
        EXPECT_EQ(0, pDoc->GetAutomationPunchIn().GetTicks());
        EXPECT_EQ(0, pDoc->GetAutomationPunchOut().GetTicks());
        EXPECT_FALSE(pDoc->HasArmedAutomation());
    }
    EXPECT_GT(nChecked, 0);
}
