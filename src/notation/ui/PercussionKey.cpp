/*
 * Paints a small staff showing how the selected key is notated. SetKey stores the key and asks for
 * a repaint; OnPaint then reads the bindings from the map anew, so after a change to the map an
 * Invalidate is enough. It first collects the notes to show, since their number sets the column
 * width, and then draws each with head, stem, marks and label. Heights come from diatonic steps,
 * half a line gap for each step.
 */
#include "notation/ui/PercussionKey.h"

#include <algorithm>
#include <vector>

#include "notation/StaffRows.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffInk.h"
#include "platform/ui/CDC.h"
#include "platform/ui/GdiDefs.h"
#include "uikit/ColorTable.h"
#include "uikit/PropPitch.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kUnboundColor = 4;
// The top lines: F5 on the five-line staff, E4 on the one-line row.
constexpr int kFiveLineTop = 77;
// With one line, only the step that the line stands for differs; the placing of notes is the same.
constexpr int kOneLineTop = 64;

// Diatonic steps of the C-major spelling of the pitch (a sharp counts as its natural below).
int DiatonicStep(int nPitch)
{
    // Seven steps to the octave: 77 gives 6 * 7 + 3 = 45 and 64 gives 5 * 7 + 2 = 37. Pitch 66
    // shares step 38 with 65.
    static constexpr int kSteps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    return nPitch / 12 * 7 + kSteps[nPitch % 12];
}

void DrawHead(CDC& dc, int x, int y, int r, int nHead)
{
    switch (nHead) {
    case CPercussionMap::kHeadX:
        dc.MoveTo(x - r, y - r);
        dc.LineTo(x + r, y + r);
        dc.MoveTo(x - r, y + r);
        dc.LineTo(x + r, y - r);
        break;
    case CPercussionMap::kHeadTriangle: {
        const POINT points[] = {{x, y - r}, {x + r, y + r}, {x - r, y + r}};
        dc.Polygon(points, 3);
        break;
    }
    case CPercussionMap::kHeadSquare: {
        const POINT points[] = {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}};
        dc.Polygon(points, 4);
        break;
    }
    case CPercussionMap::kHeadDiamond: {
        const POINT points[] = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
        dc.Polygon(points, 4);
        break;
    }
    // The round head is a third wider than high: with r = 6 it reaches 8 pixels to each side and 6
    // up and down. Unknown head values are drawn this way too.
    default: dc.Ellipse(x - r - r / 3, y - r, x + r + r / 3, y + r); break;
    }
}

// A quarter note's stem: from the head's right side up, or its left side down, three gaps
// beyond the head.
void DrawStem(CDC& dc, int x, int y, int r, int nGap, bool bUp)
{
    const int xStem = bUp ? x + r : x - r;
    dc.MoveTo(xStem, y);
    dc.LineTo(xStem, bUp ? y - 3 * nGap : y + 3 * nGap);
}

}   // namespace

void CPercussionKey::SetKey(int nKey)
{
    m_nKey = nKey;
    Invalidate();
}

void CPercussionKey::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kWhite);
    // A height of 120 gives a gap of 10; the floor of 4 keeps the lines apart in a very low
    // window.
    const int nGap = std::max(4, rc.Height() / 12);
    const int nCentre = (rc.top + rc.bottom) / 2;
    // Two gaps above the centre puts the middle one of five lines on the centre.
    const int nTopY = m_nLines == 1 ? nCentre : nCentre - 2 * nGap;
    CStaffRow row{};
    row.nClef = static_cast<signed char>(m_nLines == 1 ? kClefOneLinePercussion : kClefPercussion);
    row.nTopStep = static_cast<signed char>(DiatonicStep(m_nLines == 1 ? kOneLineTop : kFiveLineTop));
    const int nTopStep = row.nTopStep;
    for (int i = 0; i < (m_nLines == 1 ? 1 : 5); ++i) {
        dc.MoveTo(rc.left + 2, nTopY + i * nGap);
        dc.LineTo(rc.right - 2, nTopY + i * nGap);
    }
    // With no key selected, the empty staff remains.
    if (m_nKey < 0)
        return;

    // The keys bound at the selected key's position, then the default binding.
    struct CShown
    {
        int nPitch, nHead, nArtic;
        BOOL bCircle;
        CString strLabel;
        COLORREF cr;
    };
    std::vector<CShown> shown;
    const BOOL bBound = m_map.IsKeyBound(m_nKey);
    if (bBound) {
        const int nPitch = m_map.LookupKey(m_nKey, nullptr, nullptr, nullptr);
        for (int i = 0; i < m_map.GetKeyCountAt(nPitch); ++i) {
            CShown note{nPitch, 0, 0, FALSE, CString(), kBlack};
            const int nKey = m_map.LookupPitch(nPitch, i, &note.nHead, &note.nArtic, &note.bCircle);
            note.strLabel = m_keyNames[static_cast<size_t>(nKey)];
            // A key the instrument does not name is labelled with its own pitch name, not that of
            // the position it is drawn at.
            if (note.strLabel.IsEmpty())
                CPropPitch(nKey, 0).Format(note.strLabel, nullptr);
            shown.push_back(note);
        }
    }
    // The default is always added, so the list is never empty. It stands in black beside a bound
    // key's notes, and in the colour table's entry when it is what the key itself uses.
    CShown fallback{0, 0, 0, FALSE, CString("(default)"), bBound ? kBlack : GetAppColor(kUnboundColor)};
    fallback.nPitch = m_map.GetDefaultBinding(&fallback.nHead, &fallback.nArtic, &fallback.bCircle);
    shown.push_back(fallback);

    dc.SetBkMode(TRANSPARENT);
    // One more column than notes leaves a margin at both ends: two notes in a width of 300 stand
    // at 100 and 200.
    const int nColumn = rc.Width() / static_cast<int>(shown.size() + 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        const CShown& note = shown[i];
        const int x = rc.left + nColumn * static_cast<int>(i + 1);
        const int nStep = DiatonicStep(note.nPitch);
        // Halving comes last so that odd gaps do not lose a pixel per step. Pitch 65 on five lines
        // is 45 - 38 = 7 steps down: 35 pixels at a gap of 10, and 17 at a gap of 5.
        const int y = nTopY + (nTopStep - nStep) * nGap / 2;
        const bool bStemUp = row.StemsUpFor(nStep, nStep);
        {
            // The braces end the ink before the marks and the label, which are given the colour
            // themselves.
            CInkScope ink(dc, note.cr, true);
            DrawHead(dc, x, y, nGap / 2, note.nHead);
            DrawStem(dc, x, y, nGap / 2, nGap, bStemUp);
        }
        CStaffDrawing::DrawPercussionMarks(dc, x, y, nGap, nGap, note.nArtic, note.bCircle != FALSE, bStemUp, note.cr);
        dc.SetTextColor(note.cr);
        const CSize size = dc.GetTextExtent(note.strLabel);
        dc.TextOut(x - size.cx / 2, rc.bottom - size.cy - 2, note.strLabel);
    }
}
