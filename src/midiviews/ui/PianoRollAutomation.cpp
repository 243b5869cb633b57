/*
 * Lets a script read and move the zoom faders of a document's first piano roll and fetch its
 * readout text. Each entry point looks the frame up anew through ActivePianoRoll and turns a null
 * result into -1 or an empty string. The setters then share SetFader, which checks the range
 * before it touches the fader.
 */
#include "midiviews/ui/PianoRollAutomation.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "platform/ui/CDocument.h"
#include "uikit/ui/ActiveObjects.h"

namespace {

// The document's first piano roll when its note pane is the active view.
CPianoRollViewFrame* ActivePianoRoll(CBaseDocument* pDoc)
{
    auto* pDocument = dynamic_cast<CDocument*>(pDoc);
    if (!pDocument)
        return nullptr;
    for (POSITION pos = pDocument->GetFirstViewPosition(); pos;)
    {
        CView* pView = pDocument->GetNextView(pos);
        if (auto* pFrame = dynamic_cast<CPianoRollViewFrame*>(pView->GetParentFrame()))
        {
            CView* pActive = GetActiveAppView();
            // Compares parent frames, so the search ends at the first piano roll found: when a
            // second one of the same document is active, the result is null.
            return pActive && pActive->GetParentFrame() == pView->GetParentFrame() ? pFrame : nullptr;
        }
    }
    return nullptr;
}

short SetFader(CZoomFader& fader, short nValue)
{
    const float fValue = nValue;
    // The vertical fader runs from 12 down to 2, so its minimum can exceed its maximum; ordering
    // the two accepts 5 and refuses 1 on either kind of fader.
    if (fValue < std::min(fader.GetMin(), fader.GetMax()) || fValue > std::max(fader.GetMin(), fader.GetMax()))
        return -3;
    fader.SetValue(fValue, TRUE);
    return 1;
}

}  // namespace

short SetPianoRollHorizontalZoom(CBaseDocument* pDoc, short nValue)
{
    CPianoRollViewFrame* pFrame = ActivePianoRoll(pDoc);
    return pFrame ? SetFader(pFrame->GetHorizontalFader(), nValue) : -1;
}

short SetPianoRollVerticalZoom(CBaseDocument* pDoc, short nValue)
{
    CPianoRollViewFrame* pFrame = ActivePianoRoll(pDoc);
    return pFrame ? SetFader(pFrame->GetVerticalFader(), nValue) : -1;
}

short GetPianoRollHorizontalZoom(CBaseDocument* pDoc)
{
    CPianoRollViewFrame* pFrame = ActivePianoRoll(pDoc);
    return pFrame ? static_cast<short>(pFrame->GetHorizontalFader().GetValue()) : -1;
}

short GetPianoRollVerticalZoom(CBaseDocument* pDoc)
{
    CPianoRollViewFrame* pFrame = ActivePianoRoll(pDoc);
    return pFrame ? static_cast<short>(pFrame->GetVerticalFader().GetValue()) : -1;
}

CString GetPianoRollTimePitchDisplay(CBaseDocument* pDoc)
{
    CPianoRollViewFrame* pFrame = ActivePianoRoll(pDoc);
    CPianoRollView* pNotes = pFrame ? pFrame->GetNoteView() : nullptr;
    return pNotes ? pNotes->GetTipText() : CString();
}
