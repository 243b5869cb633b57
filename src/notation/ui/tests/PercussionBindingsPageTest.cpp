/*
 * Opens the percussion bindings page in a modal sheet and drives it as a user would, by list
 * selections, button presses and played notes. The page works directly on the fixture's map, so a
 * step can compare the map, the marks in the two lists and the pixels of the page or its preview
 * at any moment. OnPage runs the steps inside the modal loop and ends the sheet after them. The
 * preset test uses the page without a sheet, through its stream calls.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "engine/tests/LinkedTestInstrument.h"
#include "instruments/NameLists.h"
#include "engine/tests/VirtualInputEngine.h"
#include "model/PercussionMap.h"
#include "notation/ui/PercussionBindingsPage.h"
#include "notation/tests/NotationSong.h"
#include "notation/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Stream.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

std::vector<BYTE> Packed(const CPercussionMap& map)
{
    std::vector<BYTE> bytes(static_cast<size_t>(map.GetPackedSize()));
    map.Pack(bytes.data());
    return bytes;
}

std::string LineText(CWnd* pPage, int nList, int nLine)
{
    // The length excludes the terminating null, so one byte is added for it; returning through
    // c_str drops that byte again and keeps comparisons exact.
    std::string text(static_cast<size_t>(pPage->SendDlgItemMessage(nList, LB_GETTEXTLEN, nLine)) + 1, '\0');
    pPage->SendDlgItemMessage(nList, LB_GETTEXT, nLine, reinterpret_cast<LPARAM>(text.data()));
    return text.c_str();
}

bool Marked(CWnd* pPage, int nList, int nLine)
{
    return LineText(pPage, nList, nLine).rfind("*\t", 0) == 0;
}

// The position list's line of a natural pitch from 53 up.
int LineOfPitch(int nPitch)
{
    int nLine = 0;
    for (int p = CPercussionBindingsPage::kFirstPosition; p < nPitch; ++p)
        nLine += (p % 12 == 1 || p % 12 == 3 || p % 12 == 6 || p % 12 == 8 || p % 12 == 10) ? 0 : 1;
    return nLine;
}

// Selects the line as a click on it would, with the list's notification.
void SelectLine(CWnd* pPage, int nList, int nLine)
{
    // LB_SETCURSEL does not notify the parent, so the notification is sent by hand; without it the
    // page would not learn of the new selection.
    pPage->SendDlgItemMessage(nList, LB_SETCURSEL, nLine);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nList, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(pPage->GetDlgItem(nList)->GetSafeHwnd()));
}

void Press(CWnd* pPage, int nButton)
{
    Click(pPage->GetDlgItem(nButton));
}

class PercussionBindingsPage : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterStaffViewResources();
        CBaseApp::CreateFonts(8, 0, 700);
        CopyDefaultColors(0x1000000);
        m_pMap.reset(CreateDefaultPercussionMap(5));
        ASSERT_NE(nullptr, m_pMap);
    }

    // Runs the steps on the page inside its one-page sheet, then cancels the sheet.
    void OnPage(const std::function<void(CWnd*)>& step, CTrack* pTrack = nullptr)
    {
        CPercussionBindingsPage page(pTrack, *m_pMap, 5);
        CGenPropertySheet sheet(nullptr);
        sheet.AddPage(&page);
        // DoModal blocks, so both steps are handed over before it starts. An ASSERT that fails
        // inside a step returns from that lambda only, and the second step still closes the sheet.
        RunStepsInLoop({[&] { step(&page); }, [&sheet] { sheet.EndDialog(IDCANCEL); }});
        sheet.DoModal();
    }

    struct CMapDeleter
    {
        void operator()(CPercussionMap* pMap) const { DeletePercussionMap(pMap); }
    };
    std::unique_ptr<CPercussionMap, CMapDeleter> m_pMap;
};

}   // namespace

TEST_F(PercussionBindingsPage, BindMovesAKeyAndTheMarksFollowUnbindAndDefaultAct)
{
    OnPage([&](CWnd* pPage) {
        EXPECT_EQ(36, pPage->SendDlgItemMessage(IDC_PERC_KEYS, LB_GETCURSEL));
        EXPECT_EQ(LineOfPitch(65), pPage->SendDlgItemMessage(IDC_PERC_POSITIONS, LB_GETCURSEL))
            << "key 36 stands at F4";
        EXPECT_EQ("Bass", std::string(ItemText(pPage, IDC_PERC_RECOMMENDED).c_str()));

        // Key 36 moves from F4 (its only key) to B4, where key 45 stands too.
        SelectLine(pPage, IDC_PERC_POSITIONS, LineOfPitch(71));
        // Checks the fourth of the five head buttons, 1311 + 3 = 1314, and clears the others. Bind
        // then reads it; index 3 is kHeadSquare, as the buttons follow the order of the enum.
        pPage->CheckRadioButton(IDC_PERC_HEAD_FIRST, IDC_PERC_HEAD_FIRST + 4, IDC_PERC_HEAD_FIRST + 3);
        Press(pPage, IDC_PERC_BIND);
        int nHead = 0;
        EXPECT_EQ(71, m_pMap->LookupKey(36, &nHead, nullptr, nullptr));
        EXPECT_EQ(CPercussionMap::kHeadSquare, nHead);
        EXPECT_TRUE(Marked(pPage, IDC_PERC_KEYS, 36));
        EXPECT_FALSE(Marked(pPage, IDC_PERC_POSITIONS, LineOfPitch(65))) << "F4 lost its only key";
        EXPECT_TRUE(Marked(pPage, IDC_PERC_POSITIONS, LineOfPitch(71)));
        EXPECT_EQ(36, pPage->SendDlgItemMessage(IDC_PERC_KEYS, LB_GETCURSEL)) << "the selections stay";

        Press(pPage, IDC_PERC_UNBIND);
        EXPECT_FALSE(m_pMap->IsKeyBound(36));
        EXPECT_FALSE(Marked(pPage, IDC_PERC_KEYS, 36));
        EXPECT_TRUE(Marked(pPage, IDC_PERC_POSITIONS, LineOfPitch(71))) << "key 45 is still there";
        EXPECT_FALSE(pPage->GetDlgItem(IDC_PERC_UNBIND)->IsWindowEnabled());
        const int nBeeps = GetMessageBeepCount();
        // The button is disabled by now, so its command goes to the page directly, to show that
        // the handler itself refuses and beeps once.
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PERC_UNBIND, BN_CLICKED));
        EXPECT_EQ(nBeeps + 1, GetMessageBeepCount()) << "an unbound key cannot be unbound";

        // A shape without a button (from a preset) checks none, and leaves the circle alone.
        ASSERT_TRUE(m_pMap->Bind(35, 64, 7, 0, FALSE));
        SelectLine(pPage, IDC_PERC_KEYS, 35);
        for (int nButton = IDC_PERC_HEAD_FIRST; nButton <= IDC_PERC_CIRCLE; ++nButton)
            EXPECT_EQ(BST_UNCHECKED, pPage->IsDlgButtonChecked(nButton)) << nButton;

        // Default: the selected key at the selected position with the shown fields.
        SelectLine(pPage, IDC_PERC_KEYS, 37);
        SelectLine(pPage, IDC_PERC_POSITIONS, LineOfPitch(60));
        // Key 37 has no binding, so the head is chosen here; the default takes the key, the
        // position 60 and this last head together.
        pPage->CheckRadioButton(IDC_PERC_HEAD_FIRST, IDC_PERC_HEAD_FIRST + 4, IDC_PERC_HEAD_FIRST + 4);
        Press(pPage, IDC_PERC_SET_DEFAULT);
        EXPECT_EQ(37, m_pMap->GetDefaultKey());
        EXPECT_EQ(60, m_pMap->GetDefaultBinding(&nHead, nullptr, nullptr));
        EXPECT_EQ(CPercussionMap::kHeadDiamond, nHead);
    });
}

// Whether a column of the gap between the two lists holds a dark pixel: the connecting line.
bool LineCrossesTheGap(CWnd* pPage)
{
    CRect rcKeys;
    CRect rcPositions;
    pPage->GetDlgItem(IDC_PERC_KEYS)->GetWindowRect(&rcKeys);
    pPage->GetDlgItem(IDC_PERC_POSITIONS)->GetWindowRect(&rcPositions);
    // The window rectangles are in screen coordinates and the grabbed image starts at the page's
    // own corner, so both are converted before they serve as pixel positions.
    pPage->ScreenToClient(&rcKeys);
    pPage->ScreenToClient(&rcPositions);
    const QImage image = pPage->GetSafeWidget()->grab().toImage();
    // One column halfway between the lists is enough: a line that joins them has to cross it,
    // whatever its slope.
    const int x = (rcKeys.right + rcPositions.left) / 2;
    for (int y = rcKeys.top; y < rcKeys.bottom; ++y)
        if (qGray(image.pixel(x, y)) < 96)
            return true;
    return false;
}

TEST_F(PercussionBindingsPage, ALineJoinsTheSelectedKeyToItsPositionAndGoesWithoutOne)
{
    OnPage([&](CWnd* pPage) {
        PumpUiEvents();
        EXPECT_TRUE(LineCrossesTheGap(pPage));
        SelectLine(pPage, IDC_PERC_KEYS, 37);   // unbound: no position selected
        PumpUiEvents();
        EXPECT_FALSE(LineCrossesTheGap(pPage));
    });
}

// The preview's pixels of the colour, and its dark ones.
std::pair<int, int> PreviewInk(CWnd* pPage, COLORREF cr)
{
    const QImage image = pPage->GetDlgItem(IDC_PERC_PREVIEW)->GetSafeWidget()->grab().toImage();
    std::pair<int, int> ink{0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // qRgb gives a fully opaque colour, so the pixel's alpha is forced to 0xFF before the
            // two are compared. The match is exact: blended edge pixels do not count.
            ink.first += qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)) == (pixel | 0xFF000000u) ? 1 : 0;
            ink.second += qGray(pixel) < 96 ? 1 : 0;
        }
    return ink;
}

TEST_F(PercussionBindingsPage, ThePreviewColoursTheDefaultOnlyForAnUnboundKey)
{
    const COLORREF crUnbound = GetAppColor(4);
    // If the colour were black or white, ordinary ink or the background would be counted as the
    // default's note.
    ASSERT_NE(RGB(0, 0, 0), crUnbound);
    ASSERT_NE(RGB(255, 255, 255), crUnbound);
    OnPage([&](CWnd* pPage) {
        PumpUiEvents();
        const std::pair<int, int> bound = PreviewInk(pPage, crUnbound);
        EXPECT_EQ(0, bound.first) << "key 36 is bound";
        SelectLine(pPage, IDC_PERC_KEYS, 37);
        PumpUiEvents();
        const std::pair<int, int> unbound = PreviewInk(pPage, crUnbound);
        EXPECT_LT(0, unbound.first);
        EXPECT_LT(unbound.second, bound.second) << "key 36's own note is gone";
    });
}

TEST_F(PercussionBindingsPage, ClearAsksFirstAndEmptiesTheMarks)
{
    // The answers are used in order: the first press is cancelled, the second confirmed. The
    // script is in place before the sheet opens.
    CMessageBoxScript boxes({IDCANCEL, IDOK});
    const int nBindings = m_pMap->GetBindingCount();
    OnPage([&](CWnd* pPage) {
        Press(pPage, IDC_PERC_CLEAR);
        EXPECT_EQ(nBindings, m_pMap->GetBindingCount()) << "cancelled";
        Press(pPage, IDC_PERC_CLEAR);
        EXPECT_EQ(0, m_pMap->GetBindingCount());
        // Key 42 stands at 79 in the default map, so both lines had a mark to lose.
        EXPECT_FALSE(Marked(pPage, IDC_PERC_KEYS, 42));
        EXPECT_FALSE(Marked(pPage, IDC_PERC_POSITIONS, LineOfPitch(79)));
        EXPECT_FALSE(pPage->GetDlgItem(IDC_PERC_CLEAR)->IsWindowEnabled());
    });
    ASSERT_EQ(2u, boxes.GetCalls().size());
    EXPECT_EQ("Clear all percussion key assignments for this track?", boxes.GetCalls()[0].strText);
}

TEST_F(PercussionBindingsPage, APresetRoundTripsTheMapAndABadOneFailsWithoutOverRead)
{
    const std::vector<BYTE> original = Packed(*m_pMap);
    CPercussionBindingsPage page(nullptr, *m_pMap, 5);
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    ASSERT_EQ(S_OK, page.Save(pStream, TRUE));
    ULARGE_INTEGER size{};
    ASSERT_EQ(S_OK, page.GetSizeMax(&size));
    EXPECT_EQ(4 + original.size(), size.QuadPart);
    // Emptied first, so that the comparison below can succeed only if Load brought the bindings
    // back. Save left the stream at the end of its data, hence the seek to the start.
    m_pMap->Clear();
    pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(S_OK, page.Load(pStream));
    EXPECT_EQ(original, Packed(*m_pMap));
    pStream->Release();

    // A count beyond the bytes there, and a block cut short after its header.
    const std::vector<std::vector<BYTE>> bad = {
        {0xFF, 0xFF, 0xFF, 0x7F, 58, 60, 2, 0, 0, 0, 0},
        {12, 0, 0, 0, 58, 60, 2, 0, 0, 1, 0, 36},
    };
    for (const std::vector<BYTE>& bytes : bad) {
        IStream* pBad = nullptr;
        ASSERT_EQ(S_OK, CreateStreamOnMemory(bytes.data(), bytes.size(), &pBad));
        // Each stream holds just the bytes listed, so a read of the full count runs out of data;
        // any failure code will do.
        EXPECT_TRUE(FAILED(page.Load(pBad)));
        pBad->Release();
    }
}

TEST_F(PercussionBindingsPage, APlayedNoteSelectsItsKeyAtTheNextTick)
{
    CVirtualInputEngine engine;
    ASSERT_TRUE(engine.IsStarted());
    {
        // The clock is made before the page, whose timer it drives, and goes before the engine
        // does.
        CTestClock clock;
        OnPage([&](CWnd* pPage) {
            ASSERT_EQ(pPage->GetDlgItem(IDC_PERC_KEYS), CWnd::GetFocus());
            // 0x99 is a note-on for channel 10. The focused list decides what the note selects,
            // which is why the focus is checked first.
            ASSERT_TRUE(engine.PlayNote(0x99, 42));
            // The page picks the note up at 200: at 199 key 36 is still selected, and one step
            // more selects key 42.
            clock.Advance(199);
            EXPECT_EQ(36, pPage->SendDlgItemMessage(IDC_PERC_KEYS, LB_GETCURSEL));
            clock.Advance(1);
            EXPECT_EQ(42, pPage->SendDlgItemMessage(IDC_PERC_KEYS, LB_GETCURSEL));
            EXPECT_EQ(LineOfPitch(79), pPage->SendDlgItemMessage(IDC_PERC_POSITIONS, LB_GETCURSEL))
                << "handled as a selection: the key's position shows";

            // In the position list the note picks its position.
            pPage->GetDlgItem(IDC_PERC_POSITIONS)->SetFocus();
            ASSERT_TRUE(engine.PlayNote(0x99, 72));
            clock.Advance(200);
            EXPECT_EQ(LineOfPitch(72), pPage->SendDlgItemMessage(IDC_PERC_POSITIONS, LB_GETCURSEL));
        });
    }
}

namespace {

// An instrument whose patch 25 names keys 36 and 38; other patches name none.
class CDrumKitInstrument final : public CLinkedTestInstrument
{
public:
    CDrumKitInstrument() : m_pNames(new CRealNameList("Kit", 128))
    {
        m_pNames->SetName(36, "Kick");
        m_pNames->SetName(38, "Snare");
    }
    ~CDrumKitInstrument() { m_pNames->Release(); }

    CNameList* GetNoteNames(int, int nPatch) override
    {
        if (nPatch != 25)
            return nullptr;
        // The caller gets a reference of its own, so its release leaves the list alive for the
        // next call; the constructor's reference goes in the destructor.
        m_pNames->AddRef();
        return m_pNames;
    }

private:
    CRealNameList* m_pNames;
};

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size is compared first, because the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Dark pixels of the preview above and below the row y.
std::pair<int, int> PreviewInkAroundRow(CWnd* pPage, int y)
{
    const QImage image = pPage->GetDlgItem(IDC_PERC_PREVIEW)->GetSafeWidget()->grab().toImage();
    std::pair<int, int> ink{0, 0};
    for (int r = 0; r < image.height(); ++r)
        for (int x = 0; x < image.width(); ++x)
            if (r != y && qGray(image.pixel(x, r)) < 96)
                ++(r < y ? ink.first : ink.second);
    return ink;
}

}   // namespace

TEST_F(PercussionBindingsPage, TheKeyListNamesTheKeysAsTheTracksInstrumentDoes)
{
    // Declared before the song, so it is destroyed after the song and its track.
    CDrumKitInstrument instrument;
    CNotationSong song;
    song.pTrack->GetProps().SetPatch(25);
    OnPage(
        [&](CWnd* pPage) {
            EXPECT_TRUE(EndsWith(LineText(pPage, IDC_PERC_KEYS, 36), "\tKick")) << LineText(pPage, IDC_PERC_KEYS, 36);
            EXPECT_TRUE(EndsWith(LineText(pPage, IDC_PERC_KEYS, 38), "\tSnare"));
            EXPECT_TRUE(EndsWith(LineText(pPage, IDC_PERC_KEYS, 37), "\t")) << "a key without a name";
            // A refreshed line keeps its name.
            SelectLine(pPage, IDC_PERC_KEYS, 38);
            SelectLine(pPage, IDC_PERC_POSITIONS, LineOfPitch(67));
            Press(pPage, IDC_PERC_BIND);
            EXPECT_TRUE(Marked(pPage, IDC_PERC_KEYS, 38));
            EXPECT_TRUE(EndsWith(LineText(pPage, IDC_PERC_KEYS, 38), "\tSnare"));
        },
        song.pTrack);
    song.pTrack->GetProps().SetPatch(26);
    OnPage([&](CWnd* pPage) { EXPECT_TRUE(EndsWith(LineText(pPage, IDC_PERC_KEYS, 36), "\t")) << "patch 26 names none"; },
           song.pTrack);
}

TEST_F(PercussionBindingsPage, ThePreviewPutsTheArticulationOnTheSideAwayFromTheStem)
{
    // Below the middle line the stem goes up and the symbol below the head; above it, the
    // other way round.
    struct
    {
        int nPosition;
        bool bBelowTheHead;
    } const cases[] = {{65, true}, {74, false}};
    for (const auto& c : cases) {
        // A new map per case, so the first case's binding and articulation do not carry over. The
        // page that referred to the old map is gone by then.
        m_pMap.reset(CreateDefaultPercussionMap(5));
        OnPage([&](CWnd* pPage) {
            SelectLine(pPage, IDC_PERC_KEYS, 36);
            SelectLine(pPage, IDC_PERC_POSITIONS, LineOfPitch(c.nPosition));
            Press(pPage, IDC_PERC_BIND);
            ASSERT_EQ(c.nPosition, m_pMap->LookupKey(36, nullptr, nullptr, nullptr));
            // The head's row: the preview's geometry, a gap per line with the top line F5.
            CRect rc;
            pPage->GetDlgItem(IDC_PERC_PREVIEW)->GetClientRect(&rc);
            const int nGap = std::max(4, rc.Height() / 12);
            const int nSteps = c.nPosition == 65 ? 7 : 2;   // F4 and D5 below F5
            const int yHead = rc.Height() / 2 - 2 * nGap + nSteps * nGap / 2;
            PumpUiEvents();
            const std::pair<int, int> plain = PreviewInkAroundRow(pPage, yHead);
            // The key is bound, so the articulation goes into the map at once, without another
            // press of Bind.
            Click(pPage->GetDlgItem(IDC_PERC_ARTIC_FIRST + CPercussionMap::kArticPlus));
            int nArtic = 0;
            m_pMap->LookupKey(36, nullptr, &nArtic, nullptr);
            ASSERT_EQ(CPercussionMap::kArticPlus, nArtic);
            PumpUiEvents();
            const std::pair<int, int> marked = PreviewInkAroundRow(pPage, yHead);
            // The stem's side has to match exactly and the other side has to gain ink, so a symbol
            // drawn across the head or on the wrong side fails.
            if (c.bBelowTheHead) {
                EXPECT_EQ(plain.first, marked.first) << c.nPosition;
                EXPECT_LT(plain.second, marked.second) << c.nPosition;
            } else {
                EXPECT_LT(plain.first, marked.first) << c.nPosition;
                EXPECT_EQ(plain.second, marked.second) << c.nPosition;
            }
        });
    }
}
