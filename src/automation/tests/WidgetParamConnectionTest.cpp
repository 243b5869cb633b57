// Widget parameter connections: a control's value scaled to and from its parameter, the group
// operations its owner offers, and deferred redraws of controls that may be gone.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "automation/DeferredNotify.h"
#include "automation/WidgetParamConnection.h"
#include "automation/tests/ProbeConnection.h"
#include "automation/tests/ThreadMessagePump.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/base/MediaParams.h"
#include "platform/base/MessageQueue.h"

namespace {

using namespace ParamConnectionIds;
using namespace ProbeIds;

// A control that records what its connection tells it; a fader from 0 to 100 unless said.
class CRecordingWidget : public CWidgetAdvise
{
public:
    explicit CRecordingWidget(BOOL bContinuous = TRUE, float fHigh = 100.0f) : m_bContinuous(bContinuous), m_fHigh(fHigh) {}
    virtual ~CRecordingWidget() = default;

    // The range by which the connection scales: a parameter value of 0.25 shows as 25 on the
    // default fader and as 50 on one that goes to 200.
    HRESULT GetRange(float* pLow, float* pHigh) override
    {
        *pLow = 0.0f;
        *pHigh = m_fHigh;
        return S_OK;
    }
    // Counts every call but asks for a redraw just when the value changes. The connection may call
    // this on any thread; the notifier decides whether the redraw runs at once or waits. A control
    // not added to the notifier gets no redraw, so most tests need not care.
    HRESULT SetValue(float fValue) override
    {
        ++m_nSetValue;
        if (fValue != m_fValue) {
            m_fValue = fValue;
            CDeferredNotify::Get().Notify(this);
        }
        return S_OK;
    }
    HRESULT GetValue(float* pValue) override
    {
        *pValue = m_fValue;
        return S_OK;
    }
    // A null colour means that the control is in no group. The last colour is kept then, so tests
    // look at the flag first.
    HRESULT SetGroupColor(COLORREF* pColor) override
    {
        m_bHasGroupColor = pColor != nullptr;
        if (pColor)
            m_groupColor = *pColor;
        return S_OK;
    }
    BOOL IsContinuous() override { return m_bContinuous; }
    // Reached through CDeferredNotify and not from the connection, so the count tells redraws
    // apart from value changes.
    HRESULT DeferredUpdate() override
    {
        ++m_nDeferredUpdates;
        return S_OK;
    }

    BOOL m_bContinuous;
    float m_fHigh;
    // Outside the control's range, so the first value a connection shows counts as a change.
    float m_fValue = -1.0f;
    int m_nSetValue = 0;
    int m_nDeferredUpdates = 0;
    bool m_bHasGroupColor = false;
    COLORREF m_groupColor = 0;
};

// Owns a widget connection as a control's owner does: unregistered before the last reference.
struct CWidgetConnectionDeleter
{
    // The control is taken off first, so the detaching that follows cannot call it, and the
    // reference goes last. Some tests have released the control themselves by then, so releasing
    // it twice must do no harm. Locals go in reverse order: declare the document and the control
    // before the pointer, so that both outlive the connection.
    void operator()(CWidgetParamConnection* p) const
    {
        p->ReleaseControl(FALSE);
        p->NotifySource(TRUE);
        p->Release();
    }
};
using WidgetPtr = std::unique_ptr<CWidgetParamConnection, CWidgetConnectionDeleter>;

// A connection for pControl on track nTrack's parameter (paramId, nNumber), connected unless
// the kind is the unassigned one.
WidgetPtr Bind(CAutomationDocHolder& doc, CWidgetAdvise* pControl, REFGUID paramId = kVolume, int nTrack = 0,
               int nNumber = 0, REFGUID kind = kStripKind, double dInitial = 0.25)
{
    // Stays null if binding fails; the smart pointer then holds nothing and its deleter is not
    // run.
    CWidgetParamConnection* p = nullptr;
    EXPECT_EQ(S_OK, BindWidgetParamConnection("Volume", dInitial, kind, kTrackType, nTrack, GUID_NULL, GUID_NULL,
                                              GUID_NULL, paramId, "Vol", nNumber, pControl, doc.pDoc, &p));
    // An unassigned connection has no parameter to attach to, so it is left unconnected for the
    // test to examine.
    if (p && kind != kUnboundEnvelopeOwner) {
        EXPECT_EQ(S_OK, p->Connect());
    }
    return WidgetPtr(p);
}

// Another connection on the same parameter, to see and set its value from elsewhere.
ProbePtr Observer(CAutomationDocHolder& doc, REFGUID paramId = kVolume, int nTrack = 0, int nNumber = 0)
{
    // Meets the connection from Bind just when parameter id, track and number agree with those
    // given there; the defaults of the two functions match for that reason.
    ProbePtr p(CProbeConnection::Make(doc.pDoc));
    p->Target(kStripKind, kTrackType, nTrack, GUID_NULL, GUID_NULL, paramId, nNumber);
    EXPECT_EQ(S_OK, p->Connect());
    return p;
}

// Gives -1, which lies outside the unit range, if no value could be read.
double ParamValue(CProbeConnection* pObserver)
{
    double d = -1;
    pObserver->GetCurrentValue(&d);
    return d;
}

// The caller owns the reference returned and must release it. The order of creation matters too,
// as groups are later joined and listed by their index.
IAutomationGang* MakeGang(CAutomationDocHolder& doc, int nNumber, LPCWSTR pszName, COLORREF color)
{
    IAutomationGang* pGang = nullptr;
    doc.As<IAutomationGangList>()->CreateGang(nNumber, pszName, &pGang);
    pGang->SetColor(color);
    return pGang;
}

// Windows gives a thread its message queue at the first call that needs one, and a message posted
// to the thread before that is lost. Peeking without removing creates the queue and leaves any
// waiting message in place.
void EnsureMessageQueue()
{
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

}   // namespace

TEST(WidgetParamConnection, BindingShowsTheInitialValueAndScalesBothWays)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader);
    ProbePtr observer = Observer(doc);
    // 0.25 of a range from 0 to 100. The control shows it as soon as it is bound, with no change
    // of the parameter needed.
    EXPECT_FLOAT_EQ(25.0f, fader.m_fValue);

    IAutomationParamLinks* pLinks = observer->Links();
    // The observer is named as the source, so the change comes to the fader from outside: 0.75
    // shows as 75.
    ASSERT_EQ(S_OK, pLinks->SetValueFrom(observer.get(), 0.75));
    pLinks->Release();
    EXPECT_FLOAT_EQ(75.0f, fader.m_fValue);
    double dWidget = 0;
    EXPECT_EQ(S_OK, p->GetWidgetValue(&dWidget));
    EXPECT_DOUBLE_EQ(75.0, dWidget);

    fader.m_fValue = 10.0f;   // the control drifted
    EXPECT_EQ(S_OK, p->UpdateWidget());
    EXPECT_FLOAT_EQ(75.0f, fader.m_fValue);

    // Without a control there is nothing to bind.
    EXPECT_EQ(E_INVALIDARG, BindWidgetParamConnection("x", 0, kStripKind, kTrackType, 0, GUID_NULL, GUID_NULL,
                                                      GUID_NULL, kVolume, "", 0, nullptr, doc.pDoc, nullptr));
}

// The cases build on one another: a refused value must leave both parameter and fader where the
// case before put them, here at 1.0 and 100.
TEST(WidgetParamConnection, SetNormalizedValueAcceptsOnlyTheUnitRange)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader);
    ProbePtr observer = Observer(doc);
    struct CCase { double dValue; BOOL bEcho; HRESULT hr; double dParam; float fShown; };
    const CCase cases[] = {
        {0.5, FALSE, S_OK, 0.5, 25.0f},      // no echo: the control keeps what it showed
        {1.0, TRUE, S_OK, 1.0, 100.0f},      // echo: the control hears it too
        {1.0001, TRUE, E_INVALIDARG, 1.0, 100.0f},
        {-0.1, TRUE, E_INVALIDARG, 1.0, 100.0f},
        {0.0, TRUE, S_OK, 0.0, 0.0f},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.dValue);
        EXPECT_EQ(c.hr, p->SetNormalizedValue(c.dValue, c.bEcho));
        EXPECT_DOUBLE_EQ(c.dParam, ParamValue(observer.get()));
        EXPECT_FLOAT_EQ(c.fShown, fader.m_fValue);
    }
    // Echo concerns the connection's own control; other connections hear each accepted value, the
    // 0.5 sent without echo included. The two refused values reach nobody.
    EXPECT_EQ(std::vector<double>({0.5, 1.0, 0.0}), observer->Heard());
}

TEST(WidgetParamConnection, AParameterOutsideTheUnitRangeIsUnexpected)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader);
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, p->GetParam(&pParam));
    // Puts 1.5 straight into the parameter, a value that SetNormalizedValue would refuse.
    CAudAutomationParam::From(pParam)->Restore(true, 1.5, true, 0, 0.0, 1.0);
    pParam->Release();
    // A marker: after the failure it must still be -7, so a caller's variable is left untouched.
    double dWidget = -7;
    EXPECT_EQ(E_UNEXPECTED, p->GetWidgetValue(&dWidget));
    EXPECT_EQ(-7, dWidget);
    EXPECT_EQ(E_UNEXPECTED, p->UpdateWidget());
    // A value that arrives by notification is held to the same range, but is reported as a bad
    // argument, since here the caller supplied it.
    EXPECT_EQ(E_INVALIDARG, p->OnNotify(1.5));
}

TEST(WidgetParamConnection, ParamInfoTellsTheTypeAndUnitOfTheControl)
{
    struct CCase { const char* pszWhat; BOOL bContinuous; GUID paramId; MP_TYPE type; std::u16string unit; };
    // The type follows the control and the unit follows the parameter: the button and the pan knob
    // share kPan and its percent sign, but the button, not being continuous, is MPT_BOOL.
    const CCase cases[] = {
        {"button", FALSE, kPan, MPT_BOOL, u"%"},
        {"volume fader", TRUE, kVolume, MPT_FLOAT, u"dB"},
        {"aux send knob", TRUE, WidgetConnectionIds::kDecibelParams[1], MPT_FLOAT, u"dB"},
        {"pan knob", TRUE, kPan, MPT_FLOAT, u"%"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CAutomationDocHolder doc;
        CRecordingWidget control(c.bContinuous);
        WidgetPtr p = Bind(doc, &control, c.paramId);
        MP_PARAMINFO info;
        EXPECT_EQ(S_OK, p->GetParamInfo(&info));
        EXPECT_EQ(c.type, info.mpType);
        EXPECT_EQ(c.unit, std::u16string(info.szUnitText));
        EXPECT_EQ(u"Volume", std::u16string(info.szLabel));
        // The value given at binding serves as the neutral value as well, in the parameter's scale
        // and not the control's.
        EXPECT_FLOAT_EQ(0.25f, info.mpdNeutralValue);
        EXPECT_EQ(E_INVALIDARG, p->GetParamInfo(nullptr));
        // The type is asked of the control, so once it is released there is no answer. This is
        // E_POINTER, unlike the E_INVALIDARG for a missing result pointer.
        p->ReleaseControl(TRUE);
        EXPECT_EQ(E_POINTER, p->GetParamInfo(&info));
    }
}

TEST(WidgetParamConnection, RetargetMovesToAnotherTrackCarryingValueAndPlayback)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader);
    ProbePtr first = Observer(doc, kVolume, 0);
    ProbePtr second = Observer(doc, kVolume, 3, 5);
    // Playback is turned off and the value set to 0.6 before the move, so both differ from what a
    // fresh parameter would show if nothing were carried over.
    ASSERT_EQ(S_OK, p->SetPlaybackEnabled(FALSE));
    p->SetNormalizedValue(0.6, TRUE);

    // Owner first, then number: track 3, parameter number 5, the very parameter the second
    // observer is on.
    ASSERT_EQ(S_OK, p->Retarget(3, 5));
    GUID type{}, paramId{};
    int nIndex = 0, nNumber = 0;
    p->GetTarget(&type, &nIndex, nullptr);
    p->GetParamId(&paramId, &nNumber);
    EXPECT_EQ(kTrackType, type);
    EXPECT_EQ(3, nIndex);
    EXPECT_EQ(kVolume, paramId);
    EXPECT_EQ(5, nNumber);
    EXPECT_DOUBLE_EQ(0.6, ParamValue(second.get()));
    IAutomationParamLinks* pSecond = second->Links();
    EXPECT_EQ(S_FALSE, pSecond->IsPlaybackEnabled());
    pSecond->Release();
    // The first track's parameter is left alone with its playback off.
    IAutomationParamLinks* pFirst = first->Links();
    EXPECT_EQ(S_FALSE, pFirst->IsPlaybackEnabled());
    pFirst->Release();
    // Shows that the connection has really moved: 0.1 reaches the second track, while the first
    // keeps the 0.6 it had at the move.
    p->SetNormalizedValue(0.1, FALSE);
    EXPECT_DOUBLE_EQ(0.6, ParamValue(first.get()));
    EXPECT_DOUBLE_EQ(0.1, ParamValue(second.get()));
}

TEST(WidgetParamConnection, RetargetOfAnUnassignedConnectionAttachesToNothing)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader, kVolume, 0, 0, kUnboundEnvelopeOwner);
    // Puts a live parameter at the place the connection is pointed to, so that staying unattached
    // is no matter of there being nothing to find.
    ProbePtr other = Observer(doc, kVolume, 2, 4);
    EXPECT_EQ(S_OK, p->Retarget(2, 4));
    GUID type{}, paramId{};
    int nIndex = 0, nNumber = 0;
    p->GetTarget(&type, &nIndex, nullptr);
    p->GetParamId(&paramId, &nNumber);
    EXPECT_EQ(2, nIndex);
    EXPECT_EQ(4, nNumber);
    IAutomationParam* pParam = nullptr;
    // The target was renamed but no parameter taken. Having none is S_FALSE, which is not a
    // failure code, so callers that need a parameter must compare with S_OK.
    EXPECT_EQ(S_FALSE, p->GetParam(&pParam));
    EXPECT_EQ(S_FALSE, p->SetNormalizedValue(0.5, FALSE));

    p->ReleaseControl(FALSE);
    EXPECT_EQ(E_POINTER, p->Retarget(1, 1));
}

TEST(WidgetParamConnection, GroupsColourTheControlAndCtrlSuspendsMembership)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader);
    IAutomationGang* pRed = MakeGang(doc, 1, u"Red", 0x0000FF);
    IAutomationGang* pBlue = MakeGang(doc, 2, u"Blue", 0xFF0000);

    EXPECT_EQ(S_FALSE, p->EndEdit());                        // nothing suspended
    EXPECT_EQ(S_FALSE, p->BeginEdit());                      // no group to leave
    // The index counts places in the list and is not the group's number: index 1 is Blue, which
    // was made with number 2.
    ASSERT_EQ(S_OK, p->JoinGroupByIndex(doc.As<IAutomationGangList>(), 1));
    EXPECT_TRUE(fader.m_bHasGroupColor);
    EXPECT_EQ(0xFF0000u, fader.m_groupColor);
    EXPECT_EQ(S_FALSE, p->JoinGroupByIndex(doc.As<IAutomationGangList>(), 5));   // past the end
    EXPECT_EQ(E_INVALIDARG, p->JoinGroup(nullptr));

    // The menu lists every group; the parameter's own is checked.
    struct CItem { UINT nCommand; COLORREF color; CString strName; BOOL bChecked; };
    std::vector<CItem> items;
    // Copies what it is handed, so the items can be examined after the menu has been built.
    const auto sink = [&](UINT n, COLORREF c, const CString& s, BOOL b) { items.push_back({n, c, s, b}); };
    ASSERT_EQ(S_OK, p->BuildGroupMenu(sink, 500, doc.As<IAutomationGangList>()));
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(500u, items[0].nCommand);
    EXPECT_STREQ("Red", items[0].strName);
    EXPECT_FALSE(items[0].bChecked);
    EXPECT_EQ(501u, items[1].nCommand);
    EXPECT_EQ(0xFF0000u, items[1].color);
    EXPECT_TRUE(items[1].bChecked);
    EXPECT_EQ(E_INVALIDARG, p->BuildGroupMenu(sink, 500, nullptr));

    // Ctrl held: out of the group for the gesture, back in after it.
    ASSERT_EQ(S_OK, p->BeginEdit());
    // Leaving for the gesture takes the colour off the control; EndEdit must bring it back.
    EXPECT_FALSE(fader.m_bHasGroupColor);
    IAutomationGang* pNow = nullptr;
    EXPECT_EQ(S_FALSE, p->GetEnvelope(&pNow));
    // Already out of the group, so a second begin has nothing to suspend and must not overwrite
    // the group remembered for EndEdit.
    EXPECT_EQ(S_FALSE, p->BeginEdit());
    ASSERT_EQ(S_OK, p->EndEdit());
    EXPECT_EQ(S_OK, p->GetEnvelope(&pNow));
    // The same group object as before the gesture, not merely one that looks like it. GetEnvelope
    // hands out a reference, hence the release.
    EXPECT_EQ(pBlue, pNow);
    pNow->Release();
    EXPECT_TRUE(fader.m_bHasGroupColor);
    EXPECT_EQ(S_FALSE, p->EndEdit());

    // Leaving for good: unlike a suspended membership, nothing is kept to come back to.
    EXPECT_EQ(S_OK, p->LeaveGroup());
    EXPECT_EQ(S_FALSE, p->GetEnvelope(&pNow));
    pRed->Release();
    pBlue->Release();
}

TEST(WidgetParamConnection, RangeLimitsScaleByTheControlsRangeAndSetTheGroupMode)
{
    CAutomationDocHolder doc;
    // A range other than 0 to 100, so that limits scaled by a fixed hundred would be noticed.
    CRecordingWidget fader(TRUE, 200.0f);
    WidgetPtr p = Bind(doc, &fader);
    IAutomationGang* pGang = MakeGang(doc, 1, u"G", 0);
    ASSERT_EQ(S_OK, p->JoinGroup(pGang));
    // Given in the control's scale and stored in the parameter's: 50 / 200 = 0.25 and 150 / 200 =
    // 0.75. Reading them back through the connection gives 50 and 150 again.
    ASSERT_EQ(S_OK, p->SetRangeLimits(50.0, 150.0));
    LONG nMode = 0;
    pGang->GetMode(&nMode);
    EXPECT_EQ(2, nMode);
    ProbePtr observer = Observer(doc);
    IAutomationParamLinks* pLinks = observer->Links();
    double dLow = 0, dHigh = 0;
    pLinks->GetLimits(&dLow, &dHigh);
    EXPECT_DOUBLE_EQ(0.25, dLow);
    EXPECT_DOUBLE_EQ(0.75, dHigh);
    pLinks->Release();
    EXPECT_EQ(S_OK, p->GetRangeLimits(&dLow, &dHigh));
    EXPECT_DOUBLE_EQ(50.0, dLow);
    EXPECT_DOUBLE_EQ(150.0, dHigh);

    // Detached for a move, the limits and the group come back with the retarget.
    ASSERT_EQ(S_OK, p->DetachControls());
    IAutomationParam* pParam = nullptr;
    EXPECT_EQ(S_FALSE, p->GetParam(&pParam));
    EXPECT_EQ(nullptr, observer->Links());   // another strip control went too
    // Even a retarget to the same track and number attaches anew after the detach, and restores
    // what was saved then.
    ASSERT_EQ(S_OK, p->Retarget(0, 0));
    EXPECT_EQ(S_OK, p->GetRangeLimits(&dLow, &dHigh));
    EXPECT_DOUBLE_EQ(50.0, dLow);
    EXPECT_DOUBLE_EQ(150.0, dHigh);
    IAutomationGang* pNow = nullptr;
    EXPECT_EQ(S_OK, p->GetEnvelope(&pNow));
    EXPECT_EQ(pGang, pNow);
    pNow->Release();
    pGang->Release();
}

TEST(WidgetParamConnection, ArmAndEnvelopeAndKindQuestions)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader);
    ProbePtr observer = Observer(doc);
    IAutomationParamLinks* pLinks = observer->Links();
    EXPECT_EQ(S_OK, p->SetArm(TRUE));
    // Arming is seen through the observer, so it is the shared parameter that is armed and not
    // just this connection.
    EXPECT_EQ(S_OK, pLinks->IsRecordArmed());
    EXPECT_EQ(S_OK, p->SetArm(FALSE));
    EXPECT_EQ(S_FALSE, pLinks->IsRecordArmed());
    pLinks->Release();

    EXPECT_EQ(S_FALSE, p->HasEnvelope());
    ProbePtr envelope(CProbeConnection::Make(doc.pDoc));
    // The same track and parameter, but an envelope owner's kind: that kind is what HasEnvelope
    // looks for, since the strip-kind observer was there before and did not count.
    envelope->Target(kStreamEnvelopeOwner, kTrackType, 0, GUID_NULL, GUID_NULL, kVolume, 0);
    ASSERT_EQ(S_OK, envelope->Connect());
    EXPECT_EQ(S_OK, p->HasEnvelope());

    EXPECT_FALSE(p->IsUngroupedKind());
    CRecordingWidget knob;
    // Here the kind given at binding makes the difference; the fader above has the ordinary strip
    // kind.
    WidgetPtr ungrouped = Bind(doc, &knob, kPan, 0, 0, WidgetConnectionIds::kUngroupedKind);
    EXPECT_TRUE(ungrouped->IsUngroupedKind());
}

TEST(WidgetParamConnection, AReleasedControlIsNotCalledAndMayKeepTheConnectionAttached)
{
    CAutomationDocHolder doc;
    CRecordingWidget fader;
    WidgetPtr p = Bind(doc, &fader);
    ProbePtr observer = Observer(doc);
    // TRUE asks that the connection stay attached after its control has gone.
    p->ReleaseControl(TRUE);
    // Read after the release, so calls made while binding do not count; from here on the number
    // must not move.
    const int nBefore = fader.m_nSetValue;
    IAutomationParamLinks* pLinks = observer->Links();
    pLinks->SetValueFrom(observer.get(), 0.9);
    pLinks->Release();
    EXPECT_EQ(nBefore, fader.m_nSetValue);
    EXPECT_EQ(E_POINTER, p->UpdateWidget());
    // The argument decides: with TRUE the wish to stay attached is honoured, with FALSE the
    // connection lets its parameter go, as the last check shows.
    EXPECT_EQ(S_OK, p->NotifySource(TRUE));   // kept attached
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, p->GetParam(&pParam));
    pParam->Release();
    EXPECT_EQ(S_OK, p->NotifySource(FALSE));
    EXPECT_EQ(S_FALSE, p->GetParam(&pParam));
}

// A worker thread changes the parameter; the control's redraw waits for the user-interface
// thread. One control stays and is redrawn once; one is destroyed first and never called
// (run under AddressSanitizer, a call would be a use after free).
TEST(WidgetParamConnection, DeferredRedrawSkipsAControlDestroyedBeforeTheMessageArrives)
{
    // Must come before the worker starts, or its messages to this thread could have no queue to go
    // to.
    EnsureMessageQueue();
    CAutomationDocHolder doc;
    CDeferredNotify& notify = CDeferredNotify::Get();
    auto pStays = std::make_unique<CRecordingWidget>();
    auto pGoes = std::make_unique<CRecordingWidget>();
    // Only controls in the notifier's set are redrawn. The set is shared by the whole program and
    // holds plain pointers, so each control must be removed before it is destroyed.
    notify.AddAdvise(pStays.get());
    notify.AddAdvise(pGoes.get());
    WidgetPtr stays = Bind(doc, pStays.get());
    WidgetPtr goes = Bind(doc, pGoes.get());
    ProbePtr observer = Observer(doc);
    // Clears whatever binding left waiting, so the counts below belong to the worker's change.
    DispatchWaitingThreadMessages();
    const int nStaysBefore = pStays->m_nDeferredUpdates;

    std::thread worker([&] {
        IAutomationParamLinks* pLinks = observer->Links();
        pLinks->SetValueFrom(observer.get(), 0.8);
        pLinks->Release();
    });
    // With the worker finished, the counts and values can be read here without a lock.
    worker.join();
    // One waiting redraw for each of the two controls. The value itself did not wait: the worker
    // has already set it to 80, and just the redraw is still to come.
    EXPECT_EQ(2, notify.GetPendingCount());
    EXPECT_FLOAT_EQ(80.0f, pStays->m_fValue);
    EXPECT_EQ(nStaysBefore, pStays->m_nDeferredUpdates);

    // The control goes as its window would: off the connection and out of the set first.
    goes->ReleaseControl(FALSE);
    // The order matters. Off the connection, the control gets no more values; out of the set, the
    // message already waiting finds nobody to call; after both it may be destroyed. Its message
    // stays in the queue and is still counted off below.
    notify.RemoveAdvise(pGoes.get());
    pGoes.reset();

    DispatchWaitingThreadMessages();
    EXPECT_EQ(0, notify.GetPendingCount());
    EXPECT_EQ(nStaysBefore + 1, pStays->m_nDeferredUpdates);

    // On the user-interface thread the redraw runs at once.
    EXPECT_EQ(S_OK, notify.Notify(pStays.get()));
    EXPECT_EQ(nStaysBefore + 2, pStays->m_nDeferredUpdates);
    EXPECT_EQ(S_FALSE, notify.Notify(nullptr));
    // Exists but was never added, so it is turned away just as a null pointer is.
    CRecordingWidget stranger;
    EXPECT_EQ(S_FALSE, notify.Notify(&stranger));
    // The notifier outlives this test, so the control is taken off the connection and out of the
    // set before its memory goes.
    stays->ReleaseControl(FALSE);
    notify.RemoveAdvise(pStays.get());
}
