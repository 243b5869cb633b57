// Strip controls without windows: the value model against a recording link, arming, keys, the
// site's control list, layouts, the control record, the live count behind the shared drawing
// objects, and a control bound to a real track parameter, also driven from a worker thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "automation/DeferredNotify.h"
#include "automation/StripControl.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/ProbeConnection.h"
#include "automation/tests/StripTestHost.h"
#include "automation/tests/ThreadMessagePump.h"
#include "foundation/ThreadMsg.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageQueue.h"
#include "uikit/ColorTable.h"

namespace {

using CLog = CRecordingStripLink::CLog;
// The Ctrl bit in the flags of a mouse press or release. The key tests use the host's bCtrlDown
// instead.
constexpr UINT kCtrlFlag = 0x0008;

// Describes the volume parameter of one track. The probes in the song tests target the same
// connection class, owner type and parameter kind, which is how they meet the control on one
// parameter, so a change here must be made there too.
CStripBinding VolumeBinding(int nTrack = 0)
{
    CStripBinding binding;
    binding.strName = "Volume";
    binding.dDefault = 0.5;
    binding.connectionClass = ParamConnectionIds::kStripKind;
    binding.ownerClass = ProbeIds::kTrackType;
    binding.nOwner = nTrack;
    binding.paramKind = ProbeIds::kVolume;
    binding.strKindName = "Volume";
    return binding;
}

// A control on a host strip, bound to a recording link unless told otherwise.
struct CBoundControl
{
    // With bBind false the control stays on the host without a link, and the log stays empty. The
    // answers set what the recording link reports back, such as its parameter index or its group
    // range.
    explicit CBoundControl(bool bBind = true, CRecordingStripLink::CAnswers answers = {})
    {
        pControl = new CPlainTestControl(&host);
        host.AddControl(pControl);
        if (bBind)
            pControl->Bind(VolumeBinding(), std::make_unique<CRecordingStripLink>(pLog, answers));
        // Drops what adding and binding caused, so that a test sees only the calls and repaints of
        // its own action.
        pLog->clear();
        host.repainted.clear();
    }
    CTestStripHost host;
    // Shared with the link, so the log can still be read after the control and its link are
    // destroyed.
    std::shared_ptr<CLog> pLog = std::make_shared<CLog>();
    CPlainTestControl* pControl = nullptr;
};

// One action on a fresh control, with the exact sequence of link calls it must cause and the value
// the control must hold afterwards.
struct CValueCase
{
    const char* szName;
    bool bBound;
    std::function<void(CTVControl&)> act;
    CLog log;
    double dStored;
};

}   // namespace

TEST(StripControl, ValueModel)
{
    // NaN compares false with both limits, so two plain clamping comparisons would let it through;
    // its row requires 0.0 to be stored.
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    // The stored value stays in the control's own range while the link gets it scaled to 0..1:
    // with the range -64..63, a value of 0 is sent as (0 + 64) / 127 = 0.503937 and kept as 0.0.
    // The odd digits of 0.30000001192092896 are the float 0.3f widened to double, which a
    // comparison with 0.3 would not match.
    const CValueCase kCases[] = {
        {"below the range stores the minimum", false, [](CTVControl& c) { c.SetValue(-0.5, kFromUser); }, {}, 0.0},
        {"not a number stores the minimum", false, [&](CTVControl& c) { c.SetValue(dNaN, kFromUser); }, {}, 0.0},
        {"above the range stores the maximum", false, [](CTVControl& c) { c.SetValue(7.0, kFromUser); }, {}, 1.0},
        {"an unbound user change is only stored", false, [](CTVControl& c) { c.SetValue(0.4, kFromUser); }, {}, 0.4},
        {"a value from the parameter is never sent back", true,
         [](CTVControl& c) { c.SetValue(0.3f); }, {}, 0.30000001192092896},
        {"a user change is one gesture", true, [](CTVControl& c) { c.SetValue(0.25, kFromUser); },
         {"begin", "send 0.25", "end"}, 0.25},
        {"two user changes are two gestures", true,
         [](CTVControl& c) { c.SetValue(0.25, kFromUser); c.SetValue(0.5, kFromUser); },
         {"begin", "send 0.25", "end", "begin", "send 0.5", "end"}, 0.5},
        {"a disabled control enables the parameter, then sends", true,
         [](CTVControl& c) { c.EnableGroup(FALSE); c.SetValue(0.5, kFromUser); },
         {"enable", "begin", "send 0.5", "end"}, 0.5},
        {"a drag's changes travel in its one gesture", true,
         [](CTVControl& c) {
             // The press opens the gesture, so the two changes inside it send without a begin and
             // end of their own. The release logs resume after end even though no suspend came
             // before it.
             c.OnButtonDown(0, 5, 5);
             c.SetValue(0.1, kFromUser);
             c.SetValue(0.2, kFromUser);
             c.OnButtonUp(0, 5, 5);
         },
         {"begin", "send 0.1", "send 0.2", "end", "resume"}, 0.2},
        {"Ctrl at the press suspends the group, the release resumes it", true,
         [](CTVControl& c) {
             // The suspend has to come before the first send, or the rest of the group would move
             // with this control. The release closes the gesture first and resumes the group after
             // it.
             c.OnButtonDown(kCtrlFlag, 5, 5);
             c.SetValue(0.6, kFromUser);
             c.OnButtonUp(kCtrlFlag, 5, 5);
         },
         {"begin", "suspend", "send 0.6", "end", "resume"}, 0.6},
        {"a wider range is sent normalised", true,
         [](CTVControl& c) { c.SetRange(-64.0, 63.0); c.SetValue(0.0, kFromUser); },
         {"begin", "send 0.503937", "end"}, 0.0},
    };
    for (const CValueCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CBoundControl bound(c.bBound);
        c.act(*bound.pControl);
        // Compares the whole log, so an extra call or a changed order fails as well as a missing
        // one.
        EXPECT_EQ(c.log, *bound.pLog);
        EXPECT_DOUBLE_EQ(c.dStored, bound.pControl->GetValue());
        // A repaint is required in each row, the unbound and clamped ones included. The ASSERT
        // also guards back(), which is undefined on an empty container.
        ASSERT_FALSE(bound.host.repainted.empty());
        EXPECT_EQ(bound.pControl, bound.host.repainted.back());
    }
}

// SetArmed returns S_OK when the request went out through the link and 1 when the control only
// changed its own state, which happens during a gesture and without a binding. Only the first case
// marks the host modified.
TEST(StripControl, ArmingFromTheUserGoesThroughTheConnectionUnlessAGestureIsOpen)
{
    {
        CBoundControl bound;
        EXPECT_EQ(S_OK, bound.pControl->SetArmed(true, kFromUser, true));
        EXPECT_EQ(CLog{"arm"}, *bound.pLog);
        EXPECT_EQ(1, bound.host.nModified);
        EXPECT_TRUE(bound.pControl->IsArmed());
    }
    {
        CBoundControl bound;
        bound.pControl->BeginGesture();
        // Removes the "begin" just logged, so that an empty log afterwards proves that arming sent
        // nothing.
        bound.pLog->clear();
        EXPECT_EQ(1, bound.pControl->SetArmed(true, kFromUser, true));
        EXPECT_TRUE(bound.pLog->empty());
        EXPECT_TRUE(bound.pControl->IsArmed());
        EXPECT_EQ(0, bound.host.nModified);
    }
    {
        CBoundControl unbound(false);
        EXPECT_EQ(1, unbound.pControl->SetArmed(true, kFromUser, true));
        EXPECT_TRUE(unbound.pControl->IsArmed());
    }
    {
        // The parameter's confirmation repaints; a switch-class binding cannot be armed.
        CBoundControl bound;
        // EnableRecord is the direction from the parameter to the control: it changes the state
        // shown, and the empty log proves that it does not send the change back.
        bound.pControl->EnableRecord(TRUE);
        EXPECT_TRUE(bound.pControl->IsArmed());
        EXPECT_TRUE(bound.pLog->empty());
        EXPECT_EQ(1u, bound.host.repainted.size());
        CBoundControl button(true, {.bArmable = false});
        button.pControl->EnableRecord(TRUE);
        EXPECT_FALSE(button.pControl->IsArmed());
    }
}

// A second Bind returns 0 just as a first one does, so the result does not tell the caller that
// its link was ignored. The two logs do: the later gesture reaches the first link and nothing
// reaches the second.
TEST(StripControl, BindingKeepsTheFirstAndRebindKeepsTheIndex)
{
    CBoundControl bound(true, {.nParamIndex = 3});
    auto pSecondLog = std::make_shared<CLog>();
    EXPECT_EQ(0, bound.pControl->Bind(VolumeBinding(5), std::make_unique<CRecordingStripLink>(pSecondLog)));
    bound.pControl->SetValue(0.5, kFromUser);
    EXPECT_EQ((CLog{"begin", "send 0.5", "end"}), *bound.pLog);
    EXPECT_TRUE(pSecondLog->empty());
    EXPECT_TRUE(bound.pControl->IsBoundTo(&ProbeIds::kVolume));
    EXPECT_FALSE(bound.pControl->IsBoundTo(&ProbeIds::kPan));
    EXPECT_FALSE(bound.pControl->IsBoundTo(&GUID_NULL));

    bound.pLog->clear();
    EXPECT_EQ(S_OK, bound.pControl->Rebind(7));
    // The link is retargeted to the new owner, 7, with the parameter index it reported when it was
    // bound, 3.
    EXPECT_EQ(CLog{"retarget 7 3"}, *bound.pLog);
    EXPECT_EQ(3, bound.pControl->GetParamIndex());

    // The envelope owner's class binds without attaching.
    CBoundControl unattached(false);
    auto pLog = std::make_shared<CLog>();
    CStripBinding binding = VolumeBinding();
    // With this class Bind still returns 0 but makes no call on the link, hence the empty log.
    binding.connectionClass = kUnboundEnvelopeOwner;
    EXPECT_EQ(0, unattached.pControl->Bind(binding, std::make_unique<CRecordingStripLink>(pLog)));
    EXPECT_TRUE(pLog->empty());

    // Destroying a bound control disconnects it.
    bound.host.DeleteAllControls();
    // The log is read after the control is gone, which works because the fixture holds its own
    // reference to it.
    EXPECT_EQ("disconnect", bound.pLog->back());
}

TEST(StripControl, FailuresAndGroupRanges)
{
    CBoundControl unbound(false);
    CTVControl& c = *unbound.pControl;
    IParamConnection* pConnection = nullptr;
    // The null output pointer is reported ahead of the missing connection: the same unbound
    // control answers E_NOINTERFACE once it gets a valid pointer.
    EXPECT_EQ(E_POINTER, c.GetConnection(nullptr));
    EXPECT_EQ(E_NOINTERFACE, c.GetConnection(&pConnection));
    EXPECT_EQ(E_NOINTERFACE, c.SetNormalized(0.5));
    EXPECT_EQ(E_NOINTERFACE, c.JoinGroup(0));
    EXPECT_EQ(E_NOINTERFACE, c.LeaveGroup());
    // Unlike the calls above, Rebind without a binding counts as success and does nothing.
    EXPECT_EQ(0, c.Rebind(3));
    EXPECT_EQ(E_ACCESSDENIED, c.Bind(VolumeBinding()));   // the host has no song
    // A failed Bind must leave the control unbound, not half attached.
    EXPECT_FALSE(c.IsBound());

    CBoundControl bound(true, {.dGroupLow = 0.2, .dGroupHigh = 0.9});
    EXPECT_EQ(E_ACCESSDENIED, bound.pControl->JoinGroup(0));
    bound.pControl->SetValue(0.5f);
    // Each call replaces one end of the range and takes the other from the link's answers. The
    // start becomes 0.5 beside the answered 0.9; the end then becomes 0.5 beside the answered 0.2,
    // not beside the 0.5 sent just before. The value was set without kFromUser, so no gesture
    // stands in the log.
    bound.pControl->SetGroupStartToCurrent();
    bound.pControl->SetGroupEndToCurrent();
    EXPECT_EQ((CLog{"range 0.5 0.9", "range 0.2 0.5"}), *bound.pLog);

    // Disabling a grouped control leaves the group first.
    COLORREF color = 0x123456;
    // Being handed a colour is what makes the control count as grouped; no JoinGroup call is
    // needed here.
    bound.pControl->SetGroupColor(&color);
    EXPECT_TRUE(bound.pControl->IsGrouped());
    bound.pLog->clear();
    bound.pControl->SetDisabled(true);
    EXPECT_EQ((CLog{"leave", "disable"}), *bound.pLog);
}

// The codes 107, 109, 187, 189, 219 and 221 are handled with or without Ctrl, and with Ctrl a
// press and release log one suspend and one resume. The codes 65 and 13 are turned down and must
// not touch the group even with Ctrl held. No row expects a send, since this control changes no
// value on a key.
TEST(StripControl, ValueKeysAreHandledWithAndWithoutCtrl)
{
    struct CKeyCase { UINT nKey; bool bCtrl; BOOL bHandled; CLog log; };
    const CKeyCase kCases[] = {
        {107, false, 1, {}}, {109, false, 1, {}}, {187, false, 1, {}}, {189, false, 1, {}},
        {219, false, 1, {}}, {221, false, 1, {}}, {107, true, 1, {"suspend", "resume"}},
        {221, true, 1, {"suspend", "resume"}}, {65, false, 0, {}}, {65, true, 0, {}}, {13, true, 0, {}},
    };
    for (const CKeyCase& k : kCases) {
        SCOPED_TRACE(testing::Message() << "key " << k.nKey << (k.bCtrl ? " with Ctrl" : ""));
        CBoundControl bound;
        // The key handlers get no Ctrl flag in their arguments, so its state comes from the host.
        bound.host.bCtrlDown = k.bCtrl;
        EXPECT_EQ(k.bHandled, bound.pControl->OnKeyDown(k.nKey, 1, 0));
        EXPECT_EQ(k.bHandled, bound.pControl->OnKeyUp(k.nKey, 1, 0));
        EXPECT_EQ(k.log, *bound.pLog);
    }
}

TEST(StripControl, StatusTextNamesTheObjectAndTheToolTip)
{
    CBoundControl bound;
    bound.pControl->SetLabel("Vol");
    bound.pControl->SetValue(0.5, kFromUser);   // a gesture's end
    ASSERT_FALSE(bound.host.statusTexts.empty());
    // Owner index 0 reads as "Track 1", and the label "Vol" appears in place of the binding's name
    // "Volume".
    EXPECT_EQ("Track 1 Vol", bound.host.statusTexts.back());
    bound.host.statusTexts.clear();
    bound.pControl->SetFocus(true, false);
    // Compares the whole list, so taking the focus must set the text exactly once.
    EXPECT_EQ(std::vector<std::string>{"Track 1 Vol"}, bound.host.statusTexts);
}

TEST(StripControl, SiteListWrapsAndKnowsNoStrangers)
{
    CTestStripHost host;
    EXPECT_EQ(nullptr, host.GetNextControl(nullptr));
    auto* pFirst = new CPlainTestControl(&host);
    auto* pSecond = new CPlainTestControl(&host);
    auto* pLast = new CPlainTestControl(&host);
    for (CTVControl* p : {static_cast<CTVControl*>(pFirst), static_cast<CTVControl*>(pSecond),
                          static_cast<CTVControl*>(pLast)})
        host.AddControl(p);
    // Ids follow the order of adding and start at 10, so three controls get 10 to 12.
    EXPECT_EQ(10, pFirst->GetId());
    EXPECT_EQ(12, pLast->GetId());
    EXPECT_EQ(pFirst, host.GetNextControl(pLast));
    EXPECT_EQ(pSecond, host.GetNextControl(pFirst));
    EXPECT_EQ(pLast, host.GetPreviousControl(pFirst));
    CTestStripHost other;
    // Belongs to another host and is not in this list; the lookups must answer null for it rather
    // than wrap round to the first control.
    CPlainTestControl stranger(&other);
    EXPECT_EQ(nullptr, host.GetNextControl(&stranger));
    EXPECT_EQ(nullptr, host.GetPreviousControl(&stranger));

    const POINT at{20, 30};
    pSecond->SetSize(10, 12, false);
    pSecond->MoveTo(&at, false);
    RECT bounds{};
    // The bounds cover the two controls still at the origin as well as the moved one: left stays
    // 0, and bottom is 30 + 12 = 42.
    host.GetControlsBounds(&bounds);
    EXPECT_EQ(0, bounds.left);
    EXPECT_EQ(42, bounds.bottom);

    // The right and bottom edges lie outside. A control 10 wide at 20 covers x from 20 to 29, so
    // 29 hits and 30 misses.
    EXPECT_TRUE(pSecond->HitTest(20, 30));
    EXPECT_TRUE(pSecond->HitTest(29, 41));
    EXPECT_FALSE(pSecond->HitTest(30, 41));
    pSecond->SetVisible(false, false);
    EXPECT_FALSE(pSecond->HitTest(20, 30));

    // A removed control is no longer the focus; the strip deletes it.
    host.SetFocusControlRaw(pSecond);
    host.RemoveControl(pSecond);
    EXPECT_EQ(nullptr, host.GetFocusControl());
    EXPECT_EQ(pLast, host.GetNextControl(pFirst));
    // RemoveControl took the control off the list but left the object alive, so the test
    // disconnects it and then deletes it.
    pSecond->DisconnectFromParameter();
    delete pSecond;
}

// The mask has one bit per layout: 1 for Mix, 2 for Fx, 4 for Io. Mask 6 is therefore Fx and Io
// without Mix. kLayoutAll accepts a control even with mask 0.
TEST(StripControl, LayoutsByMask)
{
    struct CLayoutCase { int nMask; bool bAll, bMix, bFx, bIo, bOther; };
    const CLayoutCase kCases[] = {
        {7, true, true, true, true, false}, {1, true, true, false, false, false},
        {2, true, false, true, false, false}, {4, true, false, false, true, false},
        {6, true, false, true, true, false}, {0, true, false, false, false, false},
    };
    CTestStripHost host;
    CPlainTestControl control(&host);
    for (const CLayoutCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.nMask);
        control.SetLayoutMask(c.nMask);
        EXPECT_EQ(c.bAll, control.IsInLayout(kLayoutAll) != 0);
        EXPECT_EQ(c.bMix, control.IsInLayout(kLayoutMix) != 0);
        EXPECT_EQ(c.bFx, control.IsInLayout(kLayoutFx) != 0);
        EXPECT_EQ(c.bIo, control.IsInLayout(kLayoutIo) != 0);
        // The argument is a layout's number, not a mask bit: 4 names none of the layouts above and
        // is refused even with mask 4 or 7.
        EXPECT_EQ(c.bOther, control.IsInLayout(4) != 0);
    }
}

TEST(StripControl, RecordRoundTripsAndAForeignRecordIsLeftInPlace)
{
    CTestStripHost host;
    CPlainTestControl saved(&host);
    // The negative height must survive the round trip without being normalised or clamped: right
    // is -7 + 40 = 33, and bottom is 300 - 3 = 297, above the top.
    saved.SetSize(40, -3, false);
    const POINT at{-7, 300};
    saved.MoveTo(&at, false);
    saved.SetPinned(true);
    CMemFile file;
    saved.Save(&file);
    ASSERT_EQ(40u, file.GetLength());

    file.SeekToBegin();
    CPlainTestControl loaded(&host);
    loaded.Load(&file);
    // Load must consume exactly what Save wrote, or whatever follows in the file would be read
    // from the wrong place.
    EXPECT_EQ(40u, file.GetPosition());
    EXPECT_EQ(-7, loaded.GetRect().left);
    EXPECT_EQ(300, loaded.GetRect().top);
    EXPECT_EQ(33, loaded.GetRect().right);
    EXPECT_EQ(297, loaded.GetRect().bottom);
    EXPECT_TRUE(loaded.IsPinned());

    BYTE foreign[40] = {0xA1, 0xB8, 0x99, 0x36};   // the record id's first bytes, not all of them
    CMemFile other;
    other.Write(foreign, sizeof(foreign));
    // Starting at 4 rather than 0 tells a Load that puts the position back where it began from one
    // that rewinds the file.
    other.Seek(4, CFile::begin);
    CPlainTestControl untouched(&host);
    untouched.Load(&other);
    EXPECT_EQ(4u, other.GetPosition());
    EXPECT_EQ(0, untouched.GetRect().right);
    EXPECT_FALSE(untouched.IsPinned());

    // A record cut short is refused the same way.
    BYTE whole[40];
    file.SeekToBegin();
    ASSERT_EQ(40u, file.Read(whole, 40));
    CMemFile cut;
    // These 30 bytes start as a genuine record, so here the length is the only ground for refusing
    // it.
    cut.Write(whole, 30);
    cut.SeekToBegin();
    untouched.Load(&cut);
    EXPECT_EQ(0u, cut.GetPosition());
    EXPECT_EQ(0, untouched.GetRect().right);
}

namespace {
// At namespace scope, the hooks can count without capturing anything.
int g_nCreated = 0;
int g_nDestroyed = 0;
}   // namespace

TEST(StripControl, SharedResourcesFollowTheLiveControls)
{
    // A control left alive by another test would keep the count above zero, and the first control
    // made here would then not trigger the creation hook.
    ASSERT_EQ(0, CTVControl::GetLiveCount());
    SetTVControlResourceHooks({[] { ++g_nCreated; }, [] { ++g_nDestroyed; }});
    {
        CTestStripHost host;
        auto pFirst = std::make_unique<CPlainTestControl>(&host);
        auto pSecond = std::make_unique<CPlainTestControl>(&host);
        // Two controls, one creation: the hook runs when the live count leaves zero, and its
        // counterpart when the count returns there. A control made after that starts a second
        // round.
        EXPECT_EQ(1, g_nCreated);
        pFirst.reset();
        EXPECT_EQ(0, g_nDestroyed);
        pSecond.reset();
        EXPECT_EQ(1, g_nDestroyed);
        CPlainTestControl again(&host);
        EXPECT_EQ(2, g_nCreated);
    }
    EXPECT_EQ(2, g_nDestroyed);
    // Takes the counting hooks off again, as they are shared by controls in later tests.
    SetTVControlResourceHooks({});
}

namespace {
COLORREF g_colorScheme = 0;
}   // namespace

TEST(StripControl, SharedColoursAreReadAgainOnASystemColourChange)
{
    // Each colour is the scheme plus its index, so different colours stay distinct, and moving the
    // scheme from 0x100 to 0x200 must raise each by 0x100.
    SetSystemColorSource([](int nIndex) { return g_colorScheme + static_cast<COLORREF>(nIndex); });
    g_colorScheme = 0x100;
    CTestStripHost host;
    CPlainTestControl control(&host);
    const CTVControlColors first = CTVControl::GetColors();
    EXPECT_NE(first.face, first.shadow);
    EXPECT_EQ(0x100u, first.face & 0xF00);
    g_colorScheme = 0x200;
    control.OnSysColorChange();
    EXPECT_EQ(first.face + 0x100, CTVControl::GetColors().face);
    EXPECT_EQ(first.highlight + 0x100, CTVControl::GetColors().highlight);
    SetSystemColorSource(nullptr);
}

// Bound to the volume of a song's first track through a real widget connection.
TEST(StripControl, MovesARealTrackParameterAndFollowsItWithoutWritingBack)
{
    CAutomationSong song;
    CTestStripHost host;
    // Without a link argument, Bind makes its connection from the host's song, so the song has to
    // be set first.
    host.SetSeq(song.pSeq);
    auto* pControl = new CPlainTestControl(&host);
    host.AddControl(pControl);
    ASSERT_EQ(S_OK, pControl->Bind(VolumeBinding()));
    EXPECT_DOUBLE_EQ(0.5, pControl->GetValue());   // the default the new parameter took

    ProbePtr pProbe(CProbeConnection::Make(song.pDoc));
    ASSERT_NE(nullptr, pProbe);
    ASSERT_EQ(S_OK, pProbe->Target(ParamConnectionIds::kStripKind, ProbeIds::kTrackType, 0,
                                   ParamConnectionIds::kAnyCategory, GUID_NULL, ProbeIds::kVolume, 0));
    ASSERT_EQ(S_OK, pProbe->Connect());

    pControl->SetValue(0.25, kFromUser);
    ASSERT_FALSE(pProbe->Heard().empty());
    EXPECT_DOUBLE_EQ(0.25, pProbe->Heard().back());

    const size_t nHeard = pProbe->Heard().size();
    IAutomationParamLinks* pLinks = pProbe->Links();
    ASSERT_NE(nullptr, pLinks);
    // The probe is named as the source of this change. An unchanged count then proves two things:
    // the sender does not hear its own value, and the control that followed it did not write it
    // back, which the probe would have heard.
    pLinks->SetValueFrom(pProbe.get(), 0.75);
    EXPECT_FLOAT_EQ(0.75f, static_cast<float>(pControl->GetValue()));
    EXPECT_EQ(nHeard, pProbe->Heard().size());

    // Groups: joining shows the group's colour, leaving takes it away.
    IAutomationGangList* pGroups = nullptr;
    ASSERT_EQ(S_OK, song.pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pGroups)));
    IAutomationGang* pGang = nullptr;
    ASSERT_EQ(S_OK, pGroups->CreateGang(1, u"Drums", &pGang));
    pGang->SetColor(RGB(10, 20, 30));
    // 0 is the index of the one group just created. Its colour was set before joining, and the
    // control must pick it up from there.
    EXPECT_EQ(S_OK, pControl->JoinGroup(0));
    EXPECT_TRUE(pControl->IsGrouped());
    EXPECT_EQ(RGB(10, 20, 30), pControl->GetGroupColor());
    EXPECT_EQ(S_OK, pControl->LeaveGroup());
    EXPECT_FALSE(pControl->IsGrouped());
    pGang->Release();
    pGroups->Release();

    EXPECT_EQ("Volume", std::string(GetParamKindName(&ProbeIds::kVolume)));
    // An identifier that names no parameter kind gives an empty name, as does a null pointer.
    EXPECT_TRUE(GetParamKindName(&ParamConnectionIds::kStripKind).IsEmpty());
    EXPECT_TRUE(GetParamKindName(nullptr).IsEmpty());

    pLinks->Release();
    host.DeleteAllControls();
}

// A worker sends values through the parameter while this thread serves the repaints; the strip
// goes away part way. The shown value is the last one sent, and the destroyed controls are
// never called again (scripts/sanitize tsan runs this under ThreadSanitizer).
TEST(StripControl, ValuesFromAnotherThreadAreShownAndSurviveTheStripsEnd)
{
    MSG msg;
    // Looking at the queue without removing anything makes this thread's message queue exist
    // before the worker starts, so that messages posted to it have somewhere to go.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    CAutomationSong song;
    auto pHost = std::make_unique<CTestStripHost>();
    pHost->SetSeq(song.pSeq);
    auto* pControl = new CPlainTestControl(pHost.get());
    pHost->AddControl(pControl);
    ASSERT_EQ(S_OK, pControl->Bind(VolumeBinding()));
    ProbePtr pProbe(CProbeConnection::Make(song.pDoc));
    ASSERT_EQ(S_OK, pProbe->Target(ParamConnectionIds::kStripKind, ProbeIds::kTrackType, 0,
                                   ParamConnectionIds::kAnyCategory, GUID_NULL, ProbeIds::kVolume, 0));
    ASSERT_EQ(S_OK, pProbe->Connect());
    IAutomationParamLinks* pLinks = pProbe->Links();
    ASSERT_NE(nullptr, pLinks);

    constexpr int kValues = 100000;
    // Values cycle from 0.000 to 0.999. The last index, 99999, gives 999 / 1000 = 0.999, which the
    // checks at the end expect.
    auto valueAt = [](int i) { return static_cast<double>(i % 1000) / 1000.0; };
    std::atomic<int> nSent{0};
    // The worker uses pLinks, pProbe and nSent by reference, so they must stay alive until the
    // join.
    std::thread worker([&] {
        for (int i = 0; i < kValues; ++i) {
            pLinks->SetValueFrom(pProbe.get(), valueAt(i));
            // Counted after the call returns, so a count of n means that n values have gone
            // through the parameter.
            nSent.store(i + 1);
        }
    });
    // Serve repaints until half is sent, then destroy a second strip's worth of controls on
    // the same parameter while values still arrive.
    auto pSecondHost = std::make_unique<CTestStripHost>();
    pSecondHost->SetSeq(song.pSeq);
    auto* pDoomed = new CPlainTestControl(pSecondHost.get());
    pSecondHost->AddControl(pDoomed);
    ASSERT_EQ(S_OK, pDoomed->Bind(VolumeBinding()));
    // Painting reads the value and clears the dirty mark.
    double dShown = -1.0;
    // Stands in for the window's message loop and paint, and runs on the thread that owns the
    // controls.
    auto serve = [&] {
        DispatchWaitingThreadMessages();
        dShown = pControl->GetValue();
        pControl->SetDirty(false);
    };
    while (nSent.load() < kValues / 2)
        serve();
    // Destroys the second control while the worker is still sending to the parameter it is bound
    // to.
    pSecondHost.reset();
    while (nSent.load() < kValues)
        serve();
    worker.join();
    // Values sent after the loop's last pass may still be waiting; with the worker finished, one
    // more pass delivers them. Without it dShown could be out of date.
    serve();
    EXPECT_FLOAT_EQ(static_cast<float>(valueAt(kValues - 1)), static_cast<float>(dShown));
    // Nothing may stay queued, neither for the live control nor for the destroyed one.
    EXPECT_EQ(0, CDeferredNotify::Get().GetPendingCount());
    EXPECT_FLOAT_EQ(static_cast<float>(valueAt(kValues - 1)), static_cast<float>(pControl->GetValue()));
    ASSERT_FALSE(pHost->repainted.empty());
    EXPECT_EQ(pControl, pHost->repainted.back());

    pLinks->Release();
    pHost.reset();
}
