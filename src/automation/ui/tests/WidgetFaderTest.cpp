// A strip fader on an offscreen window driving a track's volume parameter through a widget
// connection: the user's drag reaches the parameter, and a value set on another thread reaches
// the thumb through the deferred update once the event loop runs.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <memory>
#include <thread>

#include "automation/DeferredNotify.h"
#include "automation/WidgetParamConnection.h"
#include "automation/tests/ProbeConnection.h"
#include "foundation/ThreadMsg.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/MFCFader.h"
#include "uikit/ui/resources.h"

namespace {

using namespace ProbeIds;

constexpr UINT kFaderId = 101;

// The application's loop hands thread messages (the deferred updates) to their objects.
class CThreadMsgApp : public CWinApp
{
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return CThreadMsg::Dispatch(*pMsg) || CWinApp::PreTranslateMessage(pMsg);
    }
};

// A strip's volume control: a fader from 0 to 1 whose moves go to its connection and which
// shows what the connection tells it on the user-interface thread.
class CVolumeStrip : public CWnd, public CWidgetAdvise
{
public:
    ~CVolumeStrip() override
    {
        CDeferredNotify::Get().RemoveAdvise(this);
        if (m_pConnection) {
            m_pConnection->ReleaseControl(FALSE);
            m_pConnection->NotifySource(TRUE);
            m_pConnection->Release();
        }
    }

    bool Make(CWnd* pParent, IUnknown* pDoc)
    {
        if (!Create(nullptr, "strip", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 260), pParent, 1))
            return false;
        if (!m_fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 34, 246), this, kFaderId))
            return false;
        m_fader.SetRange(0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        CDeferredNotify::Get().AddAdvise(this);
        if (FAILED(BindWidgetParamConnection("Volume", 0.0, ParamConnectionIds::kStripKind, kTrackType, 0,
                                             GUID_NULL, GUID_NULL, GUID_NULL, kVolume, "Vol", 0, this, pDoc,
                                             &m_pConnection)))
            return false;
        return SUCCEEDED(m_pConnection->Connect());
    }
    CMFC_Fader2& Fader() { return m_fader; }

    HRESULT GetRange(float* pLow, float* pHigh) override
    {
        *pLow = 0.0f;
        *pHigh = 1.0f;
        return S_OK;
    }
    // Any thread: keeps the value and asks for a redraw on the user-interface thread.
    HRESULT SetValue(float fValue) override
    {
        if (m_fPending.exchange(fValue) != fValue)
            CDeferredNotify::Get().Notify(this);
        return S_OK;
    }
    HRESULT GetValue(float* pValue) override
    {
        *pValue = m_fPending.load();
        return S_OK;
    }
    BOOL IsContinuous() override { return TRUE; }
    HRESULT DeferredUpdate() override
    {
        m_fader.SetValue(m_fPending.load());
        return S_OK;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The fader reports its moves; one that only shows the pending value goes nowhere.
        if (LOWORD(wParam) == kFaderId && (HIWORD(wParam) == 0x8000 || HIWORD(wParam) == kCtrlNotifyDrag)) {
            const float fValue = m_fader.GetValue();
            if (fValue != m_fPending.load()) {
                m_fPending.store(fValue);
                m_pConnection->SetNormalizedValue(fValue, FALSE);
            }
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }

private:
    CMFC_Fader2 m_fader;
    std::atomic<float> m_fPending{0.0f};
    CWidgetParamConnection* m_pConnection = nullptr;
};

class WidgetFader : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        ASSERT_TRUE(m_parent.Create(nullptr, "strips", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 400), nullptr, 0));
        m_pStrip = std::make_unique<CVolumeStrip>();
        ASSERT_TRUE(m_pStrip->Make(&m_parent, m_doc.pDoc));
        m_pObserver.reset(CProbeConnection::Make(m_doc.pDoc));
        m_pObserver->Target(ParamConnectionIds::kStripKind, kTrackType, 0, GUID_NULL, GUID_NULL, kVolume, 0);
        ASSERT_EQ(S_OK, m_pObserver->Connect());
        PumpUiEvents();
    }
    void TearDown() override
    {
        m_pStrip.reset();
        m_pObserver.reset();
        m_parent.DestroyWindow();
        PumpUiEvents();
    }

    CThreadMsgApp m_app;
    CAutomationDocHolder m_doc;
    CWnd m_parent;
    std::unique_ptr<CVolumeStrip> m_pStrip;
    ProbePtr m_pObserver;
};

}   // namespace

TEST_F(WidgetFader, DraggingTheFaderSetsTheTrackVolume)
{
    QWidget* pFader = m_pStrip->Fader().GetSafeWidget();
    const int nThumb = m_pStrip->Fader().GetThumbPos();
    QTest::mousePress(pFader, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    QTest::mouseMove(pFader, QPoint(8, nThumb - 100));
    QTest::mouseRelease(pFader, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb - 100));
    PumpUiEvents();
    const float fValue = m_pStrip->Fader().GetValue();
    EXPECT_GT(fValue, 0.4f);
    double dParam = -1;
    m_pObserver->GetCurrentValue(&dParam);
    EXPECT_FLOAT_EQ(fValue, static_cast<float>(dParam));
    ASSERT_FALSE(m_pObserver->Heard().empty());
    EXPECT_FLOAT_EQ(fValue, static_cast<float>(m_pObserver->Heard().back()));
}

TEST_F(WidgetFader, AValueFromAnotherThreadMovesTheThumbOnceTheLoopRuns)
{
    const int nThumbBefore = m_pStrip->Fader().GetThumbPos();
    std::thread worker([&] {
        IAutomationParamLinks* pLinks = m_pObserver->Links();
        pLinks->SetValueFrom(m_pObserver.get(), 0.75);
        pLinks->Release();
    });
    worker.join();
    EXPECT_EQ(nThumbBefore, m_pStrip->Fader().GetThumbPos());   // nothing touched the window yet
    EXPECT_FLOAT_EQ(0.0f, m_pStrip->Fader().GetValue());
    PumpUiEvents();
    EXPECT_FLOAT_EQ(0.75f, m_pStrip->Fader().GetValue());
    EXPECT_LT(m_pStrip->Fader().GetThumbPos(), nThumbBefore);
    EXPECT_EQ(0, CDeferredNotify::Get().GetPendingCount());
}
