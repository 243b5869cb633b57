// The song clipboard on the system clipboard: the main frame owns what a copy promises and
// writes it when read; another program's song is imported on paste.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <vector>

#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "shell/SeqClipboard.h"
#include "shell/tests/SongClipboardFixtures.h"
#include "uikit/ui/ActiveObjects.h"
#include "ShellUiTestSupport.h"

namespace {

QByteArray ToQt(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Fills the clipboard as a copy does, from the active project, and announces it.
void CopySong(const Bytes& song)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    ASSERT_TRUE(clipboard.ReadBlock(GetActiveSeq(), song.data(), song.size()));
    AnnounceClipboardFormats();
}

} // namespace

class SongClipboardTest : public testing::Test
{
protected:
    void SetUp() override { InitShellUiForTesting(); }
    void TearDown() override { GetSeqClipboard().Release(); }
};

// A paste after a copy keeps what the copy holds; another program reading the MIDI flavour
// gets the song followed by the range.
TEST_F(SongClipboardTest, OurOwnCopyIsNeverReadBackAndOthersReadItsMidiFlavour)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CopySong(MakeNotesSong({60, 62, 64, 65}));
    CSeqClipboard& clipboard = GetSeqClipboard();
    ASSERT_EQ(started.app.GetMainFrame()->m_hWnd, GetClipboardOwner());
    CSeq* pHeld = clipboard.m_pSeq;
    EXPECT_TRUE(clipboard.CanPaste());
    // A mark a read would overwrite: the range's measures are worked out again on every read.
    clipboard.m_nFirstMeasure = 99;
    EXPECT_TRUE(clipboard.ImportFromSystem(GetActiveSeq()));
    EXPECT_EQ(pHeld, clipboard.m_pSeq);
    EXPECT_EQ(99, clipboard.m_nFirstMeasure);

    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(nullptr, pData);
    EXPECT_TRUE(pData->hasFormat(QStringLiteral("application/x-tonvale-cf_zentrick_40")));
    const QByteArray midi = pData->data(QStringLiteral("audio/midi"));
    ASSERT_GT(midi.size(), 16);
    CLoaded loaded(Bytes(midi.begin(), midi.end() - 16));
    ASSERT_EQ(kWfOk, loaded.nStatus);
    EXPECT_EQ(4, CountSongEvents(loaded.pSeq));
    EXPECT_EQ(pHeld, clipboard.m_pSeq) << "rendering leaves the held song alone";
    EXPECT_TRUE(pData->data(QStringLiteral("application/x-tonvale-cf_vmrseq")).isEmpty()) << "never rendered";
}

// Another program's data is read from its first song format; a desktop program's audio/midi
// counts as the MIDI format.
TEST_F(SongClipboardTest, AnotherProgramsSongIsReadFromItsFirstFormat)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMessageBoxScript boxes;
    struct CCase { const char* szName; const char* szMidiType; };
    for (const CCase& c : {CCase{"ours", "application/x-tonvale-standard%20midi%20file"}, CCase{"desktop", "audio/midi"}}) {
        SCOPED_TRACE(c.szName);
        auto* pForeign = new QMimeData;
        pForeign->setData(QStringLiteral("application/x-riff"), ToQt(WrapRmid(MakeNotesSong({60}))));
        pForeign->setData(QString::fromLatin1(c.szMidiType), ToQt(MakeNotesSong({60, 62, 64})));
        QGuiApplication::clipboard()->setMimeData(pForeign);
        CSeqClipboard& clipboard = GetSeqClipboard();
        EXPECT_TRUE(clipboard.CanPaste());
        ASSERT_TRUE(clipboard.ImportFromSystem(GetActiveSeq()));
        ASSERT_NE(nullptr, clipboard.m_pSeq);
        EXPECT_EQ(3, CountSongEvents(clipboard.m_pSeq));
        EXPECT_EQ(0, clipboard.m_pFrom->GetTicks());
        EXPECT_EQ(clipboard.m_pSeq->GetEndTime(TRUE).GetTicks(), clipboard.m_pThru->GetTicks()) << "the whole song";
    }
    // A block that ends inside its range is refused with the message; nothing is held.
    Bytes cut = MakeNotesSong({60});
    cut.insert(cut.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    auto* pForeign = new QMimeData;
    pForeign->setData(QStringLiteral("audio/midi"), ToQt(cut));
    QGuiApplication::clipboard()->setMimeData(pForeign);
    EXPECT_FALSE(GetSeqClipboard().ImportFromSystem(GetActiveSeq()));
    EXPECT_EQ(nullptr, GetSeqClipboard().m_pSeq);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_CLIPBOARD_READ_FAILED, boxes.GetCalls()[0].nIDPrompt);
}

// "CF_VMRSEQ" read while the clipboard holds audio asks first; either way it gives no data.
TEST_F(SongClipboardTest, AskingForTheOldFormatWithAudioAsksAndGivesNothing)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CopySong(MakeNotesSong({60}));
    CSeqClipboard& clipboard = GetSeqClipboard();
    CStream* pAudio = CStream::Create(clipboard.m_pSeq->GetChildren()->GetAt(0), 0, TRUE);
    ASSERT_NE(nullptr, pAudio);
    CAudEvent* pData = CAudEvent::Create();
    pData->AddRegion({1, 0, 44100, 1});
    CEvent audio;
    audio.InitAudio(pData);
    CAudEvent::Destroy(pData);
    ASSERT_TRUE(pAudio->InsertEventAt(0, audio));
    ASSERT_TRUE(clipboard.HoldsAudio());

    const QString vmrSeq = QStringLiteral("application/x-tonvale-cf_vmrseq");
    for (const int nAnswer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(nAnswer);
        AnnounceClipboardFormats();
        CMessageBoxScript boxes({nAnswer});
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data(vmrSeq).isEmpty());
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(LoadResString(nullptr, IDS_CLIPBOARD_LARGE_AUDIO), boxes.GetCalls()[0].strText);
        EXPECT_EQ(LoadResString(nullptr, IDR_MAINFRAME), boxes.GetCalls()[0].strCaption);
        EXPECT_EQ(static_cast<UINT>(MB_SYSTEMMODAL | MB_ICONHAND | MB_OKCANCEL), boxes.GetCalls()[0].nType);
    }
    // The work-file flavour is written without a question.
    CMessageBoxScript boxes;
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/x-tonvale-cf_zentrick_40")).isEmpty());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// The main window going takes its promises with it.
TEST_F(SongClipboardTest, ClosingTheProgramEmptiesTheSystemClipboard)
{
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CopySong(MakeNotesSong({60}));
        ASSERT_TRUE(IsClipboardFormatAvailable(GetSongClipFormat(kSongClipMidi)));
    }
    for (int i = 0; i < kSongClipFormatCount; ++i)
        EXPECT_FALSE(IsClipboardFormatAvailable(GetSongClipFormat(static_cast<ESongClipFormat>(i))));
    EXPECT_EQ(nullptr, GetSeqClipboard().m_pSeq);
}
