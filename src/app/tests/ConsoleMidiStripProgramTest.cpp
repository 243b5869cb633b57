// The MIDI track strip's boxes in the running program: the console opened from the View menu on
// a song, the channel chosen from the channel box's menu and the patch stepped with the arrow keys
// reach the track, and the boxes show them.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "console/ui/MidiStripBoxes.h"
#include "console/ui/MidiTrackStrip.h"
#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/testing/MenuSteps.h"
#include "platform/testing/SourceFolder.h"

TEST(ConsoleMidiStripProgram, TheChannelMenuAndTheArrowKeysChangeTheTrack)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    auto* pConsole = FindAppView<CZentConsoleView>();
    ASSERT_NE(nullptr, pConsole);
    CMidiTrackStrip* pStrip = nullptr;
    for (CBaseConsoleStrip* pLaidOut : pConsole->GetLaidOutStrips()) {
        if (auto* pFound = dynamic_cast<CMidiTrackStrip*>(pLaidOut); pFound && !pStrip)
            pStrip = pFound;
    }
    ASSERT_NE(nullptr, pStrip);
    CTrack* pTrack = GetActiveProjectDoc()->GetSeq()->GetTrack(pStrip->GetTrackNumber());
    ASSERT_NE(nullptr, pTrack);
    const auto boxText = [&](int nId) { return std::string(*pStrip->FindControlInfo(nId)->pText); };
    const auto boxPoint = [&](int nId) {
        const CPoint pt = pStrip->FindControlInfo(nId)->rect.CenterPoint();
        return QPoint(pt.x, pt.y);
    };

    ChooseWhenShown(MidiStripMenu::kFirstChannel + 4);
    QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, boxPoint(kStripChannelBox));
    PumpUiEvents();
    EXPECT_EQ(4, pTrack->GetProps().GetChannel());
    EXPECT_EQ("Кнл: 5", boxText(kStripChannelBox));

    // The patch box, focused by a click whose menu closes unchosen, steps with the arrows.
    pTrack->GetProps().SetPatch(-1);
    ChooseWhenShown(0);
    QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, boxPoint(kStripPatchBox));
    PumpUiEvents();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_Down);
    QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_Up);
    PumpUiEvents();
    EXPECT_EQ(1, pTrack->GetProps().GetPatch());
    EXPECT_NE("Нет", boxText(kStripPatchBox));
    EXPECT_TRUE(GetActiveProjectDoc()->IsModified());

    EXPECT_EQ(0, program.Close());
}
