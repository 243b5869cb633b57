// The lyrics view in the program as main() installs it: opened from the View menu on the song
// of the command line, typed into, played over, saved with the project and printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <QTest>

#include "app/tests/InProcessProgram.h"
#include "app/tests/MenuSearch.h"
#include "editing/UndoList.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/LyricsHyphenator.h"
#include "notation/LyricsTrack.h"
#include "notation/LyricsViewData.h"
#include "notation/ui/LyricsView.h"
#include "notation/ui/LyricsViewFrame.h"
#include "notation/ui/resources.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Paths.h"
#include "platform/base/SettingsKey.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/UiClock.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/AppView.h"

namespace {

// Drives the lyrics view inside the whole program, started in the test's own process on a one-note
// song. The fixture adds three notes so that four syllables have a place, then each test opens the
// view by its menu command and works on its edit box. Text goes from the box to lyric events in
// the track and back to the box, so the tests compare both ends: Lyrics() reads the events,
// EditText() the box. The document and track pointers belong to the open project and hold only
// while that project is open.
class LyricsViewProgram : public testing::Test
{
protected:
    // A fatal failure here skips the test body, but TearDown still runs and closes the program.
    void SetUp() override
    {
        ASSERT_TRUE(m_program.IsStarted());
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        // The song's track gets three more notes: at 0 (its own), 480, 960 and 1440.
        CSeq* pSeq = m_pDoc->GetSeq();
        m_pTrack = pSeq->GetTrack(m_pDoc->GetCurrentItem());
        ASSERT_NE(nullptr, m_pTrack);
        CStream* pStream = m_pTrack->GetStreamArray().GetAt(0);
        for (int nTick : {480, 960, 1440}) {
            CEvent note;
            note.SetKind(CEvent::Note, nTick);
            note.SetDuration(240);
            // The index found for the tick is where the note goes in, which keeps the stream in
            // time order. Each note lasts 240 of the 480 ticks to the next one, so none overlap.
            ASSERT_TRUE(pStream->InsertEventAt(pStream->FindEventAtTick(nTick, FALSE), note));
        }
    }
    // The playing flag is cleared here as well because a failed ASSERT leaves the playing test
    // before its own reset, and the program would then be closed as if still playing.
    void TearDown() override { m_program.App().m_bPlaying = FALSE; EXPECT_EQ(0, m_program.Close()); }

    // Checks that the active child window's menu offers the command, then sends it to the main
    // frame as a menu choice would. The result is null when no lyrics view came up, so callers
    // assert on it before use.
    CLyricsViewFrame* OpenFromViewMenu()
    {
        CMainFrame* pMain = m_program.MainFrame();
        EXPECT_TRUE(MenuHasCommand(pMain->MDIGetActive()->GetMenu()->GetSafeHmenu(), ID_VIEW_LYRICS));
        pMain->SendMessage(WM_COMMAND, ID_VIEW_LYRICS, 0);
        PumpUiEvents();
        return Frame();
    }
    // Searches the program's list of views afresh at each call, so null after a close means that
    // the view has left the list. With several lyrics views open it gives the first one.
    static CLyricsViewFrame* Frame()
    {
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pFrame = dynamic_cast<CLyricsViewFrame*>(pView))
                return pFrame;
        return nullptr;
    }
    // Joins the track's lyric events as "tick:text", leaving out the notes that the same
    // collection returns: "0:hel- | 480:lo". It reads the model and not the edit box, so an empty
    // result means that nothing has been applied yet.
    std::string Lyrics() const
    {
        std::string text;
        for (const CLyricsSourceEvent& event : CollectLyricsSource(m_pTrack))
            if (!event.bNote)
                text += (text.empty() ? "" : " | ") + std::to_string(event.nTick) + ":" + event.text;
        return text;
    }
    static std::string EditText(CLyricsView* pView)
    {
        CString strText;
        pView->GetEdit().GetWindowText(strText);
        return strText.c_str();
    }
    // Sends real key events to the edit's widget, so the text passes through the view's key and
    // change handling, which a direct ApplyText() call would bypass.
    static void Type(CLyricsView* pView, const char* pszText)
    {
        pView->GetEdit().SetFocus();
        QTest::keyClicks(pView->GetEdit().GetSafeWidget(), QString::fromUtf8(pszText));
        PumpUiEvents();
    }

    // Built with the fixture, so the program is already running when SetUp begins. Each test has a
    // fixture of its own and so starts from the unchanged song.
    CInProcessProgram m_program{SourcePath("src/app/tests/OneNote.mid")};
    CZentrickDoc* m_pDoc = nullptr;
    CTrack* m_pTrack = nullptr;
};

}  // namespace

TEST_F(LyricsViewProgram, TypingAppliesAfterTheDelayAsOneUndoStep)
{
    // Takes over the time before the view opens, so the typing delay runs out only when the test
    // advances the clock.
    CTestClock clock;
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(m_pTrack, pView->GetTrack());
    EXPECT_EQ("- - - -", EditText(pView)) << "four notes without lyrics";
    // Counted after the fixture's inserts and the opening of the view, so the later difference
    // comes from the typing alone.
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    pView->GetEdit().SetWindowText("");
    Type(pView, "hel-lo world");
    // 999 and then 1 pin the delay to exactly 1000: a shorter one fails the first check, a longer
    // one the second.
    clock.Advance(999);
    EXPECT_EQ("", Lyrics()) << "not before the delay";
    clock.Advance(1);
    PumpUiEvents();
    // The hyphen ends a syllable and stays with it, the space ends a word: three syllables take
    // the notes at 0, 480 and 960. The fourth note gets no event and shows as "-" in the rebuilt
    // text.
    EXPECT_EQ("0:hel- | 480:lo | 960:world", Lyrics());
    EXPECT_EQ("hel-lo world -", EditText(pView)) << "rebuilt from the events";
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount()) << "one undo step";

    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    PumpUiEvents();
    EXPECT_EQ("", Lyrics());
    EXPECT_EQ("- - - -", EditText(pView));
}

TEST_F(LyricsViewProgram, WhilePlayingTypingSnapsBackAndTheSungSyllableIsSelected)
{
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    pView->GetEdit().SetWindowText("one two three four");
    // Applying and rebuilding directly does at once what typing does after its delay, so this test
    // needs no test clock.
    pView->ApplyText();
    pView->RebuildText();
    ASSERT_EQ("0:one | 480:two | 960:three | 1440:four", Lyrics());

    // Only the flag is set and no playback runs; the position comes from the hint sent below.
    m_program.App().m_bPlaying = TRUE;
    Type(pView, "x");
    EXPECT_EQ("one two three four", EditText(pView)) << "snapped back";
    EXPECT_EQ("0:one | 480:two | 960:three | 1440:four", Lyrics());

    // Tick 1000 lies between the notes at 960 and 1440, so the syllable sung is the one at 960. In
    // the text "three" follows "one two ", which makes the selection 8 to 13.
    m_pDoc->NotifyViews(nullptr, 13, CBaseDocument::NumberHint(1000));
    int nStart = 0;
    int nEnd = 0;
    pView->GetEdit().GetSel(nStart, nEnd);
    EXPECT_EQ("three", EditText(pView).substr(static_cast<size_t>(nStart), static_cast<size_t>(nEnd - nStart)));
    m_program.App().m_bPlaying = FALSE;
}

TEST_F(LyricsViewProgram, HintsRebuildTheTextAndCloseTheView)
{
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    // A lyric written behind the view's back shows after hint 14.
    CEvent lyric;
    lyric.InitTextEvent(CEvent::Lyric, "la");
    lyric.SetTimeFromTickValue(480);
    CStream* pStream = m_pTrack->GetStreamArray().GetAt(0);
    ASSERT_TRUE(pStream->InsertEventAt(pStream->FindEventAtTick(480, FALSE), lyric));
    m_pDoc->NotifyViews(nullptr, 14, CBaseDocument::NumberHint(m_pTrack->GetNumber()));
    // Read without pumping events first, so the rebuild has to happen within the notification
    // itself.
    EXPECT_EQ("- la - -", EditText(pView));
    // Another track's removal leaves the view open; its own closes it.
    m_pDoc->NotifyViews(nullptr, 17, CBaseDocument::NumberHint(m_pTrack->GetNumber() + 1));
    PumpUiEvents();
    EXPECT_NE(nullptr, Frame());
    m_pDoc->NotifyViews(nullptr, 17, CBaseDocument::NumberHint(m_pTrack->GetNumber()));
    PumpUiEvents();
    // The old frame pointer must not be used from here on; the next opening supplies a new one.
    EXPECT_EQ(nullptr, Frame());
    // The track's only stream going closes a new view too.
    pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    // Hint 16 names a stream, not a track number. The check below means something only if that
    // stream is the last one the track has.
    ASSERT_EQ(1, m_pTrack->GetStreamArray().GetCount());
    m_pDoc->NotifyViews(nullptr, 16, m_pTrack->GetStreamArray().GetAt(0));
    PumpUiEvents();
    EXPECT_EQ(nullptr, Frame());
}

TEST_F(LyricsViewProgram, FontsSwitchAndTheChosenFontIsStored)
{
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    EXPECT_EQ(1, pView->GetCurrentFont());
    pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_LYRICS_FONT_B, 0);
    EXPECT_EQ(2, pView->GetCurrentFont());
    EXPECT_EQ(24, pView->GetFontDesc(2).nSize);
    {
        // The scripted answer lives only in this block, so it serves this one font dialog and no
        // later one.
        CCommonDialogScript script;
        script.AddFontAnswer({IDOK, "DejaVu Serif", 30, 0});
        pView->ChooseFont();
    }
    EXPECT_EQ("DejaVu Serif", pView->GetFontDesc(2).strFace);
    CRegKey key("Lyrics view", FALSE);
    CString strFace;
    key.GetString("Font2Name", "", strFace);
    EXPECT_STREQ("DejaVu Serif", strFace.c_str());
    // The fallbacks here and below differ from the expected values (0 against 30, -1 against 0),
    // so a value that was never stored fails the check.
    EXPECT_EQ(30, key.GetInt("Font2Size", 0));
    EXPECT_EQ(FW_NORMAL, key.GetInt("Font2Weight", -1));
    EXPECT_EQ(0, key.GetInt("Font2Italic", -1));
    EXPECT_EQ("", [&] { CString s; key.GetString("Font1Name", "", s); return std::string(s.c_str()); }())
        << "font 1 untouched";
    pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_LYRICS_FONT_A, 0);
    EXPECT_EQ(1, pView->GetCurrentFont());
}

TEST_F(LyricsViewProgram, TabTypesASpaceAndSlashIsTyped)
{
    CTestClock clock;
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    pView->GetEdit().SetWindowText("");
    Type(pView, "a");
    // Tab has to put a space in the text and not move the focus away, or the slash would miss the
    // edit box.
    QTest::keyClick(pView->GetEdit().GetSafeWidget(), Qt::Key_Tab);
    QTest::keyClick(pView->GetEdit().GetSafeWidget(), Qt::Key_Slash);
    PumpUiEvents();
    EXPECT_EQ("a /", EditText(pView));
    clock.Advance(1000);
    PumpUiEvents();
    // The space from Tab separates two words, so the slash becomes a syllable of its own on the
    // second note.
    EXPECT_EQ("0:a | 480:/", Lyrics());
}

TEST_F(LyricsViewProgram, TheRecordRoundTripsThroughASavedProject)
{
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    // Font 2 is not the one a new view starts with, so finding it after the reload proves that it
    // was read from the file.
    pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_LYRICS_FONT_B, 0);
    const CRect rcPlace(30, 20, 530, 380);
    pFrame->GetOwner()->MoveWindow(&rcPlace);
    PumpUiEvents();
    // A record of the wrong length is refused and changes nothing.
    std::vector<BYTE> bytes(CLyricsViewData::kBytes - 1, 0);
    CMemFile shortFile(bytes.data(), static_cast<UINT>(bytes.size()));
    // The length passed agrees with the file's, one byte under the record size, so the refusal
    // rests on the size and not on a failed read.
    EXPECT_FALSE(pFrame->LoadViewData(&shortFile, kLyricsViewGuid, static_cast<DWORD>(bytes.size()), FALSE));
    EXPECT_EQ(2, pFrame->GetLyricsView()->GetCurrentFont());

    // Saved as a project (kind 0), which keeps its windows; the song came from a MIDI file.
    m_pDoc->GetSeq()->SetFileKind(0);
    const std::string strPath = GetConfigFolder() + "/lyrics.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    // Closing the document ends the life of the document, track and frame pointers; the document
    // and track are looked up again below.
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    m_pTrack = m_pDoc->GetSeq()->GetTrack(m_pDoc->GetCurrentItem());
    CLyricsViewFrame* pReopened = Frame();
    ASSERT_NE(nullptr, pReopened);
    EXPECT_EQ(2, pReopened->GetLyricsView()->GetCurrentFont());
    EXPECT_EQ(m_pTrack, pReopened->GetLyricsView()->GetTrack());
    WINDOWPLACEMENT placement;
    pReopened->GetFramePlacement(&placement);
    EXPECT_EQ(rcPlace, CRect(placement.rcNormalPosition));
}

TEST_F(LyricsViewProgram, PrintsHyphenatedWordsWholeUnderTheHeader)
{
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    pView->GetEdit().SetWindowText("hel-lo world\r\n\r\nsec-ond verse");
    const std::string strPdf = GetConfigFolder() + "/lyrics.pdf";
    SetDefaultPrintPdfPath(strPdf.c_str());
    pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    // Reset straight after the command, so no later print goes to this file.
    SetDefaultPrintPdfPath(nullptr);
    const std::string text = PdfText("-layout", strPdf);
    const std::string strHeader = std::string(m_pDoc->GetProjectTitle().c_str()) + ", Page 1";
    ASSERT_NE(std::string::npos, text.find(strHeader)) << text;
    const size_t nFirst = text.find("hello world");
    const size_t nSecond = text.find("second verse");
    ASSERT_NE(std::string::npos, nFirst) << text;
    ASSERT_NE(std::string::npos, nSecond) << text;
    EXPECT_NE(std::string::npos, text.substr(nFirst, nSecond - nFirst).find("\n\n")) << "the empty line kept";
    // Searches the whole page, so the project title in the header must not contain a hyphen
    // either.
    EXPECT_EQ(std::string::npos, text.find('-')) << text;
    // The header's words: centred on the page, their top half an inch (36 points) down.
    const std::string boxes = PdfText("-bbox", strPdf);
    const std::regex page(R"re(<page width="([0-9.]+)")re");
    // The groups are the left edge, top, right edge and text of a word.
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(boxes, match, page)) << boxes;
    const double dPageWidth = std::stod(match[1]);
    double dLeft = 1e9;
    double dRight = -1;
    double dTop = -1;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
        const std::string strWord = (*it)[4];
        // Keeps "Page", "1" and the word carrying the comma, which ends the title. The span is the
        // full header only because the title is a single word.
        if (strWord != "Page" && strWord != "1" && strWord.find(',') == std::string::npos)
            continue;
        dLeft = std::min(dLeft, std::stod((*it)[1]));
        dRight = std::max(dRight, std::stod((*it)[3]));
        if (strWord == "Page")
            dTop = std::stod((*it)[2]);
    }
    EXPECT_NEAR(dPageWidth / 2, (dLeft + dRight) / 2, 3.0) << boxes;
    EXPECT_NEAR(36.0, dTop, 4.0) << boxes;
    EXPECT_EQ(1, pView->GetPageCount());
}

TEST_F(LyricsViewProgram, HyphenationBreaksTheWordsOverTheNotes)
{
    const std::string strDictionary = GetConfigFolder() + "/hyph_en_US.dic";
    // The test works on a copy because it deletes the dictionary later on; the installed one stays
    // in place.
    std::filesystem::copy_file(CLyricsHyphenator::FindDictionary("", "en_US"), strDictionary,
                               std::filesystem::copy_options::overwrite_existing);
    m_program.App().WriteIniString("HyphenDir", strDictionary.c_str());
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    ASSERT_TRUE(pView->HasHyphenator());
    ASSERT_NE(nullptr, pView->GetHyphenateButton().m_hWnd);
    pView->GetEdit().SetWindowText("hyphenation");
    pView->ApplyText();
    pView->RebuildText();
    // Ctrl+H with no selection hyphenates all of the text and applies it.
    pView->GetEdit().SetFocus();
    QTest::keyClick(pView->GetEdit().GetSafeWidget(), Qt::Key_H, Qt::ControlModifier);
    PumpUiEvents();
    // One word on the first note becomes three syllables on three notes, and the fourth note is
    // left with its "-".
    EXPECT_EQ("0:hy- | 480:phen- | 960:ation", Lyrics());
    EXPECT_EQ("hy-phen-ation -", EditText(pView));

    // A dictionary gone since the view opened: the message, and nothing changes.
    std::filesystem::remove(strDictionary);
    pView->GetHyphenateButton().SendMessage(BM_CLICK, 0, 0);
    PumpUiEvents();
    const std::vector<CMessageBoxCall> calls = m_program.Boxes().GetCalls();
    // Must be fatal, since calling back() on an empty list is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("You need an updated hyphenator.", calls.back().strText);
    EXPECT_EQ("0:hy- | 480:phen- | 960:ation", Lyrics());
}

TEST_F(LyricsViewProgram, WithoutADictionaryThereIsNoHyphenateButton)
{
    m_program.App().WriteIniString("HyphenDir", (GetConfigFolder() + "/no-such-dictionaries").c_str());
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    EXPECT_FALSE(pFrame->GetLyricsView()->HasHyphenator());
    EXPECT_EQ(nullptr, pFrame->GetLyricsView()->GetHyphenateButton().m_hWnd);
}

TEST_F(LyricsViewProgram, TrackSwitchingShowsTheNextTrackInTheCaption)
{
    CLyricsViewFrame* pFrame = OpenFromViewMenu();
    ASSERT_NE(nullptr, pFrame);
    CLyricsView* pView = pFrame->GetLyricsView();
    const int nFirst = m_pTrack->GetNumber();
    CString strCaption;
    pFrame->GetCaption(strCaption);
    // Track numbers count from 0 but are shown from 1, hence the + 1 here and the + 2 after moving
    // to the next track.
    EXPECT_NE(std::string::npos, std::string(strCaption.c_str()).find(" - Lyrics - Трек " + std::to_string(nFirst + 1)))
        << strCaption.c_str();
    // The next track is made with a clip of its own when it does not exist.
    pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_LYRICS_NEXT_TRACK, 0);
    EXPECT_EQ(nFirst + 1, pView->GetTrackNumber());
    ASSERT_NE(nullptr, pView->GetTrack());
    EXPECT_EQ(pView->GetTrack(), m_pDoc->GetSeq()->GetTrack(nFirst + 1));
    // A new track has no notes, so the box is empty and lacks even the "-" placeholders.
    EXPECT_EQ("", EditText(pView));
    pFrame->GetCaption(strCaption);
    EXPECT_NE(std::string::npos, std::string(strCaption.c_str()).find("Трек " + std::to_string(nFirst + 2)));
    // Numbers stay within 0 to 2046: the bus pseudo-track 2047 is never taken.
    pView->SwitchTrack(5000);
    EXPECT_EQ(2046, pView->GetTrackNumber());
    pView->SwitchTrack(-3);
    EXPECT_EQ(0, pView->GetTrackNumber());
}
