// The MIDI track strip in the console of a project: what its boxes show, its controls on the
// track's parameters, mute, rename, arm and its count in the view, the group gesture, the hints,
// the layout and its painting.
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "automation/MidiConnectionRecord.h"
#include "automation/ParamConnectionTemplate.h"
#include "console/ui/MidiTrackStrip.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "editing/EditGuard.h"
#include "editing/tests/UndoDataFakes.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/NameList.h"
#include "instruments/Instruments.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "model/MidiFx.h"
#include "platform/base/Paths.h"
#include "platform/base/Unknown.h"
#include "platform/ui/CView.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/WindowImage.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/ControlConventions.h"

namespace {

// A MIDI-effect insert with an empty chain.
class CStripTestChain final : public CUnknownImpl<IFxChain>
{
public:
    // Zero here agrees with the failing Insert, GetInfo and GetUnknown below, so a caller that
    // walks the chain by count never asks for an entry.
    int GetCount() override { return 0; }
    HRESULT OnTrackNumberChanged(int) override { return S_OK; }
    HRESULT Insert(int, const CFxInfo*) override { return E_FAIL; }
    BOOL GetInfo(int, CFxInfo*) override { return FALSE; }
    BOOL GetUnknown(int, IUnknown**) override { return FALSE; }
};

class CStripTestInsert final : public CUnknownImpl<IFxInsert>
{
public:
    // The chain is handed out without an added reference. It is a member of the insert, so the
    // pointer is good only as long as the insert lives.
    IFxChain* GetChain() override { return &m_chain; }
    int GetValue() override { return 0; }
    void SetValue(int) override {}

private:
    CStripTestChain m_chain;
};

class MidiTrackStripTest : public CConsoleProjectTest
{
protected:
    // Looks only among the strips the view has laid out, so a null result is also how the tests
    // check that a strip has gone. Track numbers start at 0.
    CMidiTrackStrip* Strip(CZentConsoleView* pView, int nTrack)
    {
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
            if (pStrip->GetKind() == kMidiTrackStrip && pStrip->GetTrackNumber() == nTrack)
                return dynamic_cast<CMidiTrackStrip*>(pStrip);
        }
        return nullptr;
    }
    // The console of the project and its first track's strip.
    void OpenStrip(CZentConsoleView** ppView, CMidiTrackStrip** ppStrip)
    {
        *ppView = Open();
        // A fatal assertion leaves only this helper, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE before they use the two pointers.
        ASSERT_NE(nullptr, *ppView);
        *ppStrip = Strip(*ppView, 0);
        ASSERT_NE(nullptr, *ppStrip);
    }
    static std::string BoxText(CMidiTrackStrip* pStrip, int nId)
    {
        const ControlInfo* pInfo = pStrip->FindControlInfo(nId);
        // The marker text keeps a control that is missing or has no text apart from one whose text
        // is empty.
        return pInfo && pInfo->pText ? std::string(*pInfo->pText) : std::string("<none>");
    }
    CAudAutomationParam* VolumeParam(int nTrack)
    {
        // The getter's reference is given back at once, so the returned pointer is borrowed: do
        // not release it, and do not use it once the track is gone.
        IAutomationParam* pParam = m_pSeq->GetTrack(nTrack)->GetMidiVolumeParam();
        pParam->Release();   // the track keeps it
        return CAudAutomationParam::From(pParam);
    }
    double Volume(int nTrack)
    {
        // Parameter values run from 0 to 1, so a -1 that survives the call shows that no value was
        // read.
        double d = -1.0;
        VolumeParam(nTrack)->GetValue(&d);
        return d;
    }
    // The strip's picture as the window layer draws it.
    QImage Picture(CWnd* pWnd)
    {
        // The strip is repainted and pending events are handled before the picture is saved,
        // otherwise the file could show the state before the last change.
        pWnd->Invalidate(FALSE);
        pWnd->UpdateWindow();
        PumpUiEvents();
        // Each call overwrites the same file. The returned image has already loaded its pixels, so
        // a later call does not alter it.
        const std::string strPath = GetConfigFolder() + "/strip.png";
        EXPECT_TRUE(SaveWindowImage(pWnd->GetSafeHwnd(), strPath.c_str()));
        return QImage(QString::fromStdString(strPath));
    }
    // COLORREF keeps red in its lowest byte, while QRgb keeps it in the third and adds an opaque
    // alpha. Pure red is 0x000000FF in one and 0xFFFF0000 in the other, so the raw numbers cannot
    // be compared.
    static QRgb Rgb(COLORREF cr) { return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }
    static QRgb PixelOf(CBitmap& bitmap, int x, int y)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        const COLORREF cr = dc.GetPixel(x, y);
        // The bitmap is shared with the strips. It is taken out of this temporary context before
        // the context is destroyed, so that it is free to be selected elsewhere.
        dc.SelectObject(pOld);
        return Rgb(cr);
    }
};

}   // namespace

TEST_F(MidiTrackStripTest, TheBoxesShowTheTrackPortChannelBankAndPatch)
{
    MakeSong(2);
    CTrack* pTrack = m_pSeq->GetTrack(0);
    pTrack->SetName("Бас");
    // Channels are stored from 0 and shown from 1, so the 2 set here is expected as 3 in the
    // channel box.
    pTrack->GetProps().SetChannel(2);
    pTrack->GetProps().SetPatch(5);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMidiTrackStrip* pStrip = Strip(pView, 0);
    ASSERT_NE(nullptr, pStrip);

    EXPECT_EQ("Бас", std::string(pStrip->GetName()));
    EXPECT_EQ("Track 2", std::string(Strip(pView, 1)->GetName())) << "an unnamed track";
    IInstrument* pInstrument = pTrack->GetProps().GetInstrument();
    ASSERT_NE(nullptr, pInstrument);
    const COutPortMap ports(m_pSeq);
    const std::string strPort = BoxText(pStrip, kStripOutputBox);
    // A find result of 0 means that the text begins with "1-": port 0 is also shown counting from
    // 1.
    EXPECT_EQ(0u, strPort.find("1-"));
    // The port's device, or the instrument assigned to the port and channel when it has one.
    IInstrument* pPortInstrument = GetPortInstrument(0, 2);
    // The default instrument counts as none assigned. In that case the box is expected to show the
    // name of the port's device.
    const bool bOwnInstrument = pPortInstrument && pPortInstrument != GetDefaultInstrument();
    EXPECT_EQ("1-" + std::string(bOwnInstrument ? pPortInstrument->GetName() : ports.GetPortName(0)), strPort);
    EXPECT_FALSE(ports.GetPortName(0).IsEmpty());
    EXPECT_EQ("Кнл: 3", BoxText(pStrip, kStripChannelBox));
    EXPECT_EQ("Кнл: нет", BoxText(Strip(pView, 1), kStripChannelBox));
    EXPECT_EQ("Банк: ---", BoxText(pStrip, kStripBankBox));
    // With no bank set, the patch names come from the list for bank -1. The list arrives with a
    // reference, which the test releases after formatting the expected name.
    CNameList* pList = pInstrument->GetPatchNames(-1);
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(std::string(pList->FormatName(5)), BoxText(pStrip, kStripPatchBox));
    pList->Release();
    EXPECT_EQ("Нет", BoxText(Strip(pView, 1), kStripPatchBox));
    EXPECT_EQ("Нет", BoxText(pStrip, kStripInputBox));

    // A bank shows its number and the name of its patch list; the patch box follows it.
    pTrack->GetProps().SetBank(0);
    // The bank was set directly on the track's properties, so the test sends the bank and patch
    // hints itself before it reads the boxes.
    Hint(kHintTrackBank, 0);
    Hint(kHintTrackPatch, 0);
    CNameList* pBankList = pInstrument->GetPatchNames(0);
    ASSERT_NE(nullptr, pBankList);
    const std::string strTitle(pBankList->GetTitle());
    // The dash appears only when the list has a title: bank 0 with an untitled list is plain "0".
    EXPECT_EQ(strTitle.empty() ? "0" : "0-" + strTitle, BoxText(pStrip, kStripBankBox));
    EXPECT_EQ(std::string(pBankList->FormatName(5)), BoxText(pStrip, kStripPatchBox));
    pBankList->Release();

    // The input box reads the track's MIDI input.
    struct CCase
    {
        // Bit n stands for channel n + 1. 0x5 has bits 0 and 2 set, giving channels 1 and 3;
        // 0x8000 is bit 15, giving channel 16. The top bit alone means Omni, and an empty mask
        // means no input.
        DWORD dwMask;
        const char* pszText;
    } cases[] = {{0x80000000u, "MIDI Omni"}, {0x5u, "MIDI Кнл.1, 3"}, {0x8000u, "MIDI Кнл.16"}, {0, "Нет"}};
    for (const CCase& c : cases) {
        pTrack->GetProps().SetInputMask(c.dwMask, 0xFFFFFFFFu);
        Hint(kHintAudioConfig, -1);
        EXPECT_EQ(c.pszText, BoxText(pStrip, kStripInputBox));
    }
}

// Checks both directions: a mouse drag must reach the track's parameter, and a value set on the
// parameter must come back to the fader.
TEST_F(MidiTrackStripTest, TheVolumeFaderAndTheTrackVolumeFollowEachOther)
{
    MakeSong(1);
    CZentConsoleView* pView = nullptr;
    CMidiTrackStrip* pStrip = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStrip(&pView, &pStrip));
    CZentConsoleFader& fader = pStrip->GetVolumeFader();
    ASSERT_TRUE(fader.IsConnected());
    EXPECT_EQ("MIDI", std::string(fader.GetTitle()));
    EXPECT_FLOAT_EQ(101.0f, fader.GetDefault());
    EXPECT_TRUE(pStrip->GetChorusSend().IsConnected());
    EXPECT_TRUE(pStrip->GetReverbSend().IsConnected());

    // A drag pushes each step to the parameter.
    const double dBefore = Volume(0);
    // The recorder lives on the stack, so it has to be removed from the document before it goes
    // out of scope.
    CHintRecordingView recorder;
    m_pDoc->AddView(&recorder);
    QWidget* pWidget = fader.GetSafeWidget();
    const int nThumb = fader.GetThumbPos();
    // The press lands on the thumb's current position, so the 60 pixels of movement that follow
    // are a drag of the thumb itself.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    QTest::mouseMove(pWidget, QPoint(8, nThumb + 60));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb + 60));
    PumpUiEvents();
    EXPECT_NE(dBefore, Volume(0));
    // The fader works from 0 to 127 and the parameter from 0 to 1, so the two agree after a
    // division by 127.
    EXPECT_NEAR(fader.GetValue() / 127.0, Volume(0), 1e-6);
    EXPECT_FALSE(VolumeParam(0)->IsHeld()) << "the drag's gesture ended";
    m_pDoc->RemoveView(&recorder);
    // This has to be a fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(recorder.hints.empty());
    EXPECT_EQ(std::make_pair(int(kHintTrackVolPan), 0), recorder.hints.back());

    // The automation moves the fader.
    ASSERT_EQ(S_OK, VolumeParam(0)->SetValue(0, 0.5));
    PumpUiEvents();
    // The parameter's 0.5 becomes 0.5 * 127 = 63.5 on the fader.
    EXPECT_FLOAT_EQ(63.5f, fader.GetValue());
}

TEST_F(MidiTrackStripTest, TheMuteButtonSwitchesTheTrackUnlessItIsArchived)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMidiTrackStrip* pStrip = Strip(pView, 0);
    ASSERT_NE(nullptr, pStrip);
    CTrack* pTrack = m_pSeq->GetTrack(0);
    const CRect rcMute = pStrip->FindControlInfo(kStripMute)->rect;
    // The mute button is painted by the strip and has no window of its own here, so the click goes
    // to the strip's widget at the centre of the button's rectangle.
    const QPoint ptMute(rcMute.CenterPoint().x, rcMute.CenterPoint().y);
    CStripBitmaps& bitmaps = GetStripBitmaps();

    struct CCase
    {
        // The cases depend on their order: the first click mutes the track, and the second starts
        // from that state and unmutes it.
        bool bMuted;
    } cases[] = {{true}, {false}};
    for (const CCase& c : cases) {
        CHintRecordingView recorder;
        m_pDoc->AddView(&recorder);
        QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, ptMute);
        PumpUiEvents();
        m_pDoc->RemoveView(&recorder);
        // Comparing the whole list proves that one click sends exactly one hint, for track 0.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{kHintTrackProps, 0}}), recorder.hints);
        EXPECT_EQ(c.bMuted, (pTrack->GetProps().GetFlags() & CTrackProps::kMute) != 0);
        EXPECT_EQ(c.bMuted, pStrip->GetMuteButton().GetValue() >= 0.5f);
        // The picture follows the button.
        const QImage image = Picture(pStrip);
        // One sample pixel is enough to tell the pictures apart. The same offset, 2 across and 12
        // down, is read in the bitmap and inside the button's rectangle. The OR makes the alpha
        // opaque, as it is in the bitmap's converted colour.
        EXPECT_EQ(PixelOf(c.bMuted ? bitmaps.muteOn : bitmaps.muteOff, 2, 12),
                  image.pixel(rcMute.left + 2, rcMute.top + 12) | 0xFF000000u);
    }

    // An archived track's button changes nothing and shows the archived picture.
    pTrack->GetProps().SetArchived(TRUE);
    // The archived flag was set directly on the track, so the button is refreshed by hand. The
    // value passed is 0, yet the button reads as on below, because the archived state decides what
    // it shows.
    pStrip->SetMute(0, CTrackStrip::kShow);
    QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, ptMute);
    PumpUiEvents();
    // The last case left the track unmuted, so a click that still worked would set the flag here.
    EXPECT_EQ(0, pTrack->GetProps().GetFlags() & CTrackProps::kMute);
    EXPECT_GE(pStrip->GetMuteButton().GetValue(), 0.5f);
    const QImage image = Picture(pStrip);
    EXPECT_EQ(PixelOf(bitmaps.archived, 2, 12), image.pixel(rcMute.left + 2, rcMute.top + 12) | 0xFF000000u);
}

TEST_F(MidiTrackStripTest, RenamingStartsFromTheNameOrTheTypedLetterAndTabMovesOn)
{
    MakeSong(1);
    m_pSeq->GetTrack(0)->SetName("Piano");
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMidiTrackStrip* pStrip = Strip(pView, 0);
    ASSERT_NE(nullptr, pStrip);
    pStrip->SetFocused(TRUE);
    PumpUiEvents();

    // F2: the edit starts from the current name; accepting renames the track.
    std::string strSeen;
    // Cleared first, so that the modified flag found after the edit can come only from the rename.
    m_pDoc->SetModifiedFlag(FALSE);
    CHintRecordingView recorder;
    m_pDoc->AddView(&recorder);
    // The step is set up before F2 is pressed. It works on whichever window holds the focus when
    // it runs, which must by then be the name's edit box.
    RunStepsInLoop({[&strSeen] {
        CWnd* pEdit = CWnd::GetFocus();
        CString strText;
        pEdit->GetWindowText(strText);
        strSeen = std::string(strText);
        // Selecting everything first makes the typed text replace "Piano" instead of being added
        // to it.
        QTest::keyClick(pEdit->GetSafeWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pEdit->GetSafeWidget(), "Keys");
        QTest::keyClick(pEdit->GetSafeWidget(), Qt::Key_Return);
    }});
    QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_F2);
    PumpUiEvents();
    EXPECT_EQ("Piano", strSeen);
    EXPECT_EQ("Keys", std::string(m_pSeq->GetTrack(0)->GetName()));
    EXPECT_EQ("Keys", std::string(pStrip->GetName()));
    EXPECT_TRUE(m_pDoc->IsModified());
    m_pDoc->RemoveView(&recorder);
    // Accepting the edit must announce the new name exactly once.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kHintTrackName, 0}}), recorder.hints);
    EXPECT_TRUE(pStrip->FindControlInfo(kStripNameBox)->bFocused);

    // Enter also starts from the name; a letter starts from that letter.
    struct CCase
    {
        // The Return case expects "Keys", the name left by the F2 rename above, so these cases
        // cannot run before it.
        Qt::Key key;
        const char* pszStart;
    } cases[] = {{Qt::Key_Return, "Keys"}, {Qt::Key_X, "x"}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszStart);
        // Without this, text left from an earlier edit could satisfy the check when no edit
        // opened.
        strSeen.clear();
        // The empty first step puts the reading of the text one step later than in the F2 edit
        // above.
        RunStepsInLoop({[] {}, [&strSeen] {
            CWnd* pEdit = CWnd::GetFocus();
            CString strText;
            pEdit->GetWindowText(strText);
            strSeen = std::string(strText);
            QTest::keyClick(pEdit->GetSafeWidget(), Qt::Key_Escape);
        }});
        pStrip->SetFocused(TRUE);   // a cancelled edit leaves no focus mark
        QTest::keyClick(pStrip->GetSafeWidget(), c.key);
        PumpUiEvents();
        EXPECT_EQ(c.pszStart, strSeen);
        EXPECT_EQ("Keys", std::string(m_pSeq->GetTrack(0)->GetName())) << "Escape keeps the name";
    }
    // A punctuation mark opens nothing.
    EXPECT_FALSE(pStrip->EditName('.', m_pSeq->GetTrack(0)));

    // Tab in the edit moves the focus on to the effects bin, as Tab in the name box does.
    RunStepsInLoop({[] { QTest::keyClick(CWnd::GetFocus()->GetSafeWidget(), Qt::Key_Tab); }});
    // The last case ended with Escape, so the focus mark has to be set again before F2 can reach
    // the name box.
    pStrip->SetFocused(TRUE);
    QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_F2);
    PumpUiEvents();
    EXPECT_EQ(pStrip->GetEffectsBin(), CWnd::GetFocus());
}

// Puts the volume faders of two tracks in one new group, shows that they move together, and then
// shows that a Ctrl drag moves only the fader under the mouse.
TEST_F(MidiTrackStripTest, CtrlClickMovesOneGroupedFaderAloneUntilTheRelease)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMidiTrackStrip* pFirst = Strip(pView, 0);
    CMidiTrackStrip* pSecond = Strip(pView, 1);
    ASSERT_TRUE(pFirst && pSecond);
    IUnknown* pDoc = nullptr;
    ASSERT_EQ(S_OK, pView->GetAutomationDocument(&pDoc));
    IAutomationGangList* pGangs = nullptr;
    ASSERT_EQ(S_OK, pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pGangs)));
    // The gang list obtained by QueryInterface has its own reference, so the document's can be
    // dropped here.
    pDoc->Release();
    IEnumAutomationGangs* pEnum = nullptr;
    ASSERT_EQ(S_OK, pGangs->EnumGangs(&pEnum));
    // Counts the gangs that already exist. The new gang is taken to go at the end, so the count is
    // its index: with gangs 0 and 1 present, the new one is 2.
    int nIndex = 0;
    IAutomationGang* pGang = nullptr;
    while (pEnum->Next(1, &pGang, nullptr) == S_OK) {
        // Each gang comes out of Next with a reference. Only the number of gangs matters, so it is
        // released at once.
        pGang->Release();
        ++nIndex;
    }
    pEnum->Release();
    ASSERT_EQ(S_OK, pGangs->CreateGang(90, u"Струнные", &pGang));
    pGang->Release();
    pGangs->Release();
    ASSERT_EQ(S_OK, pFirst->GetVolumeFader().JoinGroup(nIndex));
    ASSERT_EQ(S_OK, pSecond->GetVolumeFader().JoinGroup(nIndex));

    // Without Ctrl the group moves together.
    pFirst->SetVolume(40.0f, CTrackStrip::kPush | CTrackStrip::kShow);
    PumpUiEvents();
    // Only the first strip was set to 40. The second track's parameter reaching 40 / 127 shows
    // that the group carried the move.
    EXPECT_NEAR(40.0 / 127.0, Volume(1), 1e-6);

    const double dSecond = Volume(1);
    QWidget* pWidget = pFirst->GetVolumeFader().GetSafeWidget();
    const int nThumb = pFirst->GetVolumeFader().GetThumbPos();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::ControlModifier, QPoint(8, nThumb));
    QTest::mouseMove(pWidget, QPoint(8, nThumb - 50));
    // This must be checked before the release, since letting go puts the fader back in its group.
    EXPECT_EQ(1, pFirst->GetVolumeFader().IsUngrouped()) << "out of the group while held";
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::ControlModifier, QPoint(8, nThumb - 50));
    PumpUiEvents();
    // Proves that the drag really moved the first fader; otherwise the unchanged second one would
    // say nothing.
    EXPECT_NE(40.0 / 127.0, Volume(0));
    EXPECT_DOUBLE_EQ(dSecond, Volume(1)) << "the other fader stayed";
    EXPECT_EQ(0, pFirst->GetVolumeFader().IsUngrouped()) << "back in the group after the release";
}

TEST_F(MidiTrackStripTest, ArmingCountsOnlyTracksWithAnAudioInputAndIsRefusedWhilePlaying)
{
    MakeSong(3);
    // The audio input is set before the console opens, so the strip is built with it and no hint
    // is needed.
    m_pSeq->GetTrack(1)->GetProps().SetAudioInput(0);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMidiTrackStrip* pPlain = Strip(pView, 0);
    CMidiTrackStrip* pWithInput = Strip(pView, 1);
    ASSERT_TRUE(pPlain && pWithInput);

    // The strip can be armed and show it without being counted: the track's flag and the button
    // change, while the view's count stays at 0.
    pPlain->SetArm(1, CTrackStrip::kPush | CTrackStrip::kShow, 0, FALSE);
    EXPECT_TRUE(m_pSeq->GetTrack(0)->GetProps().GetRecordArm());
    EXPECT_GE(pPlain->GetArmButton().GetValue(), 0.5f);
    EXPECT_EQ(0, pView->GetArmedCount()) << "no audio input: not counted";
    pWithInput->SetArm(1, CTrackStrip::kPush | CTrackStrip::kShow, 0, FALSE);
    EXPECT_EQ(1, pView->GetArmedCount());
    // The last argument makes the call go through although the strip is already armed. The count
    // must follow the change of state and not the number of calls.
    pWithInput->SetArm(1, CTrackStrip::kPush | CTrackStrip::kShow, 0, TRUE);
    EXPECT_EQ(1, pView->GetArmedCount()) << "forced again: still counted once";

    // The input answers mono: an armed strip has one peak light, an unarmed one two.
    ASSERT_TRUE(pWithInput->CreatePeakIndicators());
    EXPECT_NE(nullptr, pWithInput->GetLeftPeak());
    EXPECT_EQ(nullptr, pWithInput->GetRightPeak());
    CMidiTrackStrip* pUnarmed = Strip(pView, 2);
    ASSERT_TRUE(pUnarmed->CreatePeakIndicators());
    EXPECT_NE(nullptr, pUnarmed->GetRightPeak());
    // A level meter replaces the lights and takes the range; the lights replace it again.
    ASSERT_TRUE(pUnarmed->CreateMeter());
    EXPECT_NE(nullptr, pUnarmed->GetMeter());
    EXPECT_EQ(nullptr, pUnarmed->GetLeftPeak());
    // The range is read back from both the strip and its meter, so a value kept in only one of
    // them fails.
    pUnarmed->SetMeterRange(42);
    EXPECT_EQ(42, pUnarmed->GetMeterRange());
    EXPECT_EQ(42, pUnarmed->GetMeter()->GetRangeDB());
    ASSERT_TRUE(pUnarmed->CreatePeakIndicators());
    EXPECT_EQ(nullptr, pUnarmed->GetMeter());
    pUnarmed->DestroyMeters();
    EXPECT_EQ(nullptr, pUnarmed->GetLeftPeak());
    EXPECT_EQ(nullptr, pUnarmed->GetRightPeak());

    // Nothing changes while the transport plays or records.
    IEditTransport* pOld = GetEditTransport();
    CRecordingTransport busy;
    SetEditTransport(&busy);
    // Playing and recording are tried one at a time, so each must refuse the change by itself.
    for (bool bRecording : {false, true}) {
        busy.m_bPlaying = !bRecording;
        busy.m_bRecording = bRecording;
        // Tries to disarm a counted strip. The refusal has to leave both the track's flag and the
        // view's count as they were.
        pWithInput->SetArm(0, CTrackStrip::kPush | CTrackStrip::kShow, 0, FALSE);
        EXPECT_TRUE(m_pSeq->GetTrack(1)->GetProps().GetRecordArm());
        EXPECT_EQ(1, pView->GetArmedCount());
    }
    SetEditTransport(pOld);

    // A counted strip that goes lowers the count once.
    Hint(kHintTrackDeleted, 1);
    PumpUiEvents();
    EXPECT_EQ(nullptr, Strip(pView, 1));
    EXPECT_EQ(0, pView->GetArmedCount());
}

TEST_F(MidiTrackStripTest, NowTimeEffectsAndReconnectHints)
{
    MakeSong(1);
    CZentConsoleView* pView = nullptr;
    CMidiTrackStrip* pStrip = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStrip(&pView, &pStrip));
    CZentConsoleFader& fader = pStrip->GetVolumeFader();
    // Puts the fader at the top of its range, a value easy to tell from the 10 that is set on it
    // later.
    ASSERT_EQ(S_OK, VolumeParam(0)->SetValue(0, 1.0));
    PumpUiEvents();
    ASSERT_FLOAT_EQ(127.0f, fader.GetValue());

    // The fader shows something else; hint 13 at the same now time leaves it, a new time reads
    // the parameter again.
    fader.SetValue(10.0f, kChangeSilent);
    const int nNow = pStrip->GetLastNowTime();
    Hint(kHintNowTime, nNow);
    EXPECT_FLOAT_EQ(10.0f, fader.GetValue());
    Hint(kHintNowTime, nNow + 480);
    EXPECT_FLOAT_EQ(127.0f, fader.GetValue());
    EXPECT_EQ(nNow + 480, pStrip->GetLastNowTime());

    // Hint 22 gives the bin the track's chain again.
    CMidiFxFactory::Install(
        [](CSeq*, IFxInsert** pp) -> HRESULT {
            *pp = new CStripTestInsert;
            return S_OK;
        },
        nullptr);
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    // The chain belongs to the fake insert made by the factory above, and below it is only
    // compared by address with the chain the bin holds.
    ASSERT_TRUE(m_pSeq->GetTrack(0)->GetProps().GetMidiFxInsert(&pInsert, &pChain, TRUE, nullptr));
    pInsert->Release();
    // Taken just before the hint, so the rise of one counts only the refresh that the hint causes.
    const int nGiven = pStrip->GetEffectsBinWindow().GetRefreshCount();
    Hint(kHintEffects, -1);
    EXPECT_EQ(nGiven + 1, pStrip->GetEffectsBinWindow().GetRefreshCount());
    EXPECT_EQ(pChain, pStrip->GetEffectsBinWindow().GetChain());
    // The factory is installed through a static call and would outlast this test, so it is cleared
    // to keep the fake insert out of later ones.
    CMidiFxFactory::Install(nullptr, nullptr);

    // Hint 27 connects what is not connected.
    fader.Disconnect();
    ASSERT_FALSE(fader.IsConnected());
    Hint(kHintHardwareState, 0);
    EXPECT_TRUE(fader.IsConnected());
}

TEST_F(MidiTrackStripTest, LayoutOfAStrip400PixelsHigh)
{
    MakeSong(1);
    CZentConsoleView* pView = nullptr;
    CMidiTrackStrip* pStrip = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStrip(&pView, &pStrip));
    pStrip->MoveWindow(0, 0, CMidiTrackStrip::kWidth, 400, FALSE);
    pStrip->Move(0, 0, FALSE);
    const CRect rcInput = pStrip->FindControlInfo(kStripInputBox)->rect;
    CRect rcMain;
    pStrip->GetMainSection()->GetRect(&rcMain);
    CRect rcPan;
    pStrip->GetPanSlider().GetWindowRect(&rcPan);
    // The pan slider is a window of its own and reports screen coordinates. They are converted to
    // the strip's, in which the painted controls' rectangles are given.
    pStrip->ScreenToClient(&rcPan);
    const CRect rcMute = pStrip->FindControlInfo(kStripMute)->rect;
    const CRect rcSolo = pStrip->FindControlInfo(kStripSolo)->rect;
    const CRect rcArm = pStrip->FindControlInfo(kStripArm)->rect;
    const int h = rcInput.Height();

    // The expected places build up from the bottom edge, each row using the one before. With an
    // input box 16 high, for example, its bottom is 398 and its top 382, so the main section ends
    // at 382 - 16 - 4 = 362 and the pan slider is placed from the main section's top.
    struct CCase
    {
        const char* pszWhat;
        int nGot;
        int nExpected;
    } cases[] = {
        {"input box bottom", rcInput.bottom, 400 - 2},
        {"main section bottom", rcMain.bottom, rcInput.top - h - 4},
        {"pan slider top", rcPan.top, rcMain.top - 14},
        {"pan slider left (centred)", rcPan.left, (CMidiTrackStrip::kWidth - 54) / 2},
        {"buttons top", rcMute.top, rcPan.top - 22 - 2},
        {"mute left", rcMute.left, 1},
        {"solo left", rcSolo.left, 21},
        {"arm left", rcArm.left, 39},
        {"arm right (58 wide)", rcArm.right, 59},
        {"solo top", rcSolo.top, rcMute.top},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.nExpected, c.nGot) << c.pszWhat;

    // The effects bin's band counts in the controls' top while it shows; asking leaves the
    // strip's height alone.
    const int nHeight = pStrip->GetStripRect().Height();
    const int nWithBin = pStrip->GetControlsTop();
    EXPECT_EQ(nHeight, pStrip->GetStripRect().Height());
    // The first argument picks the section and the second its state, where 0 hides it. The result
    // tells whether anything changed, so hiding it a second time returns false.
    EXPECT_TRUE(pStrip->SetSectionState(0, 0));
    EXPECT_EQ(nWithBin - CPatchSection::kHeight, pStrip->GetControlsTop());
    EXPECT_FALSE(pStrip->SetSectionState(0, 0)) << "hidden already";
    EXPECT_TRUE(pStrip->SetSectionState(0, 2));
    EXPECT_EQ(nWithBin, pStrip->GetControlsTop());
    EXPECT_TRUE(pStrip->SetSectionState(1, 0));
    EXPECT_FALSE(pStrip->SetSectionState(2, 0));
}

TEST_F(MidiTrackStripTest, TheCurrentTrackFrameAndTheSendTips)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    // Track 1 is made current, which leaves the strip of track 0 as the one that must show no
    // frame.
    m_pDoc->SetCurrentItem(1, FALSE);
    CMidiTrackStrip* pOther = Strip(pView, 0);
    CMidiTrackStrip* pCurrent = Strip(pView, 1);
    ASSERT_TRUE(pOther && pCurrent);

    // The dotted frame runs down the left edge of the current track's strip only.
    const QRgb dot = Rgb(GetSysColor(COLOR_BTNTEXT)) | 0xFF000000u;
    // Counts the pixels in the frame's colour down column 0, leaving out two rows at each end. The
    // frame is dotted, so the check below asks for more than 20 matches and not for a full column.
    const auto dotsOnLeftEdge = [&](CWnd* pStrip) {
        const QImage image = Picture(pStrip);
        int nDots = 0;
        for (int y = 2; y < image.height() - 2; ++y)
            nDots += (image.pixel(0, y) | 0xFF000000u) == dot ? 1 : 0;
        return nDots;
    };
    EXPECT_GT(dotsOnLeftEdge(pCurrent), 20);
    EXPECT_EQ(0, dotsOnLeftEdge(pOther));

    // The sends' tips are their names and values, cut to the notification's 80 bytes.
    NMTTDISPINFO info;
    info.hdr.code = TTN_GETDISPINFO;
    // A tooltip notification names its tool by window handle in idFrom, and the strip has to find
    // the send from that handle.
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(pOther->GetChorusSend().GetSafeHwnd());
    LRESULT result = 0;
    ASSERT_TRUE(pOther->OnToolTipText(0, &info.hdr, &result));
    EXPECT_EQ("Трек 1 MIDI Хор = 0", std::string(info.lpszText));
    const std::string strLong = std::string(70, 'x') + "Реверб";
    pOther->GetReverbSend().SetName(CString(strLong.c_str()));
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(pOther->GetReverbSend().GetSafeHwnd());
    ASSERT_TRUE(pOther->OnToolTipText(0, &info.hdr, &result));
    const std::string strCut(info.lpszText);
    // A Cyrillic letter takes 2 bytes in UTF-8. The 80 bytes leave 79 beside the terminator: 70
    // for the x's and 8 for four letters make 78, and the 79th would be half of the fifth letter.
    EXPECT_EQ(78u, strCut.size()) << "79 bytes would end inside a letter";
    EXPECT_EQ(strLong.substr(0, 78), strCut);
}

TEST_F(MidiTrackStripTest, ARenumberedTrackKeepsItsControlsOnItsParameters)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CTrack* pMoved = m_pSeq->GetTrack(1);
    ASSERT_EQ(S_OK, pMoved->SetNumber(4));
    // The order matters: the track gets its new number, the document's lookup is rebuilt, and only
    // then are the views told, so that they can find the track under number 4.
    m_pDoc->RebuildTrackDict();
    // The low 16 bits hold the first track that moved and the bits above them the distance. Track
    // 1 moving to 4 is a shift of 3, packed as 0x30001.
    Hint(kHintTracksShifted, (intptr_t(3) << 16) | 1);
    PumpUiEvents();
    CMidiTrackStrip* pStrip = Strip(pView, 4);
    ASSERT_NE(nullptr, pStrip);

    // The track has no MIDI effects; its controls follow it all the same.
    const double dOther = Volume(0);
    pStrip->SetVolume(30.0f, CTrackStrip::kPush | CTrackStrip::kShow);
    EXPECT_NEAR(30.0 / 127.0, Volume(4), 1e-6);
    // Track 0 must keep its value, which shows that the push went to the renumbered track alone.
    EXPECT_DOUBLE_EQ(dOther, Volume(0));
}

TEST_F(MidiTrackStripTest, TabWalksTheControlsInOrderAndOnToTheNeighbouringStrips)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMidiTrackStrip* pFirst = Strip(pView, 0);
    CMidiTrackStrip* pSecond = Strip(pView, 1);
    ASSERT_TRUE(pFirst && pSecond);
    // Finds the focus in two ways. Controls with their own window are found through the system
    // focus, the painted boxes through their focus mark. It gives -1 when the focus is in a window
    // that is none of this strip's controls, and 0 when nothing is marked.
    const auto focusHolder = [](CMidiTrackStrip* pStrip) -> int {
        if (CWnd* pFocus = CWnd::GetFocus(); pFocus && pFocus != pStrip) {
            const int nId = pStrip->ControlIdFromWindow(pFocus->GetSafeHwnd());
            return nId != 0 ? nId : -1;
        }
        for (const auto& [nId, pInfo] : pStrip->GetControlInfos()) {
            if (pInfo->bFocused)
                return nId;
        }
        return 0;
    };
    // The order of this list is itself the expectation: each entry must lead to the next with Tab
    // and back again with the reverse step.
    const int order[] = {kStripNameBox,    kStripEffectsBin, kStripOutputBox, kStripChannelBox, kStripBankBox,
                         kStripPatchBox,   kStripChorusSend, kStripReverbSend, kStripMute,     kStripSolo,
                         kStripArm,        kStripPan,        kStripVolume,     kStripInputBox};
    // Stops one short because each round uses a pair. The starting control is passed in by its id,
    // so the step back at the end of a round does not disturb the next one.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_TRUE(pFirst->FocusNext(order[i]));
        EXPECT_EQ(order[i + 1], focusHolder(pFirst));
        EXPECT_TRUE(pFirst->FocusPrevious(order[i + 1]));
        EXPECT_EQ(order[i], focusHolder(pFirst));
    }
    // Past the input box the next strip's name box; before the name box the previous strip.
    EXPECT_FALSE(pFirst->FocusNext(kStripInputBox));
    PumpUiEvents();
    EXPECT_EQ(kStripNameBox, focusHolder(pSecond));
    EXPECT_FALSE(pSecond->FocusPrevious(kStripNameBox));
    PumpUiEvents();
    EXPECT_EQ(kStripInputBox, focusHolder(pFirst)) << "entered from the right";
}

namespace {

// Owns one control outside the console, on the project's automation document.
class CLoneControlOwner final : public CConsoleControlOwner
{
public:
    explicit CLoneControlOwner(CZentConsoleView* pView) : m_pView(pView) {}
    // Passing on the view's own document puts the outside control among the same automation
    // parameters as the strips. The other callbacks do nothing, since only the connection matters
    // here.
    HRESULT GetAutomationDocument(IUnknown** ppDoc) override { return m_pView->GetAutomationDocument(ppDoc); }
    void ApplyControlValue(int, int) override {}
    void OnControlStateChanged(int) override {}
    void FocusControl(int, int) override {}
    CWnd* GetStripWindow() override { return nullptr; }
    void MarkDocumentModified() override {}

private:
    CZentConsoleView* m_pView;
};

// A control counts as attached only when it has a connection and that connection still has a
// parameter. Both are released here, so asking does not keep either alive.
bool IsAttached(CZentConsoleControl& control)
{
    CWidgetParamConnection* pConnection = nullptr;
    if (control.GetConnection(&pConnection) != S_OK)
        return false;
    IAutomationParam* pParam = nullptr;
    const bool bAttached = pConnection->GetParam(&pParam) == S_OK;
    if (pParam)
        pParam->Release();
    pConnection->Release();
    return bAttached;
}

}   // namespace

TEST_F(MidiTrackStripTest, AStripThatGoesLeavesOtherControlsOnItsTrackAlone)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    // Declared before the button, so it is destroyed after it and the button's owner pointer stays
    // good for the button's whole life.
    CLoneControlOwner owner(pView);
    CConsolePaintedButton other;
    other.SetStrip(&owner);
    other.SetRange(0.0f, 127.0f);
    // Connects to the pan of track 1, controller 10 in MIDI, so that this button and the strip's
    // pan slider are on the same track when the strip goes.
    ASSERT_EQ(S_OK, other.Connect("Other", 0.5, ParamConnectionIds::kStripKind, kTrackTargetType, 1, GUID_NULL,
                                  GUID_NULL, GUID_NULL, ParamConnectionIds::kMidiControllerParam, "Pan", 10));
    ASSERT_TRUE(IsAttached(other));
    // Both controls must be attached beforehand, or the check after the strip has gone would prove
    // nothing about what its removal left alone.
    ASSERT_TRUE(IsAttached(Strip(pView, 1)->GetPanSlider()));

    Hint(kHintTrackDeleted, 1);
    PumpUiEvents();
    ASSERT_EQ(nullptr, Strip(pView, 1));
    EXPECT_TRUE(IsAttached(other)) << "only the strip's own connections went";
    // Disconnected by hand while the owner and the view it relies on still exist.
    other.Disconnect();
}
