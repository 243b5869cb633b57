/*
 * Carries out calls that read or change a project's views, its track selection, and the main
 * frame's transport and now slider. View calls go through FindExternalView, which walks the
 * document's views and answers the access interface of the first one of the asked kind; console
 * calls first turn the kind's name into a number in FindActiveConsole and then ask the view by
 * that number. Failures come back as result codes or as neutral values such as an empty text or 0.
 * Nothing found is kept between calls: the view, fader or tool bar is looked up anew.
 */
#include "shell/ui/DocumentAutomation.h"

#include <algorithm>

#include "editing/Selection.h"
#include "platform/ui/CView.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/NowToolBars.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/ActiveObjects.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ZoomFader.h"

namespace {

// The access a view gives: its own, else its application view's (a frame that holds the view).
IExternalViewAccess* AccessOf(CView* pView)
{
    if (!pView)
        return nullptr;
    if (auto* pAccess = dynamic_cast<IExternalViewAccess*>(pView))
        return pAccess;
    return dynamic_cast<IExternalViewAccess*>(FindAppView(pView));
}

// The console view that must be the active view, and the kind's number; the result code when
// either is missing (an unknown kind is looked at first).
short FindActiveConsole(CZentrickDoc* pDoc, const std::string& strKind, IExternalViewAccess*& pConsole, int& nKind)
{
    nKind = FindConsoleModuleKind(strKind);
    if (nKind < 0)
        return kAutomationNotFound;
    pConsole = FindExternalView(pDoc, EExternalViewKind::kConsole, TRUE);
    return pConsole ? kAutomationOk : kAutomationViewNotActive;
}

IConsoleModuleItem* FindConsoleItem(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nItemId, short& nResult)
{
    IExternalViewAccess* pConsole = nullptr;
    int nKind = -1;
    nResult = FindActiveConsole(pDoc, strKind, pConsole, nKind);
    if (nResult != kAutomationOk)
        return nullptr;
    // Modules count from 1 for callers and from 0 in the view, so module 1 is asked for as index
    // 0. The item id goes before the index here, the reverse of this function's own parameters.
    IConsoleModuleItem* pItem = pConsole->FindModuleItem(nKind, nItemId, nModule - 1);
    if (!pItem)
        nResult = kAutomationNotFound;
    return pItem;
}

CToolBarNow* FindNowToolBar()
{
    CZentrickApp* pApp = GetZentrickApp();
    CMainFrame* pFrame = pApp ? pApp->GetMainFrame() : nullptr;
    if (!pFrame)
        return nullptr;
    // Rows are asked for from 0 upwards until the frame answers null, so a bar after an empty row
    // is not reached.
    for (int nRow = 0; CFlatBar* pBar = pFrame->GetToolBar(nRow); ++nRow) {
        // The first bar of this type settles the search. Without a slider window it counts as
        // missing, so the getters answer 0 and SetNowSliderPos leaves it alone.
        if (auto* pNow = dynamic_cast<CToolBarNow*>(pBar))
            return pNow->GetSlider().m_hWnd ? pNow : nullptr;
    }
    return nullptr;
}

} // namespace

void SetApplicationPlaying(bool bPlay)
{
    CZentrickApp* pApp = GetZentrickApp();
    CMainFrame* pFrame = pApp ? pApp->GetMainFrame() : nullptr;
    // Play while playing, or Stop while stopped, sends nothing. A non-null frame implies a
    // non-null pApp, so the second test may use it.
    if (!pFrame || pApp->m_bPlaying == bPlay)
        return;
    pFrame->SendMessage(WM_COMMAND, bPlay ? ID_TRANSPORT_PLAY : ID_TRANSPORT_STOP, 0);
}

int FindConsoleModuleKind(const std::string& strName)
{
    // The numbers are handed unchanged to the console view's methods, so they must agree with its
    // numbering; the order of the rows has no effect.
    static constexpr struct { const char* pszName; int nKind; } kKinds[] = {
        {"Midi", 0}, {"Audio", 1}, {"Aux", 2}, {"Main", 4}, {"QarvexChannel", 5}, {"QarvexBus", 6},
        {"QarvexBusReturn", 7},
    };
    for (const auto& kind : kKinds) {
        if (strName == kind.pszName)
            return kind.nKind;
    }
    return -1;
}

IExternalViewAccess* FindExternalView(CZentrickDoc* pDoc, EExternalViewKind nKind, BOOL bMustBeActive)
{
    if (!pDoc)
        return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        IExternalViewAccess* pAccess = AccessOf(pDoc->GetNextView(pos));
        if (!pAccess || pAccess->GetExternalViewKind() != nKind)
            continue;
        // The first view of the kind decides: with two such views and the second one active, the
        // answer is null. Both sides go through AccessOf because the interface may belong to the
        // view itself or to the application view around it; with no active view the comparison
        // fails as well.
        if (bMustBeActive && AccessOf(GetActiveAppView()) != pAccess)
            return nullptr;
        return pAccess;
    }
    return nullptr;
}

namespace {

CZoomFader* FindZoomFader(CZentrickDoc* pDoc, EExternalViewKind nKind, EZoomAxis nAxis)
{
    // GetViewZoom and SetViewZoom both come through here, so the activity rule is the same for
    // reading and setting.
    IExternalViewAccess* pView = FindExternalView(pDoc, nKind, nKind != EExternalViewKind::kTrack);
    return pView ? pView->GetZoomFader(nAxis) : nullptr;
}

} // namespace

short GetViewZoom(CZentrickDoc* pDoc, EExternalViewKind nKind, EZoomAxis nAxis)
{
    CZoomFader* pFader = FindZoomFader(pDoc, nKind, nAxis);
    // The cast cuts the fraction toward zero: a fader at 12.9 reads as 12.
    return pFader ? static_cast<short>(pFader->GetValue()) : kAutomationViewNotActive;
}

short SetViewZoom(CZentrickDoc* pDoc, EExternalViewKind nKind, EZoomAxis nAxis, short nValue)
{
    CZoomFader* pFader = FindZoomFader(pDoc, nKind, nAxis);
    if (!pFader)
        return kAutomationViewNotActive;
    const float fValue = nValue;
    // The fader's ends are put in order first, so a minimum larger than the maximum works too.
    // With ends 10 and 2 the range is 2 to 10, both included: 10 is set, while 11 gives -3 and
    // leaves the fader as it was.
    const float fLow = std::min(pFader->GetMin(), pFader->GetMax());
    const float fHigh = std::max(pFader->GetMin(), pFader->GetMax());
    if (fValue < fLow || fValue > fHigh)
        return kAutomationOutOfRange;
    pFader->SetValue(fValue, TRUE);
    return kAutomationOk;
}

CString GetViewReadout(CZentrickDoc* pDoc, EExternalViewKind nKind)
{
    IExternalViewAccess* pView = FindExternalView(pDoc, nKind, TRUE);
    return pView ? pView->GetReadoutText() : CString();
}

short GetViewListItem(CZentrickDoc* pDoc, EExternalViewKind nKind, int nIndex, CString& strText)
{
    IExternalViewAccess* pView = FindExternalView(pDoc, nKind, TRUE);
    if (!pView)
        return kAutomationViewNotActive;
    return pView->GetListItemText(nIndex, strText) ? kAutomationOk : kAutomationNotFound;
}

short GetConsoleItemText(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nItemId, CString& strText)
{
    short nResult = kAutomationOk;
    IConsoleModuleItem* pItem = FindConsoleItem(pDoc, strKind, nModule, nItemId, nResult);
    // The more exact code in nResult is dropped here; SelectConsoleItem passes it on.
    if (!pItem)
        return kAutomationNotFound;
    pItem->GetText(strText);
    return kAutomationOk;
}

short SelectConsoleItem(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nItemId, int nEntry)
{
    short nResult = kAutomationOk;
    IConsoleModuleItem* pItem = FindConsoleItem(pDoc, strKind, nModule, nItemId, nResult);
    if (!pItem)
        return nResult;
    return pItem->SelectEntry(nEntry) ? kAutomationOk : kAutomationOutOfRange;
}

short GetConsoleItemSelection(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nItemId,
                              short& nPosition)
{
    short nResult = kAutomationOk;
    IConsoleModuleItem* pItem = FindConsoleItem(pDoc, strKind, nModule, nItemId, nResult);
    // On failure nPosition keeps the caller's value, so read it only after a 1.
    if (pItem)
        nPosition = pItem->GetSelectedEntry();
    return nResult;
}

short GetConsolePatchPoint(CZentrickDoc* pDoc, const std::string& strKind, int nModule, CString& strText)
{
    IExternalViewAccess* pConsole = nullptr;
    int nKind = -1;
    if (FindActiveConsole(pDoc, strKind, pConsole, nKind) != kAutomationOk)
        return kAutomationNotFound;
    return pConsole->GetPatchPointText(nKind, nModule - 1, strText) ? kAutomationOk : kAutomationNotFound;
}

short GetConsoleControl(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nControlId, float& fValue)
{
    IExternalViewAccess* pConsole = nullptr;
    int nKind = -1;
    const short nResult = FindActiveConsole(pDoc, strKind, pConsole, nKind);
    if (nResult != kAutomationOk)
        return nResult;
    return pConsole->GetControlValue(nKind, nControlId, nModule - 1, fValue) ? kAutomationOk : kAutomationNotFound;
}

short SetConsoleControl(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nControlId, float fValue,
                        BOOL bNotify)
{
    IExternalViewAccess* pConsole = nullptr;
    int nKind = -1;
    const short nResult = FindActiveConsole(pDoc, strKind, pConsole, nKind);
    if (nResult != kAutomationOk)
        return nResult;
    // fValue goes to the view as given, with no range check here, unlike in SetViewZoom; a refusal
    // by the view becomes -4.
    return pConsole->SetControlValue(nKind, nControlId, nModule - 1, fValue, bNotify) ? kAutomationOk
                                                                                      : kAutomationNotFound;
}

short SelectTrackClip(CZentrickDoc* pDoc, int nTrack, int nClip, BOOL bReplace)
{
    IExternalViewAccess* pView = FindExternalView(pDoc, EExternalViewKind::kTrack, FALSE);
    return pView && pView->SelectClip(nTrack, nClip, bReplace) ? kAutomationOk : kAutomationNotFound;
}

short UnselectTrackClip(CZentrickDoc* pDoc, int nTrack, int nClip)
{
    IExternalViewAccess* pView = FindExternalView(pDoc, EExternalViewKind::kTrack, FALSE);
    return pView && pView->UnselectClip(nTrack, nClip) ? kAutomationOk : kAutomationNotFound;
}

short UnselectAllTrackClips(CZentrickDoc* pDoc)
{
    // Without a track view there is nothing to unselect, so the answer is still 1 where
    // SelectTrackClip and UnselectTrackClip give -4.
    if (IExternalViewAccess* pView = FindExternalView(pDoc, EExternalViewKind::kTrack, FALSE))
        pView->UnselectAllClips();
    return kAutomationOk;
}

LONG DumpView(CZentrickDoc* pDoc, EViewDump nDump, const char* pszPath)
{
    // A dump other than kEventList goes to the track view, so a new EViewDump value would go there
    // too unless a case is added.
    IExternalViewAccess* pView = nDump == EViewDump::kEventList
                                     ? FindExternalView(pDoc, EExternalViewKind::kEventList, TRUE)
                                     : FindExternalView(pDoc, EExternalViewKind::kTrack, FALSE);
    if (!pView)
        return kAutomationViewNotActive;
    pView->WriteDump(nDump, pszPath);
    // Success is 0 here, not kAutomationOk; it tells that a view was found and asked to write.
    return 0;
}

BOOL IsProjectTrackSelected(CZentrickDoc* pDoc, int nTrack, BOOL bEventsOnly)
{
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    return pSelection ? pSelection->IsTrackSelected(nTrack - 1, bEventsOnly) : FALSE;
}

LONG SelectProjectTrack(CZentrickDoc* pDoc, int nTrack, BOOL bExclusive)
{
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return E_UNEXPECTED;
    // Must come before SelectTrack, or the track just selected would be dropped with the rest.
    if (bExclusive)
        pSelection->Clear();
    pSelection->SelectTrack(nTrack - 1, TRUE);
    // Sent once, after the changes, so views that read the selection find its final state. pDoc is
    // non-null here because pSelection came from it.
    pDoc->NotifySelectionChanged();
    return 0;
}

LONG UnselectProjectTrack(CZentrickDoc* pDoc, int nTrack)
{
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return E_UNEXPECTED;
    pSelection->SelectTrack(nTrack - 1, FALSE);
    // Sent even if the track was not selected before; the earlier state is not looked at.
    pDoc->NotifySelectionChanged();
    return 0;
}

HRESULT CloseProjectContents(CZentrickDoc* pDoc)
{
    // pDoc must not be null. With the flag cleared first, code run by DeleteContents meets an
    // unmodified project.
    pDoc->SetModifiedFlag(FALSE);
    pDoc->DeleteContents();
    return 0;
}

LONG GetNowSliderMin()
{
    CToolBarNow* pBar = FindNowToolBar();
    // 0 stands for a missing bar as well as for a real minimum of 0.
    return pBar ? pBar->GetSlider().GetRangeMin() : 0;
}

LONG GetNowSliderMax()
{
    CToolBarNow* pBar = FindNowToolBar();
    return pBar ? pBar->GetSlider().GetRangeMax() : 0;
}

LONG GetNowSliderPos()
{
    CToolBarNow* pBar = FindNowToolBar();
    return pBar ? pBar->GetSlider().GetPos() : 0;
}

LONG SetNowSliderPos(LONG nPos)
{
    if (CToolBarNow* pBar = FindNowToolBar()) {
        // Moves and redraws the slider; no command or notice is sent from here.
        pBar->GetSlider().SetPos(nPos);
        pBar->GetSlider().Invalidate();
    }
    // The answer is 1 with or without the tool bar.
    return 1;
}
