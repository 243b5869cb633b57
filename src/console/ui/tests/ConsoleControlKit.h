#pragma once
// Test support for the console controls: a song with one MIDI track whose automation document
// the controls connect to, a strip that records what its controls tell it, and an application
// whose loop hands thread messages (the deferred updates) to their objects.
#include <utility>
#include <vector>

#include "automation/tests/AutomationSongKit.h"
#include "console/ui/ConsoleControl.h"
#include "foundation/ThreadMsg.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/resources.h"

// The window layer and the control bitmaps, ready before any control of a fixture is made: the
// first member of a fixture.
struct CConsoleUiReady
{
    CConsoleUiReady()
    {
        InitUiForTesting();
        RegisterUikitUiResources();
    }
};

class CConsoleTestApp : public CWinApp
{
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return CThreadMsg::Dispatch(*pMsg) || CWinApp::PreTranslateMessage(pMsg);
    }
};

// A strip of a console view over pDoc (no view when bHasView is false).
class CRecordingStrip final : public CConsoleControlOwner
{
public:
    explicit CRecordingStrip(IUnknown* pAutomationDoc) : pDoc(pAutomationDoc) {}

    HRESULT GetAutomationDocument(IUnknown** ppDoc) override
    {
        if (!bHasView)
            return E_ACCESSDENIED;
        *ppDoc = pDoc;
        if (pDoc)
            pDoc->AddRef();
        return S_OK;
    }
    void ApplyControlValue(int nControlId, int nHow) override { changes.emplace_back(nControlId, nHow); }
    void OnControlStateChanged(int nControlId) override { stateChanges.push_back(nControlId); }
    void FocusControl(int nControlId, int nHow) override { focusRequests.emplace_back(nControlId, nHow); }
    CWnd* GetStripWindow() override { return pWindow; }
    void MarkDocumentModified() override { ++nModified; }

    IUnknown* pDoc;
    bool bHasView = true;
    CWnd* pWindow = nullptr;
    std::vector<std::pair<int, int>> changes;
    std::vector<int> stateChanges;
    std::vector<std::pair<int, int>> focusRequests;
    int nModified = 0;
};

// A song with MIDI track 0; the console controls connect to its volume (controller 7).
class CConsoleSong
{
public:
    CConsoleSong() { pTrack = CTrack::Create(song.pSeq, 0, 0); }

    // The connection arguments of a MIDI track strip's volume control of track nTrack.
    static HRESULT ConnectVolume(CZentConsoleControl& control, int nTrack = 0)
    {
        return control.Connect("Track 1 Volume", 0.0, ParamConnectionIds::kStripKind, kTrackTargetType, nTrack,
                               GUID_NULL, GUID_NULL, GUID_NULL, ParamConnectionIds::kMidiControllerParam, "Vol", 7);
    }
    // The track's volume parameter (no reference kept; the song holds it).
    CAudAutomationParam* Volume(int nTrack = 0) const
    {
        CTrack* pOf = nTrack == 0 ? pTrack : song.pSeq->GetTrack(nTrack);
        IAutomationParam* pParam = nullptr;
        CAutomationSong::SetOf(pOf)->GetOutputAt(0)->GetParam(&pParam);
        pParam->Release();
        return CAudAutomationParam::From(pParam);
    }
    double VolumeValue(int nTrack = 0) const
    {
        double d = -1.0;
        Volume(nTrack)->GetValue(&d);
        return d;
    }
    IAutomationGangList* Gangs() const
    {
        IAutomationGangList* pList = nullptr;
        song.pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pList));
        pList->Release();   // the document keeps it
        return pList;
    }

    CAutomationSong song;
    CTrack* pTrack = nullptr;
};
