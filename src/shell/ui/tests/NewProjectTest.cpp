// New projects: the start-up template, the song information a new song takes, the hidden bus
// pseudo-track, and the project's dictionary of its tracks.
#include <gtest/gtest.h>

#include <memory>

#include "fileio/SongFile.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "shell/SongFileIo.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/NewProject.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "ShellUiTestSupport.h"

namespace {


// A work file whose track 3 holds one note of nKey.
void WriteTemplate(const std::string& strPath, int nKey)
{
    CSeq* pSeq = CSeq::Create();
    CStream* pStream = CStream::Create(CTrack::Create(pSeq, 3), 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(nKey);
    pStream->InsertEventAt(0, note);
    ASSERT_EQ(21, WriteSongFile(pSeq, strPath.c_str(), 0));
    CSeq::Destroy(pSeq);
}

int FirstKeyOfTrack(CSeq* pSeq, int nTrack)
{
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack || pTrack->GetStreamArray().GetCount() == 0)
        return -1;
    CEvent note;
    pTrack->GetStreamArray().GetAt(0)->GetEventAbs(note, 0);
    return note.GetKey();
}

// Runs the program without a file on its command line until its main window closes.
struct CPlainStart
{
    CPlainStart()
    {
        char* argv[] = {const_cast<char*>("tonvale")};
        app.SetCommandLine(1, argv);
        bStarted = app.InitInstance();
    }
    ~CPlainStart()
    {
        if (bStarted) {
            app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
            app.Run();
        } else {
            app.ExitInstance();
        }
    }
    CZentrickApp app;
    BOOL bStarted = FALSE;
};

} // namespace

class NewProjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        // The templates are written before the program starts, which installs the same link.
        InstallSongFileLink();
    }
};

TEST_F(NewProjectTest, APlainStartOpensTheStartUpTemplateAsAnUntitledProject)
{
    // Any letter case finds it.
    WriteTemplate(GetConfigFolder() + "/Normal.tpl", 67);
    CMessageBoxScript boxes;
    CPlainStart start;
    ASSERT_TRUE(start.bStarted);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_EQ(67, FirstKeyOfTrack(pDoc->GetSeq(), 3));
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty()) << "saving must not write over the template";
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

TEST_F(NewProjectTest, ATemplateThatCannotBeReadIsToldAndLeavesANewProject)
{
    const std::string strTemplate = WriteTestFile("NORMAL.TPL", "not a song at all");
    CMessageBoxScript boxes;
    CPlainStart start;
    ASSERT_TRUE(start.bStarted);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_EQ(-1, FirstKeyOfTrack(pDoc->GetSeq(), 3));
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(strTemplate + "\n\n" + LoadResString(nullptr, IDS_FILE_NOT_OURS), boxes.GetCalls()[0].strText);
}

TEST_F(NewProjectTest, AMissingStartUpTemplateGivesANewProjectWithoutAMessage)
{
    CMessageBoxScript boxes;
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    EXPECT_TRUE(OpenOrNewProject(pDoc.get(), (GetConfigFolder() + "/normal.TPL").c_str()));
    EXPECT_TRUE(boxes.GetCalls().empty());
    // Any other missing file is a failed open, told, and the project is new all the same.
    const std::string strOther = GetConfigFolder() + "/Other.tpl";
    EXPECT_TRUE(OpenOrNewProject(pDoc.get(), strOther.c_str()));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(strOther + "\n\n" + LoadResString(nullptr, IDS_FILE_CANNOT_OPEN), boxes.GetCalls()[0].strText);
    EXPECT_NE(nullptr, pDoc->GetBusTrack());
}

TEST_F(NewProjectTest, ANewSongTakesTheUserAsAuthorAndTheProgramsVersion)
{
    CRegKey("", TRUE, kHiveLocalMachine).SetString("User Name", "Ada");
    CString strVersion;
    ASSERT_TRUE(GetModuleVersionString(nullptr, "FileVersion", strVersion));
    struct CCase { const char* pszName; bool bCopyrightNotice; const char* pszAuthor; const char* pszCopyright; };
    const CCase kCases[] = {
        {"no author yet", false, "", ""},
        {"an author kept", false, "Bo", ""},
        {"a copyright line where the interface asks for one", true, "", "by Ada"},
    };
    CZentrickApp app;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        app.m_bCopyrightNotice = c.bCopyrightNotice;
        CSeq* pSeq = CSeq::Create();
        pSeq->SetInfoText(CSeq::Author, c.pszAuthor);
        InitSongInfo(pSeq);
        EXPECT_STREQ(*c.pszAuthor ? c.pszAuthor : "Ada", pSeq->GetInfoText(CSeq::Author));
        EXPECT_STREQ(strVersion, pSeq->GetVersionText(0));
        const CString& strCopyright = pSeq->GetInfoText(CSeq::Copyright);
        if (*c.pszCopyright) {
            EXPECT_EQ(0, strCopyright.Find("Copyright (c) ")) << strCopyright.c_str();
            EXPECT_NE(-1, strCopyright.Find(c.pszCopyright));
        } else {
            EXPECT_TRUE(strCopyright.IsEmpty());
        }
        CSeq::Destroy(pSeq);
    }
}

// The dictionary holds the song's tracks without the bus pseudo-track and follows the hints.
TEST_F(NewProjectTest, TheTrackDictionaryLeavesOutTheBusTrackAndFollowsTheHints)
{
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    CSeq* pSeq = pDoc->GetSeq();
    ASSERT_NE(nullptr, pDoc->GetBusTrack());
    EXPECT_TRUE(pDoc->GetBusTrack()->IsBusTrack());
    EXPECT_EQ(0, pDoc->GetTrackDict().GetCount());

    for (int nTrack : {0, 1, 5})
        ASSERT_NE(nullptr, CTrack::Create(pSeq, nTrack));
    pDoc->NotifyViews(nullptr, kHintTrackEvents, reinterpret_cast<void*>(intptr_t(-1)));
    EXPECT_EQ(3, pDoc->GetTrackDict().GetCount());
    struct CCase { int nTrack; int nIndex; };
    for (const CCase& c : {CCase{0, 0}, CCase{1, 1}, CCase{5, 2}, CCase{2, -1}, CCase{CTrack::kBusTrackNumber, -1}}) {
        SCOPED_TRACE(c.nTrack);
        EXPECT_EQ(c.nIndex, pDoc->FindTrackIndex(c.nTrack));
    }

    // A track added without a hint is not seen until a hint drops the dictionary (17, a track
    // deleted); the next look-up builds it anew.
    ASSERT_NE(nullptr, CTrack::Create(pSeq, 3));
    EXPECT_EQ(-1, pDoc->FindTrackIndex(3));
    pDoc->NotifyViews(nullptr, kHintTrackDeleted, reinterpret_cast<void*>(intptr_t(7)));
    EXPECT_EQ(2, pDoc->FindTrackIndex(3));
    EXPECT_EQ(4, pDoc->GetTrackDict().GetCount());
}
