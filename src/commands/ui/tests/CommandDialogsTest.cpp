// The commands' dialogs on offscreen windows, opened the way the program opens them: a command
// run by the document asks for its options through the installed hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "CommandUiFixture.h"
#include "commands/NoteValues.h"
#include "commands/Quantize.h"
#include "commands/Slide.h"
#include "commands/VelocityScale.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"
#include "uikit/ui/resources.h"

namespace {

// The shown top-level window with the caption, or null. A top-level window's widget may sit
// inside a frame widget of the layer.
CWnd* FindShownWindow(const char* pszCaption)
{
    for (QWidget* pTop : QApplication::topLevelWidgets()) {
        if (!pTop->isVisible() || pTop->windowTitle() != QString::fromUtf8(pszCaption))
            continue;
        auto* pWidget = dynamic_cast<CWndWidget*>(pTop);
        if (!pWidget)
            pWidget = pTop->findChild<CWndWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (pWidget)
            return CWnd::FromHandle(pWidget->GetHwnd());
    }
    return nullptr;
}

class CommandDialogs : public CommandUiTest
{
protected:
    CommandDialogs() { InstallCommandDialogs(); }

    // The quantize sheet and its page while it is shown.
    static CPropertySheet* QuantizeSheet() { return dynamic_cast<CPropertySheet*>(FindShownWindow("Квантование")); }
};

}  // namespace

// The page lists the eleven note values; choosing the sixteenth with strength 50 moves the
// notes half way to the sixteenth grid.
TEST_F(CommandDialogs, QuantizePageThroughTheHookMovesNotesHalfWay)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(100, 10), TimedNote(200, 10)});
    doc.SelectTracks({0});
    GetQuantizeOptions().durations.Set(FALSE);
    CMessageBoxScript boxes;
    std::vector<std::string> names;
    GUID key{};
    RunStepsInLoop({[&] {
                        CPropertySheet* pSheet = QuantizeSheet();
                        ASSERT_NE(nullptr, pSheet);
                        key = static_cast<CPresetAuditionPropertySheet*>(pSheet)->GetPresetCategory();
                        CWnd* pPage = pSheet->GetActivePage();
                        CWnd* pCombo = pPage->GetDlgItem(IDC_QUANTIZE_RESOLUTION);
                        const int nCount = static_cast<int>(pCombo->SendMessage(CB_GETCOUNT));
                        for (int i = 0; i < nCount; ++i) {
                            char szName[kResolutionNameBuffer] = "";
                            pCombo->SendMessage(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(szName));
                            names.emplace_back(szName);
                        }
                        pCombo->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>("Шестнадцатая"));
                        TypeInto(pPage, IDC_QUANTIZE_STRENGTH, "50");
                    },
                    [&] { Click(QuantizeSheet()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdQuantize));
    EXPECT_EQ((std::vector<std::string>{"Целиком", "Половина", "1/2 Триплеты", "Четверть", "1/4 Триплета", "Восьмая",
                                        "1/8 Триплета", "Шестнадцатая", "1/16 Триплета", "1/32", "1/32 Триплета"}),
              names);
    EXPECT_TRUE(key == GetQuantizePresetKey());
    EXPECT_EQ(240, GetQuantizeOptions().resolution.Get());
    EXPECT_EQ(50, GetQuantizeOptions().strength.Get());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{50, 10}, {220, 10}}), Spans(pStream));
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// OK is greyed while neither start times nor durations are to change.
TEST_F(CommandDialogs, ClearingBothBoxesGreysOk)
{
    song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    std::vector<BOOL> enabled;
    auto okEnabled = [&] { enabled.push_back(QuantizeSheet()->GetDlgItem(IDOK)->IsWindowEnabled()); };
    RunStepsInLoop({okEnabled,
                    [] { Click(QuantizeSheet()->GetActivePage()->GetDlgItem(IDC_QUANTIZE_START_TIMES)); },
                    okEnabled,
                    [] { Click(QuantizeSheet()->GetActivePage()->GetDlgItem(IDC_QUANTIZE_DURATIONS)); },
                    okEnabled,
                    [] { Click(QuantizeSheet()->GetActivePage()->GetDlgItem(IDC_QUANTIZE_DURATIONS)); },
                    okEnabled,
                    [] { Click(QuantizeSheet()->GetDlgItem(IDCANCEL)); }});
    EXPECT_FALSE(Run(new CCmdQuantize));
    EXPECT_EQ((std::vector<BOOL>{TRUE, TRUE, FALSE, TRUE}), enabled);
}

// A resolution that is neither a note value nor a positive number becomes 1, with a message.
TEST_F(CommandDialogs, AnIllegalResolutionBecomesOne)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    CMessageBoxScript boxes;
    RunStepsInLoop({[] { TypeInto(QuantizeSheet()->GetActivePage(), IDC_QUANTIZE_RESOLUTION, "abc"); },
                    [] { Click(QuantizeSheet()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdQuantize));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("Illegal value. Changed to 1", boxes.GetCalls()[0].strText);
    EXPECT_EQ(MB_OK, boxes.GetCalls()[0].nType & MB_TYPEMASK);
    EXPECT_EQ(1, GetQuantizeOptions().resolution.Get());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 10}}), Spans(pStream));
}

// The kept velocity dialog offers the values confirmed last; the command gets them on OK.
TEST_F(CommandDialogs, VelocityScaleDialogKeepsItsValues)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10, 100), TimedNote(480, 10, 100)});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    CString strOffered;
    auto dialog = [] { return FindShownWindow("Шкала скорости"); };
    RunStepsInLoop({[&] {
                        TypeInto(dialog(), IDC_VELOCITY_START, "0");
                        TypeInto(dialog(), IDC_VELOCITY_END, "127");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdVelocityScale));
    EXPECT_EQ(0, pStream->GetChild(0)->GetVelocity());
    EXPECT_EQ(63, pStream->GetChild(1)->GetVelocity());

    RunStepsInLoop({[&] {
                        strOffered = ItemText(dialog(), IDC_VELOCITY_END);
                        Click(dialog()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_FALSE(Run(new CCmdVelocityScale));
    EXPECT_STREQ("127", strOffered);
}

// Without markers in the range the markers box is disabled; the amount typed slides the notes.
TEST_F(CommandDialogs, SlideDialogOffersWhatTheSelectionHolds)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10)});
    doc.SelectTracks({0});
    BOOL bMarkersEnabled = TRUE;
    BOOL bEventsEnabled = FALSE;
    auto dialog = [] { return FindShownWindow("Скольжение"); };
    RunStepsInLoop({[&] {
                        bEventsEnabled = dialog()->GetDlgItem(IDC_SLIDE_EVENTS)->IsWindowEnabled();
                        bMarkersEnabled = dialog()->GetDlgItem(IDC_SLIDE_MARKERS)->IsWindowEnabled();
                        TypeInto(dialog(), IDC_SLIDE_AMOUNT, "1");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdSlide));
    EXPECT_TRUE(bEventsEnabled);
    EXPECT_FALSE(bMarkersEnabled);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3840, 10}}), Spans(pStream));
}
