#include "midiviews/ui/NoteTools.h"

#include <algorithm>

#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "platform/ui/CWnd.h"

namespace
{
// Any handle but null names a registered cursor rather than a standard one.
const HINSTANCE kMidiViewsModule = reinterpret_cast<HINSTANCE>(1);

CPianoRollView* AsNotePane(CWnd* pView)
{
    return dynamic_cast<CPianoRollView*>(pView);
}
}  // namespace

CNoteToolErase::CNoteToolErase() : CNoteTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_ERASER)))
{
}

void CNoteToolErase::OnButtonDown(CWnd* pView, UINT, int x, int y)
{
    if (CPianoRollView* pPane = AsNotePane(pView))
        pPane->EraseNoteAt(x, y);
}

void CNoteToolErase::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    SetCursor();
    if (nFlags & MK_LBUTTON)
        pPane->EraseNoteAt(x, y);
}

CNoteToolScrub::CNoteToolScrub() : CNoteTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_SCRUB)))
{
}

void CNoteToolScrub::ScrubMove(CPianoRollView* pPane, int nOldX, int nNewX)
{
    if (nOldX != kNoScrubLine)
        pPane->InvertColumn(nOldX);
    if (nNewX != kNoScrubLine)
        pPane->InvertColumn(nNewX);
    const auto timeAt = [pPane](int x) {
        return x == kNoScrubLine ? kNoScrubTime : pPane->GetLeftTime() + pPane->XToTicks(x);
    };
    pPane->ScrubNotes(timeAt(nOldX), timeAt(nNewX));
}

void CNoteToolScrub::OnButtonDown(CWnd* pView, UINT, int x, int)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    m_nLastX = std::max(x, 0);
    ScrubMove(pPane, kNoScrubLine, m_nLastX);
    pPane->SetCapture();
}

void CNoteToolScrub::OnMouseMove(CWnd* pView, UINT, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    if (CWnd::GetCapture() != pPane || m_nLastX == kNoScrubLine)
    {
        SetCursor();
        pPane->ShowPosition(pPane->GetLeftTime() + pPane->XToTicks(x), pPane->YToPitch(y), false);
        return;
    }
    const int nNewX = std::max(x, 0);
    if (nNewX == m_nLastX)
        return;
    ScrubMove(pPane, m_nLastX, nNewX);
    m_nLastX = nNewX;
}

void CNoteToolScrub::EndScrub(CWnd* pView)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || m_nLastX == kNoScrubLine)
        return;
    ScrubMove(pPane, m_nLastX, kNoScrubLine);
    m_nLastX = kNoScrubLine;
}

void CNoteToolScrub::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    EndScrub(pView);
    CNoteTool::OnButtonUp(pView, nFlags, x, y);
}

void CNoteToolScrub::Cancel(CWnd* pView)
{
    EndScrub(pView);
    CNoteTool::Cancel(pView);
}

std::unique_ptr<CNoteTool> CreateNoteTool(int nType)
{
    switch (nType)
    {
    case kToolErase:
        return std::make_unique<CNoteToolErase>();
    case kToolScrub:
        return std::make_unique<CNoteToolScrub>();
    default:
        return std::make_unique<CNoteTool>();
    }
}
