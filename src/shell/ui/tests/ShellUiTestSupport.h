#pragma once
// Shared by the shell's window tests: the resources the shell shows, fixture files made in the
// test's configuration folder, a MIDI file of one note, and a view that logs now-time hints.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/PlxMidiEffect.h"
#include "engine/Transport.h"
#include "instruments/InstrumentFiles.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CView.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/resources.h"

inline void InitShellUiForTesting()
{
    InitUiForTesting();
    RegisterUiResources();
    RegisterUikitUiResources();
    RegisterShellResources();
    RegisterInstrumentsResources();
    RegisterShellUiResources();
}

// A soft synth that logs the stops it is told of, with their times.
class CStopLogSynth final : public CUnknownImpl<IPlxSoftSynthPlay>
{
public:
    HRESULT NotifyStart(LONG) override { return S_OK; }
    HRESULT NotifyLoop(LONG, LONG) override { return S_OK; }
    HRESULT NotifyStop(LONG lTick) override
    {
        stops.push_back(lTick);
        return S_OK;
    }
    HRESULT TakeWindow(LONG, LONG, int, CMidiEventQueue*) override { return S_OK; }
    std::vector<LONG> stops;
};

// Notes the now-time hints its project sends; ends the dialog pDlg, when set, as one comes.
struct CNowLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        if (lHint != kHintNowTime)
            return;
        nows.push_back(reinterpret_cast<intptr_t>(pHint));
        if (pDlg && pDlg->m_hWnd)
            pDlg->EndDialog(IDOK);
    }
    std::vector<intptr_t> nows;
    CDialog* pDlg = nullptr;
};

// What a command's update handler said: enabled, and the check state (-1 when not set).
struct CCommandUiState : CCmdUI
{
    explicit CCommandUiState(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override { bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { nChecked = nCheck; }
    bool bEnabled = false;
    int nChecked = -1;
};

// The main frame of a started program, the project it opened at start and that project's song;
// null where the program did not start or opened none.
struct CStartedProjectParts
{
    CMainFrame* pFrame = nullptr;
    CZentrickDoc* pDoc = nullptr;
    CSeq* pSeq = nullptr;
};

// Starts the application with a command line, as main() does; closes it at the end unless the
// test did.
struct CStartedApp
{
    explicit CStartedApp(std::vector<std::string> args)
    {
        std::vector<char*> argv = {const_cast<char*>("tonvale")};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        bStarted = app.InitInstance();
    }
    CStartedProjectParts Project()
    {
        CStartedProjectParts parts;
        if (!bStarted)
            return parts;
        parts.pFrame = app.GetMainFrame();
        parts.pDoc = GetActiveProjectDoc();
        parts.pSeq = parts.pDoc ? parts.pDoc->GetSeq() : nullptr;
        return parts;
    }
    ~CStartedApp()
    {
        if (!bClosed && app.GetMainFrame())
            Close();
    }
    // Closes the main window and runs the loop to its end; the exit code.
    int Close()
    {
        bClosed = true;
        app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
        return app.Run();
    }
    CZentrickApp app;
    BOOL bStarted = FALSE;
    bool bClosed = false;
};

// The program started with its new project, for tests of the main frame's bars: Idle runs the
// command update as idle work does (floating bars included). Closing at the end asks nothing.
struct CStartedProjectWindow : CStartedProjectParts
{
    CStartedProjectWindow()
    {
        InitShellUiForTesting();
        started.emplace(std::vector<std::string>{});
        static_cast<CStartedProjectParts&>(*this) = started->Project();
    }
    ~CStartedProjectWindow()
    {
        started->app.m_bRecording = false;
        for (CZentrickDoc* pOpen : GetOpenProjects())
            pOpen->SetModifiedFlag(FALSE);
        EXPECT_EQ(0, started->Close());
    }
    void Idle()
    {
        pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }

    CMessageBoxScript boxes;
    std::optional<CStartedApp> started;
};

// A format-0 MIDI file with one middle C of a quarter note at 120 ticks per quarter.
inline std::string MakeMidiFileBytes()
{
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120,
        'M', 'T', 'r', 'k', 0, 0, 0, 12,
        0x00, 0x90, 60, 100,
        0x78, 0x80, 60, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

inline std::string WriteTestFile(const std::string& strName, const std::string& bytes)
{
    const std::string strPath = GetConfigFolder() + "/" + strName;
    std::ofstream(strPath, std::ios::binary) << bytes;
    return strPath;
}

inline std::string ReadTestFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plays pSeq as a loop of ten quarter notes, so that it goes on for as long as a test needs,
// and tells the application it plays. FALSE when the transport refused.
inline bool PlayLooping(CZentrickApp& app, CSeq* pSeq)
{
    LoopInfo loop;
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nStart = 0;
    loop.nEnd = CXTime::TicksToUTicks(9600);
    pSeq->SetLoopInfo(loop);
    if (CTransport::SetPlaySequence(pSeq, 1) != 1 || CTransport::Play(nullptr, nullptr) != 1)
        return false;
    app.m_bPlaying = true;
    return true;
}
