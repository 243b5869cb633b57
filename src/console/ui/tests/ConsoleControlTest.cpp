// The console control base over the real parameter connections of a song with one MIDI track:
// connecting, pushing and showing values, touch gestures, arming, groups, and the answers of a
// control that is not connected.
#include <gtest/gtest.h>

#include <vector>

#include "console/ui/ConsolePaintedControls.h"
#include "console/ui/tests/ConsoleControlKit.h"
#include "platform/base/MediaParams.h"

namespace {

// The strip records this id with each change, so tests expect it as the first half of the pair.
constexpr int kVolumeId = 541;

// A painted slider from 0 to 127 on a strip of the song's console.
class ConsoleControl : public testing::Test
{
protected:
    // Leaves the control unconnected: each test connects when it needs to, and the one for
    // unconnected answers relies on that.
    void SetUp() override
    {
        m_control.SetStrip(&m_strip);
        m_control.SetControlId(kVolumeId);
        // As the first SetRange on this control, this call also fixes its range limits. With 0 to
        // 127, quarter steps are exact: 31.75 is 0.25 and 63.5 is 0.5.
        m_control.SetRange(0.0f, 127.0f);
    }

    // Walks the connections of track 0's volume, releasing each as it is counted so that counting
    // keeps none alive. The song may have connections of its own, so tests compare with a count
    // taken beforehand, not with a fixed number.
    int ConnectionCount()
    {
        IEnumParamConnections* pEnum = nullptr;
        m_song.Volume()->EnumConnections(&pEnum);
        int nCount = 0;
        IParamConnection* p = nullptr;
        while (pEnum->Next(1, &p, nullptr) == S_OK) {
            ++nCount;
            p->Release();
        }
        pEnum->Release();
        return nCount;
    }

    // The order of the members matters. The window layer must be ready before the control is made,
    // and the strip takes its document from the song. Members are destroyed in reverse, so the
    // control goes first, while its strip and song still exist.
    CConsoleUiReady m_ui;
    CConsoleTestApp m_app;
    CConsoleSong m_song;
    // The strip holds a bare pointer to the document without a reference of its own, so the song
    // has to outlive it.
    CRecordingStrip m_strip{m_song.song.pDoc};
    CConsolePaintedHorizontalFader m_control;
};

}   // namespace

TEST_F(ConsoleControl, ASecondConnectCreatesNothing)
{
    const int nBefore = ConnectionCount();
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    EXPECT_EQ(nBefore + 1, ConnectionCount());
    CWidgetParamConnection* pFirst = nullptr;
    ASSERT_EQ(S_OK, m_control.GetConnection(&pFirst));

    // The answer is the same as for the first call, so only the unchanged count and the equal
    // pointers show that nothing was created.
    EXPECT_EQ(0, CConsoleSong::ConnectVolume(m_control));
    EXPECT_EQ(nBefore + 1, ConnectionCount());
    CWidgetParamConnection* pSecond = nullptr;
    ASSERT_EQ(S_OK, m_control.GetConnection(&pSecond));
    EXPECT_EQ(pFirst, pSecond);
    // Both references are given back before Disconnect, so the test itself does not keep the
    // connection alive when it is counted again.
    pFirst->Release();
    pSecond->Release();

    m_control.Disconnect();
    EXPECT_FALSE(m_control.IsConnected());
    EXPECT_EQ(nBefore, ConnectionCount());
    m_control.Disconnect();   // nothing left to do
}

TEST_F(ConsoleControl, WithoutAConsoleViewConnectIsDenied)
{
    // The strip now answers E_ACCESSDENIED when asked for its document, and Connect must pass that
    // on. The control without a strip below has nobody to ask and must give the same answer.
    m_strip.bHasView = false;
    EXPECT_EQ(E_ACCESSDENIED, CConsoleSong::ConnectVolume(m_control));
    EXPECT_FALSE(m_control.IsConnected());

    CConsolePaintedHorizontalFader orphan;   // on no strip at all
    EXPECT_EQ(E_ACCESSDENIED, CConsoleSong::ConnectVolume(orphan));
    EXPECT_FALSE(orphan.IsConnected());
}

// Control units map to 0..1 over the range and back; the parameter does not echo a pushed value.
TEST_F(ConsoleControl, ValuesAreNormalisedBothWays)
{
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    struct CCase { float fPushed; HRESULT hr; double dParam; };
    // The cases build on each other. A value outside the range is refused and leaves the parameter
    // alone, so the last two expect the 1.0 left by pushing 127.
    const CCase cases[] = {
        {0.0f, S_OK, 0.0}, {31.75f, S_OK, 0.25}, {63.5f, S_OK, 0.5}, {127.0f, S_OK, 1.0},
        {130.0f, E_INVALIDARG, 1.0}, {-1.0f, E_INVALIDARG, 1.0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.fPushed);
        m_strip.changes.clear();
        EXPECT_EQ(c.hr, m_control.PushValue(c.fPushed));
        EXPECT_DOUBLE_EQ(c.dParam, m_song.VolumeValue());
        EXPECT_TRUE(m_strip.changes.empty());
    }

    // Each value differs from the one before, and the first from the 1.0 left by the pushes, so
    // each SetValue is a real change and must give exactly one notice. For 0.25 the control must
    // show 127 * 0.25 = 31.75.
    const double params[] = {0.0, 0.25, 0.5, 1.0};
    for (double dParam : params) {
        SCOPED_TRACE(dParam);
        m_strip.changes.clear();
        ASSERT_EQ(S_OK, m_song.Volume()->SetValue(0, dParam));
        EXPECT_FLOAT_EQ(static_cast<float>(127.0 * dParam), m_control.GetValue());
        EXPECT_EQ(kChangeByParameter, m_control.GetChangeSource());
        EXPECT_EQ((std::vector<std::pair<int, int>>{{kVolumeId, kControlChangedByParameter}}), m_strip.changes);
    }
}

TEST_F(ConsoleControl, AnEmptyRangeIsRefusedAndTheParameterKeepsItsValue)
{
    CConsolePaintedHorizontalFader flat;
    flat.SetStrip(&m_strip);
    // With both ends equal, normalising would divide by zero. Even 5, which lies on both ends,
    // must therefore be refused, just like 6, which lies outside.
    flat.SetRange(5.0f, 5.0f);
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(flat));
    ASSERT_EQ(S_OK, m_song.Volume()->SetValue(0, 0.4));
    EXPECT_EQ(E_INVALIDARG, flat.PushValue(5.0f));
    EXPECT_EQ(E_INVALIDARG, flat.PushValue(6.0f));
    EXPECT_DOUBLE_EQ(0.4, m_song.VolumeValue());
}

TEST_F(ConsoleControl, RefreshAppliesOrCachesTheParametersValue)
{
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    ASSERT_EQ(S_OK, m_song.Volume()->SetValue(0, 0.5));
    // A silent change does not reach the parameter: the control stands at 10 while the parameter
    // stays at 0.5, which is 63.5 in control units.
    m_control.SetValue(10.0f, kChangeSilent);   // the control drifted

    // FALSE only stores the parameter's value as the cached one; the control itself moves with
    // TRUE.
    EXPECT_EQ(S_OK, m_control.RefreshFromParameter(FALSE));
    EXPECT_FLOAT_EQ(63.5f, m_control.GetCachedValue());
    EXPECT_FLOAT_EQ(10.0f, m_control.GetValue());

    EXPECT_EQ(S_OK, m_control.RefreshFromParameter(TRUE));
    EXPECT_FLOAT_EQ(63.5f, m_control.GetValue());
    m_strip.changes.clear();
    EXPECT_EQ(S_OK, m_control.RefreshFromParameter(TRUE));   // equal now: the control is not told
    EXPECT_TRUE(m_strip.changes.empty());
}

TEST_F(ConsoleControl, RetargetMovesToAnotherTrackKeepingTheValue)
{
    // The target track has to exist before Retarget can connect to its volume.
    CTrack::Create(m_song.song.pSeq, 1, 0);
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    ASSERT_EQ(S_OK, m_control.PushValue(31.75f));
    // Brings the control's own value in line with what was pushed, so both stand at 31.75 before
    // the move.
    m_control.SetValue(31.75f, kChangeSilent);
    ASSERT_EQ(S_OK, m_control.Retarget(1, 7));
    // The new track takes over the control's value, 31.75 / 127 = 0.25, not the other way round.
    EXPECT_DOUBLE_EQ(0.25, m_song.VolumeValue(1));
    ASSERT_EQ(S_OK, m_control.PushValue(127.0f));
    EXPECT_DOUBLE_EQ(1.0, m_song.VolumeValue(1));
    // Track 0 still has its old value after 127 was pushed, so the control has really left it.
    EXPECT_DOUBLE_EQ(0.25, m_song.VolumeValue(0));
}

TEST_F(ConsoleControl, OneTouchIsOneGestureAndBlocksArming)
{
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    // In this test 1 is the answer when nothing was done: ending without a gesture, beginning a
    // second one, or arming during a touch.
    EXPECT_EQ(1, m_control.EndTouch());   // no gesture yet

    EXPECT_EQ(S_OK, m_control.BeginTouch());
    EXPECT_EQ(1, m_control.BeginTouch());
    EXPECT_TRUE(m_song.Volume()->IsHeld());
    EXPECT_EQ(1, m_control.SetAutomationArmed(TRUE));
    EXPECT_EQ(0, m_control.IsAutomationArmed());
    // A refused arming must not mark the document as modified; only the accepted one further down
    // counts.
    EXPECT_EQ(0, m_strip.nModified);

    EXPECT_EQ(S_OK, m_control.EndTouch());
    EXPECT_FALSE(m_song.Volume()->IsHeld());
    // Asks the parameter itself: had the second BeginTouch opened another edit, one would still be
    // open here and EndEdit would succeed.
    EXPECT_EQ(E_UNEXPECTED, m_song.Volume()->EndEdit());   // the one gesture is over
    EXPECT_EQ(1, m_control.EndTouch());

    EXPECT_EQ(S_OK, m_control.SetAutomationArmed(TRUE));
    EXPECT_EQ(1, m_control.IsAutomationArmed());
    EXPECT_EQ(1, m_strip.nModified);
    EXPECT_EQ(S_OK, m_control.SetAutomationArmed(FALSE));
    EXPECT_EQ(0, m_control.IsAutomationArmed());
}

TEST_F(ConsoleControl, TheFirstSetRangeAloneSetsTheLimits)
{
    // A fresh control is needed, because SetUp has already made the first SetRange call on
    // m_control.
    CConsolePaintedHorizontalFader control;
    control.SetRange(0.0f, 127.0f);
    control.SetRange(10.0f, 20.0f);
    // -1 lies outside both ranges, so a limit left unwritten would show up.
    float fLow = -1.0f;
    float fHigh = -1.0f;
    ASSERT_EQ(S_OK, control.GetRangeLimits(&fLow, &fHigh));
    EXPECT_EQ(0.0f, fLow);
    EXPECT_EQ(127.0f, fHigh);
    control.GetRange(&fLow, &fHigh);
    EXPECT_EQ(10.0f, fLow);
    EXPECT_EQ(20.0f, fHigh);
}

TEST_F(ConsoleControl, TheParametersKindFollowsTheSwitchFlag)
{
    CConsolePaintedButton button;
    button.SetStrip(&m_strip);
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(button));
    struct CCase { CZentConsoleControl* pControl; MP_TYPE type; };
    // Both controls are connected to the same volume, so the differing type comes from each
    // connection's own description: float for the fader, bool for the button.
    for (const CCase& c : {CCase{&m_control, MPT_FLOAT}, CCase{&button, MPT_BOOL}}) {
        CWidgetParamConnection* pConnection = nullptr;
        ASSERT_EQ(S_OK, c.pControl->GetConnection(&pConnection));
        MP_PARAMINFO info;
        ASSERT_EQ(S_OK, pConnection->GetParamInfo(&info));
        EXPECT_EQ(c.type, info.mpType);
        pConnection->Release();
    }
}

TEST_F(ConsoleControl, GroupsColourTheControlAndCanBeSuspended)
{
    IAutomationGang* pGang = nullptr;
    ASSERT_EQ(S_OK, m_song.Gangs()->CreateGang(1, u"Drums", &pGang));
    pGang->SetColor(RGB(10, 200, 30));
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    EXPECT_EQ(1, m_control.IsUngrouped());
    // 7 is a marker. Outside a group GetGroupColor answers 0 but writes nothing, so a caller
    // cannot tell from success alone that it got a colour.
    COLORREF color = 7;
    EXPECT_EQ(0, m_control.GetGroupColor(&color));
    EXPECT_EQ(7u, color);

    // The gang made above with CreateGang(1, ...) is joined as 0, which the colour check confirms.
    ASSERT_EQ(S_OK, m_control.JoinGroup(0));
    EXPECT_EQ(0, m_control.IsUngrouped());
    EXPECT_EQ(RGB(10, 200, 30), m_control.GetColor());
    ASSERT_EQ(S_OK, m_control.GetGroupColor(&color));
    EXPECT_EQ(RGB(10, 200, 30), color);

    // While suspended the control answers and looks as if it had no group, yet the membership is
    // remembered: ResumeGroup takes no argument and brings it back. Repeating either call gives
    // S_FALSE.
    EXPECT_EQ(S_OK, m_control.SuspendGroup());
    EXPECT_EQ(1, m_control.IsUngrouped());
    EXPECT_EQ(kConsoleDefaultColor, m_control.GetColor());
    EXPECT_EQ(S_FALSE, m_control.SuspendGroup());
    EXPECT_EQ(S_OK, m_control.ResumeGroup());
    EXPECT_EQ(0, m_control.IsUngrouped());
    EXPECT_EQ(S_FALSE, m_control.ResumeGroup());

    EXPECT_EQ(S_OK, m_control.LeaveGroup());
    EXPECT_EQ(1, m_control.IsUngrouped());
    EXPECT_EQ(kConsoleDefaultColor, m_control.GetColor());

    m_strip.bHasView = false;
    EXPECT_EQ(E_ACCESSDENIED, m_control.JoinGroup(0));
    m_strip.bHasView = true;
    // There is a view again but its document is null. The strip then answers S_OK with a null
    // pointer, so JoinGroup has to check the pointer as well as the result.
    m_strip.pDoc = nullptr;
    EXPECT_EQ(E_NOINTERFACE, m_control.JoinGroup(0));
    pGang->Release();
}

TEST_F(ConsoleControl, DetachingLeavesTheParameterUnlessGrouped)
{
    IAutomationGang* pGang = nullptr;
    ASSERT_EQ(S_OK, m_song.Gangs()->CreateGang(1, u"Bus", &pGang));
    // A second connection to the same parameter shows that detaching the first control with FALSE
    // removes only its own.
    CConsolePaintedHorizontalFader second;
    second.SetStrip(&m_strip);
    second.SetRange(0.0f, 127.0f);
    const int nBefore = ConnectionCount();
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(m_control));
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(second));
    ASSERT_EQ(nBefore + 2, ConnectionCount());

    ASSERT_EQ(S_OK, m_control.JoinGroup(0));
    // S_OK does not tell whether the connection went, so the count is checked each time: nBefore +
    // 2 while grouped, nBefore + 1 once the group has been left.
    EXPECT_EQ(S_OK, m_control.DetachFromParameter(FALSE));   // grouped: it stays
    EXPECT_EQ(nBefore + 2, ConnectionCount());
    ASSERT_EQ(S_OK, m_control.LeaveGroup());
    EXPECT_EQ(S_OK, m_control.DetachFromParameter(FALSE));
    EXPECT_EQ(nBefore + 1, ConnectionCount());

    EXPECT_EQ(S_OK, second.DetachFromParameter(TRUE));   // every control connection leaves
    EXPECT_EQ(nBefore, ConnectionCount());
    pGang->Release();
}

TEST_F(ConsoleControl, AnUnconnectedControlAnswersWithoutAParameter)
{
    CConsolePaintedHorizontalFader& c = m_control;
    COLORREF color = 0;
    IAutomationGang* pGang = nullptr;
    CWidgetParamConnection* pConnection = nullptr;
    struct CCase { const char* pszWhat; HRESULT hr; HRESULT expected; };
    // The calls run in this order, on the one control, while the table is built; the loop below
    // only compares. A null pointer is reported before the missing connection, hence E_POINTER.
    // IsUngrouped can return an error too, so its result is not a plain yes or no.
    const CCase cases[] = {
        {"PushValue", c.PushValue(1.0f), E_NOINTERFACE},
        {"Retarget", c.Retarget(1, 7), 0},
        {"RefreshFromParameter apply", c.RefreshFromParameter(TRUE), 0},
        {"RefreshFromParameter cache", c.RefreshFromParameter(FALSE), 0},
        {"DetachFromParameter all", c.DetachFromParameter(TRUE), 0},
        {"DetachFromParameter own", c.DetachFromParameter(FALSE), 0},
        {"IsAutomationArmed", c.IsAutomationArmed(), 0},
        {"SetAutomationArmed", c.SetAutomationArmed(TRUE), 1},
        {"BeginTouch", c.BeginTouch(), 1},
        {"EndTouch", c.EndTouch(), 1},
        {"JoinGroup", c.JoinGroup(0), E_NOINTERFACE},
        {"LeaveGroup", c.LeaveGroup(), E_NOINTERFACE},
        {"IsUngrouped", c.IsUngrouped(), E_NOINTERFACE},
        {"GetGroup", c.GetGroup(&pGang), E_NOINTERFACE},
        {"GetGroup null", c.GetGroup(nullptr), E_POINTER},
        {"GetGroupColor", c.GetGroupColor(&color), E_NOINTERFACE},
        {"GetGroupColor null", c.GetGroupColor(nullptr), E_POINTER},
        {"SuspendGroup", c.SuspendGroup(), E_NOINTERFACE},
        {"ResumeGroup", c.ResumeGroup(), E_NOINTERFACE},
        {"GetConnection", c.GetConnection(&pConnection), E_NOINTERFACE},
        {"GetConnection null", c.GetConnection(nullptr), E_POINTER},
        {"ReservedQuery", c.ReservedQuery(), 63},
    };
    for (const CCase& k : cases) {
        SCOPED_TRACE(k.pszWhat);
        EXPECT_EQ(k.expected, k.hr);
    }
    // The refused arming in the table must not have touched the document.
    EXPECT_EQ(0, m_strip.nModified);
}

TEST(ConsoleRemoteType, MapsToMessageKindsAndBackLeavingTypeNoneAlone)
{
    using RT = CBaseConsoleControl::RemoteType;
    using MT = CBaseMidiConnection::eMsgType;
    struct CCase { RT type; MT msgType; };
    const CCase cases[] = {
        {RT::kRemoteNoteOn, MT::kNoteToggle}, {RT::kRemoteNoteOnOff, MT::kNoteMomentary},
        {RT::kRemoteController, MT::kController}, {RT::kRemotePitchWheel, MT::kPitchWheel},
        {RT::kRemoteRpn, MT::kRpn}, {RT::kRemoteNrpn, MT::kNrpn}, {RT::kRemoteSysxByte, MT::kSysxByte},
        {RT::kRemoteSysxMsbFirst, MT::kSysxMsbFirst}, {RT::kRemoteSysxLsbFirst, MT::kSysxLsbFirst},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.type);
        // A kind that is not in the table, so a conversion that returned true without writing its
        // result would fail the comparison.
        MT msgType = MT::kChannelAftertouch;
        ASSERT_TRUE(RemoteTypeToMsgType(c.type, msgType));
        EXPECT_EQ(c.msgType, msgType);
        RT type = RT::kRemoteNone;
        ASSERT_TRUE(MsgTypeToRemoteType(c.msgType, type));
        EXPECT_EQ(c.type, type);
    }
    // Here the outputs start with real types, so a failed conversion that overwrote them would be
    // noticed. Callers can count on their variable being unchanged when the answer is false.
    MT msgType = MT::kPitchWheel;
    EXPECT_FALSE(RemoteTypeToMsgType(RT::kRemoteNone, msgType));
    EXPECT_EQ(MT::kPitchWheel, msgType);
    RT type = RT::kRemoteRpn;
    EXPECT_FALSE(MsgTypeToRemoteType(MT::kChannelAftertouch, type));
    EXPECT_EQ(RT::kRemoteRpn, type);
}

TEST(ConsoleRemoteSettings, SysxBytesHoldAtMostTen)
{
    CBaseConsoleControl::CRemoteSysxBytes bytes;
    EXPECT_TRUE(bytes.Parse("F0 43 10 4C 00 00 7E 00 01 02", nullptr));
    EXPECT_EQ(10, bytes.GetCount());
    // The same ten bytes and one more: the text is refused as a whole, and the count must not go
    // beyond ten.
    EXPECT_FALSE(bytes.Parse("F0 43 10 4C 00 00 7E 00 01 02 03", nullptr));
    EXPECT_EQ(10, bytes.GetCount());
    EXPECT_EQ(0xF0, bytes.GetBytes()[0]);
}
