// The project's audio, clock, metronome, insert, file and view commands in the running program,
// installed as main() installs it: every command reaches a handler, each item's state follows
// the transport and the selection, and the commands change the song as the user sees it.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tests/AppViews.h"
#include "app/tests/SuiteProgram.h"
#include "commands/AudioFileToTrack.h"
#include "commands/tests/SoxMeasures.h"
#include "commands/ui/resources.h"
#include "console/ui/QarvexConsoleView.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "engine/Transport.h"
#include "engine/QrvxClassList.h"
#include "engine/tests/RecordingMidiOut.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Registry.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/EditCommandIds.h"
#include "shell/resources.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/resources.h"
#include "views/ui/resources.h"

namespace {

// The transport states an item is asked in, in this order.
enum ETransport { kStopped, kPlayingThis, kPlayingOther, kRecording };

class DocumentCommandsProgram : public CSuiteProgramTest
{
protected:
    void SetUp() override
    {
        CSuiteProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(nullptr, m_pSeq);
        m_pSeq->SetClock(CSeq::kClockInternal);
        m_pSeq->GetMetronome() = MetronomeInfo();
        m_pDoc->GetUndoList().Clear();
    }
    void TearDown() override
    {
        SetTransport(kStopped);
        m_pDoc->SetModifiedFlag(FALSE);
        PumpUiEvents();
    }

    CCommandUiState State(UINT nID)
    {
        CCommandUiState state(nID);
        state.DoUpdate(m_pFrame, FALSE);
        return state;
    }
    // "1" or "0" per transport state, in the order of ETransport.
    std::string EnabledOver(UINT nID)
    {
        std::string strEnabled;
        for (ETransport state : {kStopped, kPlayingThis, kPlayingOther, kRecording}) {
            SetTransport(state);
            strEnabled += State(nID).bEnabled ? '1' : '0';
        }
        SetTransport(kStopped);
        return strEnabled;
    }
    // The flags the program's items read; another song is the play sequence while another
    // project plays.
    void SetTransport(ETransport state)
    {
        CZentrickApp& app = s_pStarted->app;
        app.m_bPlaying = state != kStopped;
        app.m_bRecording = state == kRecording;
        if (state == kPlayingOther && !m_pOther)
            m_pOther = CSeq::Create();
        CTransport::SetPlaySequence(state == kPlayingOther ? m_pOther : m_pSeq, 0);
        if (state != kPlayingOther && m_pOther) {
            CSeq::Destroy(m_pOther);
            m_pOther = nullptr;
        }
    }

    // A second of a -12 dB sine imported into track nTrack.
    void ImportSine(int nTrack)
    {
        const int nRate = m_pSeq->GetSampleRate();
        std::vector<float> sine(static_cast<std::size_t>(nRate));
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / nRate));
        const std::string strPath = (MakeTestFolder() / "sine.wav").string();
        WriteSndfileSamples(strPath, 1, nRate, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        ASSERT_TRUE(ImportAudioFileToTrack(m_pDoc, nTrack, CXTime(m_pSeq->GetTimeBase(), 0), strPath.c_str()));
    }

    CSeq* m_pOther = nullptr;
};

} // namespace

// Every command of the audio, clip, insert, transport, file and view groups is answered by a
// handler somewhere along the project's route; none falls through.
TEST_F(DocumentCommandsProgram, EveryCommandReachesAHandler)
{
    const UINT kIds[] = {
        32853, 32854, 32855, 32856, 32857, 32858, 32859, 32860, 32861, 32862, 32863, 32864,
        56832, 57087, 56576, 56831, 33322, 33323, 33492, 33286, 33154, 33608, 33612, 33613, 32837, 33245,
        32949, 32950, 32952, 32951, 33319, 33137, 33138, 33139, 33147, 33148, 33152, 33151, 33149,
        57602, 32903, 32843, 32899, 32912, 32913, 32891, 32892, 32893, 32894, 32898, 32788,
        57088, 57343, 56065, 56319,
    };
    for (UINT nID : kIds) {
        SCOPED_TRACE(nID);
        AFX_CMDHANDLERINFO info{};
        EXPECT_TRUE(m_pFrame->OnCmdMsg(nID, CN_COMMAND, nullptr, &info));
    }
}

// Each item's state over stopped, playing this project, playing another and recording, with
// audio selected and with MIDI events only.
TEST_F(DocumentCommandsProgram, ItemsFollowTheTransportAndTheSelection)
{
    ImportSine(0);
    CStream* pMidi = CStream::Create(CTrack::Create(m_pSeq, 1), 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetDuration(100);
    ASSERT_TRUE(pMidi->InsertEventAt(0, note));
    m_pDoc->RebuildTrackDict();

    struct CCase
    {
        UINT nID;
        const char* pszAudio;   // with the audio track's events selected
        const char* pszMidi;    // with only MIDI events selected
    };
    const CCase kCases[] = {
        {ID_EDIT_AUDIO_LOUDER, "1110", "0000"},   {ID_EDIT_AUDIO_SOFTER, "1110", "0000"},
        {ID_EDIT_AUDIO_NORMALIZE, "1110", "0000"}, {ID_EDIT_AUDIO_REVERSE, "1110", "0000"},
        {ID_CLOCK_INTERNAL, "1010", "1010"},      {ID_CLOCK_MIDI, "1010", "1010"},
        {ID_CLOCK_SMPTE, "1010", "1010"},         {ID_CLOCK_AUDIO, "1010", "1010"},
        {ID_CLOCK_QARVEX, "1010", "1010"},        {ID_FILE_CLOSE, "1010", "1010"},
        {ID_METRONOME_DURING_PLAYBACK, "1000", "1000"}, {ID_METRONOME_DURING_RECORD, "1000", "1000"},
        {ID_METRONOME_ACCENT_FIRST_BEAT, "1000", "1000"}, {ID_METRONOME_PC_SPEAKER, "1000", "1000"},
        {ID_METRONOME_MIDI_NOTE, "1000", "1000"}, {ID_COUNT_IN_BEATS, "1000", "1000"},
        {ID_COUNT_IN_MEASURES, "1000", "1000"},   {ID_UPDATE_PATCH_CACHE, "0000", "0000"},
        {ID_DRAG_DROP_OPTIONS, "1111", "1111"},   {ID_INSERT_AUDIO_FILE, "1000", "1000"},
        {ID_INSERT_TEMPO, "1110", "1110"},        {ID_CHANGE_AUDIO_BIT_DEPTH, "1000", "1000"},
        {ID_HARDWARE_CONSOLE_FIRST + 2, "1000", "1000"},
    };
    for (const auto& [nTrack, bAudio] : {std::pair{0, true}, std::pair{1, false}}) {
        SelectTrack(nTrack);
        for (const CCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.nID << (bAudio ? " audio" : " MIDI"));
            EXPECT_EQ(bAudio ? c.pszAudio : c.pszMidi, EnabledOver(c.nID));
        }
    }
}

// Each clock item sets the song's clock and is the one checked; the hardware mixer's clock can
// be chosen, but the song then does not start.
TEST_F(DocumentCommandsProgram, ClockItemsSetTheClockAndQarvexRefusesToStart)
{
    const UINT kClocks[] = {ID_CLOCK_INTERNAL, ID_CLOCK_MIDI, ID_CLOCK_SMPTE, ID_CLOCK_AUDIO, ID_CLOCK_QARVEX};
    for (int nKind = 4; nKind >= 0; --nKind) {
        SCOPED_TRACE(nKind);
        m_pDoc->SetModifiedFlag(FALSE);
        Command(kClocks[nKind]);
        EXPECT_EQ(nKind, m_pSeq->GetClock());
        EXPECT_TRUE(m_pDoc->IsModified());
        for (int nOther = 0; nOther < 5; ++nOther)
            EXPECT_EQ(nOther == nKind ? 1 : 0, State(kClocks[nOther]).nChecked) << nOther;
    }
    Command(ID_CLOCK_QARVEX);
    ASSERT_EQ(1, State(ID_CLOCK_QARVEX).nChecked);
    EXPECT_EQ(0, CTransport::SetPlaySequence(m_pSeq, 0)) << "no timer plays the hardware mixer's clock";
    Command(ID_CLOCK_INTERNAL);
    EXPECT_EQ(1, CTransport::SetPlaySequence(m_pSeq, 0));
}

// The count-in unit items act as a radio pair; the other metronome items each flip their own
// word of the song's metronome record, and the project is modified.
TEST_F(DocumentCommandsProgram, MetronomeItemsToggleTheSongsWordsAndTheCountInIsARadioPair)
{
    MetronomeInfo& metronome = m_pSeq->GetMetronome();
    Command(ID_COUNT_IN_BEATS);
    EXPECT_EQ(1, metronome.nCountInUnit);
    EXPECT_EQ(1, State(ID_COUNT_IN_BEATS).nChecked);
    EXPECT_EQ(0, State(ID_COUNT_IN_MEASURES).nChecked);
    Command(ID_COUNT_IN_BEATS);
    EXPECT_EQ(1, metronome.nCountInUnit) << "choosing it again keeps it";
    Command(ID_COUNT_IN_MEASURES);
    EXPECT_EQ(0, metronome.nCountInUnit);
    EXPECT_EQ(0, State(ID_COUNT_IN_BEATS).nChecked);
    EXPECT_EQ(1, State(ID_COUNT_IN_MEASURES).nChecked);

    struct CSwitch
    {
        UINT nID;
        LONG MetronomeInfo::*pWord;
    };
    const CSwitch kSwitches[] = {
        {ID_METRONOME_DURING_PLAYBACK, &MetronomeInfo::bDuringPlayback},
        {ID_METRONOME_DURING_RECORD, &MetronomeInfo::bDuringRecording},
        {ID_METRONOME_ACCENT_FIRST_BEAT, &MetronomeInfo::bAccentFirstBeat},
        {ID_METRONOME_PC_SPEAKER, &MetronomeInfo::bPcSpeaker},
        {ID_METRONOME_MIDI_NOTE, &MetronomeInfo::bMidiNote},
    };
    for (const CSwitch& s : kSwitches) {
        SCOPED_TRACE(s.nID);
        const MetronomeInfo before = metronome;
        m_pDoc->SetModifiedFlag(FALSE);
        Command(s.nID);
        EXPECT_EQ(before.*s.pWord ? 0 : 1, metronome.*s.pWord);
        EXPECT_EQ(metronome.*s.pWord, State(s.nID).nChecked);
        EXPECT_TRUE(m_pDoc->IsModified());
        for (const CSwitch& other : kSwitches) {
            if (other.nID != s.nID) {
                EXPECT_EQ(before.*other.pWord, metronome.*other.pWord) << other.nID;
            }
        }
        Command(s.nID);
        EXPECT_EQ(before.*s.pWord, metronome.*s.pWord);
    }
}

// The tempo item inserts the dialog's tempo at the now time, as one undo step.
TEST_F(DocumentCommandsProgram, TheTempoItemInsertsATempoAtTheNowTime)
{
    m_pSeq->SetNowTicks(3840);
    const int nEntries = m_pSeq->GetTempoMap()->GetCount();
    RunStepsInLoop({[] {
        CWnd* pDlg = FindShownWindow("Темп");
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_TEMPO_VALUE, "90.00");
        Click(pDlg->GetDlgItem(IDOK));
    }});
    Command(ID_INSERT_TEMPO);
    const CTempoMap& map = *m_pSeq->GetTempoMap();
    ASSERT_EQ(nEntries + 1, map.GetCount());
    const int nAt = map.IndexAtTick(3840);
    EXPECT_EQ(3840, map.GetEntry(nAt).nTick);
    EXPECT_EQ(9000, map.GetEntry(nAt).nTempo);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(nEntries, m_pSeq->GetTempoMap()->GetCount());
}

// On an output that caches patches the status line says so while the song's patches go out; a
// cache that cannot hold them is told with the program's warning.
TEST_F(DocumentCommandsProgram, RefreshingThePatchCacheShowsItsStatusAndWarnsWhenFull)
{
    CRecordingOut output(TRUE);
    auto* pBar = dynamic_cast<CStatusBar*>(m_pFrame->GetMessageBar());
    ASSERT_NE(nullptr, pBar);
    std::set<std::string> shown;
    output.m_onCache = [&] { shown.insert(pBar->GetPaneText(0).c_str()); };
    ASSERT_TRUE(State(ID_UPDATE_PATCH_CACHE).bEnabled);

    CMessageBoxScript boxes;
    Command(ID_UPDATE_PATCH_CACHE);
    EXPECT_EQ(std::set<std::string>{LoadResString(nullptr, IDS_UPDATING_PATCH_CACHE)}, shown);
    EXPECT_FALSE(output.m_calls.empty());
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_STRNE(LoadResString(nullptr, IDS_UPDATING_PATCH_CACHE), pBar->GetPaneText(0).c_str());

    output.m_bAccept = FALSE;
    Command(ID_UPDATE_PATCH_CACHE);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(LoadResString(nullptr, IDS_PATCH_CACHE_FULL), boxes.GetCalls()[0].strText);
}

// The drag-and-drop options are read afresh from the registry before the sheet shows them;
// Cancel stores nothing, OK stores what the sheet shows.
TEST_F(DocumentCommandsProgram, DragAndDropOptionsAreReloadedAndStoredOnOkOnly)
{
    CRegKey("DragDrop", TRUE).SetInt("AskEveryTime", 0);
    bool bAskShown = true;
    const auto toggleAskThen = [&](int nButton) {
        return [&bAskShown, nButton] {
            CWnd* pSheet = FindShownWindow("Drag and Drop Options");
            ASSERT_NE(nullptr, pSheet);
            CWnd* pPage = dynamic_cast<CPropertySheet*>(pSheet)->GetActivePage();
            bAskShown = pPage->IsDlgButtonChecked(IDC_DRAG_ASK) == BST_CHECKED;
            Click(pPage->GetDlgItem(IDC_DRAG_ASK));
            Click(pSheet->GetDlgItem(nButton));
        };
    };
    RunStepsInLoop({toggleAskThen(IDCANCEL)});
    Command(ID_DRAG_DROP_OPTIONS);
    EXPECT_FALSE(bAskShown) << "the registry's value, read afresh";
    EXPECT_EQ(0, CRegKey("DragDrop", FALSE).GetInt("AskEveryTime", -1));

    RunStepsInLoop({toggleAskThen(IDOK)});
    Command(ID_DRAG_DROP_OPTIONS);
    EXPECT_EQ(1, CRegKey("DragDrop", FALSE).GetInt("AskEveryTime", -1));
}

// A console entry stores its system number, whatever was pending, and opens the hardware console
// view; a number past the installed systems binds the console to nothing and stays pending.
TEST_F(DocumentCommandsProgram, AConsoleEntryStoresItsNumberAndOpensTheConsoleView)
{
    ASSERT_LE(CountQarvexSystems(), 2);
    m_pDoc->m_nPendingConsoleSystem = 5;
    Command(ID_HARDWARE_CONSOLE_FIRST + 2);
    PumpUiEvents();
    EXPECT_EQ(2, m_pDoc->m_nPendingConsoleSystem);
    auto* pConsole = FindAppView<CQarvexConsoleView>();
    ASSERT_NE(nullptr, pConsole);
    EXPECT_FALSE(pConsole->IsBound());
    pConsole->GetParentFrame()->DestroyWindow();
    m_pDoc->m_nPendingConsoleSystem = -1;
    PumpUiEvents();
}

// A console entry of the View menu shows the console picture beside its name as the menu opens.
TEST_F(DocumentCommandsProgram, TheViewMenusConsoleEntriesShowTheConsolePicture)
{
    constexpr UINT kEntry = ID_HARDWARE_CONSOLE_FIRST + 1;
    // The project window's menu is the one on the bar.
    CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    CMenu* pMenu = pChild->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    CMenu* pView = nullptr;
    for (int i = 0; i < static_cast<int>(pMenu->GetMenuItemCount()) && !pView; ++i) {
        CMenu* pSub = pMenu->GetSubMenu(i);
        if (pSub && pSub->GetMenuState(ID_VIEW_CONSOLE, MF_BYCOMMAND) != static_cast<UINT>(-1))
            pView = pSub;
    }
    ASSERT_NE(nullptr, pView);
    // Two installed systems: the menu lists them as it opens.
    const std::vector<std::string> keys = {"Qarvex\\{1E0F4A11-0000-4000-8000-000000000001}",
                                           "Qarvex\\{1E0F4A11-0000-4000-8000-000000000002}"};
    for (const std::string& strKey : keys) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CLASSES_ROOT, strKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                                &hKey, nullptr));
        RegCloseKey(hKey);
    }
    PumpUiEvents();
    QMenu* pShown = nullptr;
    for (QMenu* pBarMenu : m_pFrame->GetSafeWidget()->findChild<QMenuBar*>()->findChildren<QMenu*>())
        if (pBarMenu->title() == "&Вид")
            pShown = pBarMenu;
    ASSERT_NE(nullptr, pShown);
    pShown->popup(QPoint(0, 0));
    PumpUiEvents();
    QIcon entryIcon;
    for (QAction* pAction : pShown->actions())
        if (pAction->data().toUInt() == kEntry)
            entryIcon = pAction->icon();
    pShown->close();
    PumpUiEvents();
    for (const std::string& strKey : keys)
        RegDeleteTree(HKEY_CLASSES_ROOT, strKey.c_str());
    ASSERT_FALSE(entryIcon.isNull());
    // The desk: its black frame, its grey body and a white fader cap.
    const QImage desk = entryIcon.pixmap(QSize(16, 15)).toImage();
    const auto Rgb = [](COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); };
    EXPECT_EQ(Rgb(GetSysColor(COLOR_BTNTEXT)), desk.pixelColor(0, 0));
    EXPECT_EQ(Rgb(GetSysColor(COLOR_BTNSHADOW)), desk.pixelColor(1, 1));
    EXPECT_EQ(Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)), desk.pixelColor(3, 6));
}

// Close does nothing while this project plays, and closes it otherwise.
TEST_F(DocumentCommandsProgram, CloseIsRefusedWhileThisProjectPlays)
{
    SetTransport(kPlayingThis);
    Command(ID_FILE_CLOSE);
    PumpUiEvents();
    EXPECT_EQ(m_pDoc, GetActiveProjectDoc());
}

// The bit-depth dialog's Cancel changes nothing; OK on 24 bits rewrites the imported audio into
// 24-bit files.
TEST_F(DocumentCommandsProgram, TheBitDepthDialogRewritesTheAudioAtTwentyFourBits)
{
    ImportSine(0);
    ASSERT_EQ(16, m_pSeq->GetBitDepth());
    char szFolder[1024] = {};
    ASSERT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
    const auto files = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(szFolder))
            names.insert(entry.path().string());
        return names;
    };
    const std::set<std::string> before = files();
    const auto pressThen = [](int nButton) {
        return [nButton] {
            CWnd* pDlg = FindShownWindow("Изменить формат аудио");
            ASSERT_NE(nullptr, pDlg);
            Click(pDlg->GetDlgItem(nButton));
        };
    };
    CMessageBoxScript boxes({IDOK});
    RunStepsInLoop({pressThen(IDCANCEL)});
    Command(ID_CHANGE_AUDIO_BIT_DEPTH);
    EXPECT_EQ(16, m_pSeq->GetBitDepth());
    EXPECT_EQ(before, files());
    EXPECT_TRUE(boxes.GetCalls().empty());

    RunStepsInLoop({pressThen(IDOK)});
    Command(ID_CHANGE_AUDIO_BIT_DEPTH);
    EXPECT_EQ(24, m_pSeq->GetBitDepth());
    std::vector<std::string> added;
    for (const std::string& strFile : files())
        if (!before.count(strFile))
            added.push_back(strFile);
    ASSERT_FALSE(added.empty());
    for (const std::string& strFile : added)
        EXPECT_EQ("24", Soxi("-b", strFile)) << strFile;
}

// Export Audio writes the mix to the file named and leaves the project as it was: no step joins
// the undo history, so the next undo still takes back the user's last edit.
TEST_F(DocumentCommandsProgram, ExportAudioWritesTheFileAndFilesNoUndoStep)
{
    ImportSine(0);
    SelectTrack(0);
    CUndoList& undo = m_pDoc->GetUndoList();
    const int nSteps = undo.GetCount();
    const int nCursor = undo.GetCursor();
    const std::string strWave = (MakeTestFolder() / "export.wav").string();
    CMessageBoxScript boxes;
    // The dialog as the user fills it: the file's name typed, Return.
    RunStepsInLoop({[&] {
        // The title goes on with the range the selection holds.
        CWnd* pDlg = nullptr;
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (pTop->isVisible() && pTop->windowTitle().startsWith(LoadResString(nullptr, IDS_EXPORT_AUDIO_TITLE)))
                pDlg = WindowOfTopLevel(pTop);
        ASSERT_NE(nullptr, pDlg);
        CWnd* pName = pDlg->GetDlgItem(edt1);
        pName->SetFocus();
        pName->SendMessage(EM_SETSEL, 0, -1);
        QTest::keyClicks(pName->GetSafeWidget(), QString::fromStdString(strWave));
        QTest::keyClick(pName->GetSafeWidget(), Qt::Key_Return);
    }});
    Command(ID_FILE_EXPORT_AUDIO);
    PumpUiEvents();
    EXPECT_TRUE(boxes.GetCalls().empty()) << boxes.GetCalls().front().strText;
    EXPECT_FALSE(Soxi("-c", strWave).empty()) << "the mix was written";
    EXPECT_EQ(nSteps, undo.GetCount());
    EXPECT_EQ(nCursor, undo.GetCursor());
}
