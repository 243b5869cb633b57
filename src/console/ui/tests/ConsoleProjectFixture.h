#pragma once
// The console tests' project: the program started with the console view kind and a new project
// whose song the test fills, and the console opened on it with a schedule thread that is never
// started (its timers are recorded, never called).
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/resources.h"
#include "automation/ui/resources.h"
#include "commands/resources.h"
#include "console/tests/ConsoleTracks.h"
#include "console/ui/ViewKindRows.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "foundation/ScheduleThread.h"
#include "foundation/resources.h"
#include "model/Seq.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/audioengine/DocParamCollection.h"
#include "model/Track.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ChildFrame.h"
#include "uikit/ui/BaseDocTemplate.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

// Chooses command nId of the pop-up menu that opens next (none such: closes it), noting the
// commands of its items and of the checked ones where asked.
inline void ChooseFromNextMenu(UINT nId, std::vector<UINT>* pChecked = nullptr, std::vector<UINT>* pItems = nullptr)
{
    QTimer::singleShot(0, [nId, pChecked, pItems] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        QAction* pChosen = nullptr;
        for (QAction* pAction : pMenu->actions()) {
            if (pItems)
                pItems->push_back(pAction->data().toUInt());
            if (pChecked && pAction->isChecked())
                pChecked->push_back(pAction->data().toUInt());
            if (pAction->data().toUInt() == nId)
                pChosen = pAction;
        }
        if (!pChosen) {
            pMenu->close();
            return;
        }
        pMenu->setActiveAction(pChosen);
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
}

// A view of the project without a window that notes the hints the project sends.
class CHintRecordingView final : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        hints.emplace_back(static_cast<int>(lHint), static_cast<int>(reinterpret_cast<intptr_t>(pHint)));
    }
    std::vector<std::pair<int, int>> hints;
};

class CConsoleProjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        RegisterFoundationResources();
        RegisterConsoleUiResources();
        RegisterCommandResources();
        RegisterAutomationResources();
        RegisterAutomationUiResources();
        SetViewKindTable(GetConsoleViewKindRows());
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
    }
    void TearDown() override
    {
        if (m_pStarted)
            m_pStarted->app.StopPlayback();
        if (m_pStarted && m_pStarted->app.GetMainFrame()) {
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        }
        m_pStarted.reset();
        SetViewKindTable({});
    }

    // MIDI tracks 0 .. nMidi - 1 and audio tracks at the given numbers in the new project's song
    // (which holds only the reserved bus track).
    void MakeSong(int nMidi, std::vector<int> audio = {})
    {
        for (int n = 0; n < nMidi; ++n)
            AddTracks(m_pSeq, {{n, 0}});
        for (int n : audio)
            AddTracks(m_pSeq, {{n, -1}});
        m_pDoc->RebuildTrackDict();
    }

    CZentConsoleView* Open()
    {
        auto* pView = dynamic_cast<CZentConsoleView*>(OpenDocumentView(m_pDoc, ID_VIEW_CONSOLE, TRUE));
        if (pView)
            pView->SetScheduleThread(&m_schedule);
        PumpUiEvents();
        return pView;
    }

    // The engine's automation parameter of that owner (nIndex -1: any number), or null.
    CAudAutomationParam* FindEngineParam(REFGUID ownerClass, int nOwner, REFGUID paramId, int nIndex = -1)
    {
        IAutomationDoc* pAutomation = nullptr;
        if (FAILED(m_pSeq->GetAudDocument()->GetAutomationDocument(&pAutomation)) || !pAutomation)
            return nullptr;
        IDocParamCollection* pParams = nullptr;
        pAutomation->QueryInterface(IID_IDocParamCollection, reinterpret_cast<void**>(&pParams));
        pAutomation->Release();
        if (!pParams)
            return nullptr;
        CParamQuery query;
        query.ownerClass = ownerClass;
        query.nOwnerIndex = nOwner;
        query.paramId = paramId;
        query.nIndex = nIndex;
        IAutomationParam* pParam = nullptr;
        pParams->GetMatch(query, 0, &pParam);
        pParams->Release();
        if (!pParam)
            return nullptr;
        pParam->Release();   // the automation document keeps it
        return CAudAutomationParam::From(pParam);
    }

    CZentConsoleView* OpenHardwareConsole()
    {
        return OpenMadeView([] { return static_cast<CView*>(new CZentConsoleView(TRUE)); });
    }
    // A console the test makes, in a frame of its own.
    CZentConsoleView* OpenMadeView(std::function<CView*()> newView)
    {
        auto* pTemplate = dynamic_cast<CBaseDocTemplate*>(m_pDoc->GetDocTemplate());
        if (!pTemplate)
            return nullptr;
        CBaseDocTemplate::FrameFactory oldFrame;
        CBaseDocTemplate::ViewFactory oldView;
        pTemplate->ExchangeCreateInfo([] { return static_cast<CFrameWnd*>(new CChildFrame); },
                                      std::move(newView), &oldFrame, &oldView);
        CFrameWnd* pFrame = pTemplate->CreateNewFrame(m_pDoc, nullptr);
        if (pFrame)
            pTemplate->InitialUpdateFrame(pFrame, m_pDoc, TRUE);
        pTemplate->ExchangeCreateInfo(std::move(oldFrame), std::move(oldView), nullptr, nullptr);
        auto* pView = pFrame ? dynamic_cast<CZentConsoleView*>(FindAppView(pFrame)) : nullptr;
        if (pView)
            pView->SetScheduleThread(&m_schedule);
        PumpUiEvents();
        return pView;
    }

    void Hint(int nHint, intptr_t nObject) { m_pDoc->NotifyViews(nullptr, nHint, reinterpret_cast<void*>(nObject)); }

    CScheduleThread m_schedule;   // never started: timers are recorded, never called
    std::unique_ptr<CStartedApp> m_pStarted;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};
