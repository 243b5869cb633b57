// The clips pane's context menu in the program: what a right click selects, the envelope popup
// of the track under the pointer, its commands (show, hide, create), the MIDI envelope, the
// current track's volume and pan envelopes by the frame's keys, and showing or hiding all.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/ParamConnectionTemplate.h"
#include "automation/resources.h"
#include "editing/MidiEnvelopeCreation.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "editing/ui/resources.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/base/MessageBox.h"
#include "platform/testing/MenuSteps.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "trackview/ShapeCache.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/ClipsViewContextMenu.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/tests/EnvelopeTestSteps.h"
#include "trackview/ui/tests/TrackViewProgramSuite.h"

namespace {

namespace P = EnvelopeParams;
namespace T = EnvelopeTargets;

// The texts of the envelope popup's lists.
const QString kShowList = QString::fromUtf8("Показать границы трека");
const QString kCreateList = QString::fromUtf8("Создать");
const QString kClipList = QString::fromUtf8("Клип");
const QString kEnvelopes = QString::fromUtf8("Огибающие");

// Runs act on the window with the caption as soon as it shows, looking again from the event
// loop up to nTries times.
void WhenWindowShown(const char* pszCaption, std::function<void(CWnd*)> act, int nTries = 50)
{
    QTimer::singleShot(0, [=] {
        if (CWnd* pWnd = FindShownWindow(pszCaption))
            act(pWnd);
        else if (nTries > 1)
            WhenWindowShown(pszCaption, act, nTries - 1);
    });
}

// Runs inspect on the pop-up menu that opens next, then closes it.
void InspectMenu(std::function<void(QMenu&)> inspect)
{
    QTimer::singleShot(0, [inspect] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        inspect(*pMenu);
        pMenu->close();
    });
}

QMenu* SubmenuNamed(QMenu& menu, const QString& strText)
{
    for (QAction* pAction : menu.actions())
        if (pAction->menu() && pAction->text() == strText)
            return pAction->menu();
    return nullptr;
}

std::vector<UINT> Ids(QMenu* pMenu)
{
    std::vector<UINT> ids;
    if (pMenu)
        for (QAction* pAction : pMenu->actions())
            if (!pAction->isSeparator() && !pAction->menu())
                ids.push_back(pAction->data().toUInt());
    return ids;
}

class ClipsContextMenu : public CTrackViewProgramSuite
{
protected:
    static void SetUpTestSuite()
    {
        CTrackViewProgramSuite::SetUpTestSuite();
        RegisterMidiEnvelopeResources();
        // The envelope popup's list titles.
        RegisterAutomationResources();
        // The MIDI envelope dialog.
        RegisterEditingUiResources();
        // Audio ports feed the main buses counted down from -1.
        SetPortToVirtualBusLookup([](int nPort) { return nPort < 0 ? -1 - nPort : -1; });
    }
    static void TearDownTestSuite()
    {
        SetPortToVirtualBusLookup(nullptr);
        CTrackViewProgramSuite::TearDownTestSuite();
    }
    // Track 0 audio (port -1), tracks 1 and 2 MIDI; clip A on track 1 (480..1440 ticks), clip B
    // on track 2 (480..1440); nothing selected, track 0 current, nothing to undo.
    void SetUp() override
    {
        CTrackViewProgramSuite::SetUp();
        if (HasFatalFailure())
            return;
        MakeTracksOnPorts(m_pDoc, m_pFrame, {-1, 0, 1}, false);
        m_pClips = m_pFrame->GetClipsView();
        ASSERT_NE(nullptr, m_pClips);
        a = Clip(1);
        b = Clip(2);
        m_pClips->Invalidate();
        PumpUiEvents();
        ASSERT_EQ(3, m_pClips->GetRowCount());
    }
    void TearDown() override
    {
        SetMessageBoxPresenter(nullptr);
        m_pDoc->GetCommandSelection()->Clear();
        m_pDoc->GetUndoList().Clear();
    }
    CTrack* Track(int n) const { return m_pDoc->GetSeq()->GetTrack(n); }
    CStream* Clip(int nTrack)
    {
        CSeq* pSeq = m_pDoc->GetSeq();
        CStream* pStream = CStream::Create(Track(nTrack), 0, TRUE);
        pStream->SetStart(CXTime(pSeq->GetTimeServer(), 480));
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        note.SetKey(60);
        note.SetDuration(10);
        EXPECT_TRUE(pStream->InsertEvent(0, note));
        pStream->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
        pStream->SetLength(CXTime(pSeq->GetTimeServer(), 960));
        return pStream;
    }
    // A hidden envelope of a parameter of pTrack, with a node or empty.
    CStream* AddEnvelope(CTrack* pTrack, REFGUID paramId, int nNumber, bool bWithNode)
    {
        return AddHiddenEnvelope(pTrack, paramId, nNumber, T::kTrack, bWithNode);
    }
    // The point of track nTrack's row at nTicks.
    QPoint At(int nTrack, int nTicks) const
    {
        const CRect rc(m_pClips->GetRowRect(m_pClips->TrackNumberToRow(nTrack)));
        return QPoint(m_pClips->PixelOf(CXTime::TicksToUTicks(nTicks)), rc.CenterPoint().y);
    }
    void RightClick(QPoint point)
    {
        QTest::mouseClick(m_pClips->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, point);
        PumpUiEvents();
    }
    CTrkEvtSelection* Selection() const { return dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection()); }
    std::string Selected() const
    {
        std::string s;
        if (Selection()->IsStreamSelected(a))
            s += 'A';
        if (Selection()->IsStreamSelected(b))
            s += 'B';
        return s;
    }
    // The id the envelope popup gives the parameter in the list of the item's kind, as the
    // pane's menu of nTrack (clip under the pointer clipId) numbers it.
    UINT MenuIdOf(int nTrack, REFGUID clipId, REFGUID paramId, int nNumber) const
    {
        CEnvelopeManager manager(m_pDoc->GetSeq());
        CEnvelopeMenus menus;
        EXPECT_EQ(S_OK, manager.BuildTrackMenu(Track(nTrack), nTrack != 0, clipId, ID_CLIPS_FIRST_ENVELOPE, menus));
        for (UINT nId = ID_CLIPS_FIRST_ENVELOPE; nId < manager.GetEndId(); ++nId) {
            CEnvelopeInfo choice;
            if (manager.GetChoice(nId, choice) && choice.paramId == paramId && choice.nParamNumber == nNumber)
                return nId;
        }
        ADD_FAILURE() << "no menu item for the parameter";
        return 0;
    }
    // Chooses nId in the envelope popup that a right click at point opens.
    void Choose(QPoint point, UINT nId)
    {
        ChooseNestedWhenShown(nId);
        RightClick(point);
    }
    bool IsEnabled(UINT nId)
    {
        bool bEnabled = false;
        struct CProbe : CCmdUI
        {
            bool* pEnabled;
            void Enable(BOOL bOn) override { *pEnabled = bOn != FALSE; }
        } probe;
        probe.pEnabled = &bEnabled;
        probe.m_nID = nId;
        probe.DoUpdate(m_pFrame, FALSE);
        return bEnabled;
    }

    CClipsView* m_pClips = nullptr;
    CStream* a = nullptr;
    CStream* b = nullptr;
};

}   // namespace

// A right click on a clip that is not selected selects it alone before the menu opens; on a
// selected clip the selection stays.
TEST_F(ClipsContextMenu, ARightClickSelectsTheClipUnderItUnlessItIsSelected)
{
    struct CCase
    {
        const char* szName;
        std::vector<CStream*> before;
        const char* szAtMenu;
    };
    const CCase kCases[] = {
        {"another clip selected", {b}, "A"},
        {"nothing selected", {}, "A"},
        {"the clip among the selected", {a, b}, "AB"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        Selection()->Clear();
        for (CStream* pClip : c.before)
            Selection()->SelectWholeStream(pClip);
        std::string strAtMenu;
        bool bEnvelopes = false;
        InspectMenu([&](QMenu& menu) {
            strAtMenu = Selected();
            bEnvelopes = SubmenuNamed(menu, kEnvelopes) != nullptr;
        });
        RightClick(At(1, 600));
        EXPECT_EQ(c.szAtMenu, strAtMenu);
        EXPECT_TRUE(bEnvelopes);
        EXPECT_EQ(1, m_pClips->GetContextMenuTrack());
    }
}

// Below the last track no menu opens, and the context-menu track stays the one before.
TEST_F(ClipsContextMenu, BelowTheLastTrackNoMenuOpens)
{
    InspectMenu([](QMenu&) {});
    RightClick(At(2, 600));
    ASSERT_EQ(2, m_pClips->GetContextMenuTrack());
    const CRect rcLast(m_pClips->GetRowRect(2));
    CRect rcPane;
    m_pClips->GetClientRect(&rcPane);
    ASSERT_LT(rcLast.bottom + 10, rcPane.bottom);
    bool bOpened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            bOpened = true;
            pPopup->close();
        }
    });
    RightClick(QPoint(At(2, 600).x(), rcLast.bottom + 10));
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(2, m_pClips->GetContextMenuTrack());
}

// The envelope popup of a MIDI track over a clip: the track's envelopes to show, the parameters
// to create ending with the MIDI envelope, and the clip's own; no plug-in placeholder stays.
// On an audio track the MIDI envelope is neither offered nor enabled.
TEST_F(ClipsContextMenu, TheEnvelopePopupListsTheTracksAndTheClipsParameters)
{
    AddEnvelope(Track(1), P::kController, 7, true);
    std::vector<UINT> shown;
    std::vector<UINT> create;
    std::vector<UINT> clip;
    QStringList texts;
    InspectMenu([&](QMenu& menu) {
        for (QAction* pAction : menu.actions())
            texts << pAction->text();
        QMenu* pEnvelopes = SubmenuNamed(menu, kEnvelopes);
        ASSERT_NE(nullptr, pEnvelopes);
        shown = Ids(SubmenuNamed(*pEnvelopes, kShowList));
        create = Ids(SubmenuNamed(*pEnvelopes, kCreateList));
        clip = Ids(SubmenuNamed(*pEnvelopes, kClipList));
    });
    RightClick(At(1, 600));
    EXPECT_FALSE(texts.contains("AUDIO PLUGIN ROOT"));
    EXPECT_FALSE(texts.contains("MIDI PLUGIN ROOT"));
    EXPECT_EQ(std::vector<UINT>{MenuIdOf(1, a->GetClipGuid(), P::kController, 7)}, shown);
    ASSERT_FALSE(create.empty());
    EXPECT_EQ(ID_CLIPS_MIDI_ENVELOPE, create.back());
    EXPECT_EQ(std::vector<UINT>{MenuIdOf(1, a->GetClipGuid(), P::kVelocity, -1)}, clip);
    EXPECT_TRUE(IsEnabled(ID_CLIPS_MIDI_ENVELOPE));

    InspectMenu([&](QMenu& menu) {
        QMenu* pEnvelopes = SubmenuNamed(menu, kEnvelopes);
        ASSERT_NE(nullptr, pEnvelopes);
        create = Ids(SubmenuNamed(*pEnvelopes, kCreateList));
        clip = Ids(SubmenuNamed(*pEnvelopes, kClipList));
    });
    RightClick(At(0, 600));
    EXPECT_EQ(0, m_pClips->GetContextMenuTrack());
    EXPECT_EQ(create.end(), std::find(create.begin(), create.end(), ID_CLIPS_MIDI_ENVELOPE));
    EXPECT_TRUE(clip.empty()) << "no audio clip under the pointer";
    EXPECT_FALSE(IsEnabled(ID_CLIPS_MIDI_ENVELOPE));
}

// An envelope with nodes is hidden by its item and shown again by it; hiding takes its nodes
// out of the selection, and every command ends with the selection empty.
TEST_F(ClipsContextMenu, AnEnvelopeWithNodesIsHiddenAndShownAgain)
{
    CStream* pEnvelope = AddEnvelope(Track(1), P::kController, 11, true);
    pEnvelope->SetEnvelopeShown(TRUE);
    Selection()->SelectWholeStream(pEnvelope);
    // The drawn shape marks the selected node.
    CShapeCache* pShape = m_pClips->GetShapes().FindOrMakeShape(1, pEnvelope);
    ASSERT_NE(nullptr, pShape);
    ASSERT_TRUE(pShape->BuildItems(pEnvelope));
    m_pClips->GetShapes().MarkSelectedNodes(Selection(), 0, INT_MAX);
    const auto Marked = [pShape] {
        return std::any_of(pShape->Items().begin(), pShape->Items().end(),
                           [](const CShapeCacheItem& item) { return item.bSelected; });
    };
    ASSERT_TRUE(Marked());
    const UINT nId = MenuIdOf(1, GUID_NULL, P::kController, 11);
    // Beside the envelope's line, which the envelope tool answers with its own menu.
    Choose(At(1, 2000) - QPoint(0, 5), nId);
    EXPECT_FALSE(pEnvelope->GetEnvelopeShown());
    EXPECT_FALSE(Selection()->IsStreamSelected(pEnvelope));
    EXPECT_FALSE(Marked());

    Selection()->SelectWholeStream(b);
    Choose(At(1, 2000), nId);
    EXPECT_TRUE(pEnvelope->GetEnvelopeShown());
    EXPECT_FALSE(Selection()->HasSelection());
    EXPECT_EQ(0, m_pDoc->GetUndoList().GetCount());
}

// A parameter whose envelope exists without nodes gets its first node and is shown; one
// without an envelope gets a new one; each is one "Create Envelope" step.
TEST_F(ClipsContextMenu, AnEmptyEnvelopeGetsItsFirstNodeAndAMissingOneIsMade)
{
    CStream* pEmpty = AddEnvelope(Track(1), P::kController, 7, false);
    Choose(At(1, 2000), MenuIdOf(1, GUID_NULL, P::kController, 7));
    EXPECT_EQ(1, pEmpty->GetEventCount());
    EXPECT_TRUE(pEmpty->GetEnvelopeShown());
    ASSERT_EQ(1, m_pDoc->GetUndoList().GetCount());
    EXPECT_STREQ("Create Envelope", m_pDoc->GetUndoList().GetAt(0)->GetName().c_str());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(0, pEmpty->GetEventCount());

    Choose(At(1, 2000), MenuIdOf(1, GUID_NULL, P::kController, 10));
    CStream* pMade = FindEnvelopeStream(Track(1), P::kController, 10);
    ASSERT_NE(nullptr, pMade);
    EXPECT_EQ(1, pMade->GetEventCount());
    EXPECT_TRUE(pMade->GetEnvelopeShown());
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount()) << "the undone step is replaced";
}

// A clip parameter's envelope is made for the clip under the pointer.
TEST_F(ClipsContextMenu, AClipParameterBelongsToTheClipUnderThePointer)
{
    const GUID clipId = a->GetClipGuid();
    Choose(At(1, 600), MenuIdOf(1, clipId, P::kVelocity, -1));
    CStream* pMade = FindEnvelopeStream(Track(1), P::kVelocity, -1, &clipId, &T::kClip);
    ASSERT_NE(nullptr, pMade);
    EXPECT_EQ(clipId, pMade->GetClipGuid());
    EXPECT_TRUE(pMade->GetEnvelopeShown());
    EXPECT_FALSE(Selection()->HasSelection());
}

// The MIDI envelope item opens the dialog; OK on controller 74 makes the envelope with its
// connection, a second time the same message is refused with message 157.
TEST_F(ClipsContextMenu, TheMidiEnvelopeItemMakesTheEnvelopeOfTheChosenMessage)
{
    static std::vector<UINT> s_boxes;
    s_boxes.clear();
    SetMessageBoxPresenter([](const CMessageBoxCall& call) {
        s_boxes.push_back(call.nIDPrompt);
        return IDOK;
    });
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        bool bDialog = false;
        WhenWindowShown("MIDI оболочка", [&](CWnd* pDlg) {
            bDialog = true;
            pDlg->SetDlgItemText(IDC_MIDI_MESSAGE_VALUE, "74");
            Click(pDlg->GetDlgItem(IDOK));
        });
        // Beside the made envelope's line, which the envelope tool answers with its own menu.
        Choose(At(2, 2000) - QPoint(0, 5), ID_CLIPS_MIDI_ENVELOPE);
        PumpUiEvents();
        EXPECT_TRUE(bDialog);
    }
    CStream* pMade = FindEnvelopeStream(Track(2), P::kController, 74);
    ASSERT_NE(nullptr, pMade);
    EXPECT_TRUE(pMade->GetEnvelopeShown());
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(std::vector<UINT>{157}, s_boxes);
}

// The frame's V and P keys show the current track's volume and pan envelopes and make none;
// on an audio track they are its bus's audio volume and pan.
TEST_F(ClipsContextMenu, TheFramesKeysShowTheCurrentTracksVolumeAndPan)
{
    CStream* pAudioVolume = AddEnvelope(Track(0), P::kVolume, 0, true);
    CStream* pMidiPan = AddEnvelope(Track(1), P::kController, 10, true);
    const int nStreams = Track(0)->GetStreamArray().GetCount();
    m_pDoc->SetCurrentItem(0, FALSE);
    QTest::keyClick(m_pFrame->GetSafeWidget(), Qt::Key_V);
    PumpUiEvents();
    EXPECT_TRUE(pAudioVolume->GetEnvelopeShown());
    EXPECT_EQ(nStreams, Track(0)->GetStreamArray().GetCount());
    QTest::keyClick(m_pFrame->GetSafeWidget(), Qt::Key_P);
    PumpUiEvents();
    EXPECT_EQ(nullptr, FindEnvelopeStream(Track(0), P::kPan, 0));

    m_pDoc->SetCurrentItem(1, FALSE);
    QTest::keyClick(m_pFrame->GetSafeWidget(), Qt::Key_P);
    PumpUiEvents();
    EXPECT_TRUE(pMidiPan->GetEnvelopeShown());
    EXPECT_EQ(0, m_pDoc->GetUndoList().GetCount());
}

// Hiding every envelope takes envelope nodes out of the selection; showing them again shows
// every envelope and selects nothing again.
TEST_F(ClipsContextMenu, HidingAllDeselectsAndShowingAllDoesNotReselect)
{
    CStream* pVolume = AddEnvelope(Track(0), P::kVolume, 0, true);
    CStream* pPan = AddEnvelope(Track(1), P::kController, 10, true);
    pVolume->SetEnvelopeShown(TRUE);
    pPan->SetEnvelopeShown(TRUE);
    Selection()->SelectWholeStream(pPan);
    Selection()->SelectWholeStream(a);
    m_pFrame->SendMessage(WM_COMMAND, ID_CLIPS_HIDE_ALL_ENVELOPES, 0);
    PumpUiEvents();
    EXPECT_FALSE(pVolume->GetEnvelopeShown());
    EXPECT_FALSE(pPan->GetEnvelopeShown());
    EXPECT_FALSE(Selection()->IsStreamSelected(pPan));
    EXPECT_TRUE(Selection()->IsStreamSelected(a)) << "clips stay selected";

    m_pFrame->SendMessage(WM_COMMAND, ID_CLIPS_SHOW_ALL_ENVELOPES, 0);
    PumpUiEvents();
    EXPECT_TRUE(pVolume->GetEnvelopeShown());
    EXPECT_TRUE(pPan->GetEnvelopeShown());
    EXPECT_FALSE(Selection()->IsStreamSelected(pPan));
}
