#pragma once
// The rules of the project's automation members that other programs call over the session bus
// (AutomationServer.h carries them): which view a member addresses and whether it must be the
// active one, the console's module kinds, item and control ids, and the result codes.
// Thread: user-interface thread.
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "uikit/ui/ExternalViewAccess.h"

class CZentrickDoc;

// Result codes of the view members.
constexpr short kAutomationOk = 1;
constexpr short kAutomationViewNotActive = -1;
constexpr short kAutomationOutOfRange = -3;
constexpr short kAutomationNotFound = -4;

// The application's "Play": true while stopped runs the main frame's Play command, false while
// playing its Stop command, as the user's would.
void SetApplicationPlaying(bool bPlay);

// The console's module kind by its name (compared exactly); -1 for an unknown name.
int FindConsoleModuleKind(const std::string& strName);

// The project's first view of the kind, when it is the active view (bMustBeActive) or at all.
IExternalViewAccess* FindExternalView(CZentrickDoc* pDoc, EExternalViewKind nKind, BOOL bMustBeActive);

// Zoom: the track view needs no activity, the piano roll, staff and tempo views must be the
// active view. Get: the value truncated; Set: -3 outside the fader's range, else set with
// notification and 1. -1 without the view or its fader.
short GetViewZoom(CZentrickDoc* pDoc, EExternalViewKind nKind, EZoomAxis nAxis);
short SetViewZoom(CZentrickDoc* pDoc, EExternalViewKind nKind, EZoomAxis nAxis, short nValue);

// The readout of the kind's view, empty unless it is the active view.
CString GetViewReadout(CZentrickDoc* pDoc, EExternalViewKind nKind);
// The list item of the markers or system-exclusive view (active): 1, -4 when there is no such
// item, -1 without the active view.
short GetViewListItem(CZentrickDoc* pDoc, EExternalViewKind nKind, int nIndex, CString& strText);

// Console module items (menu buttons), nModule counting from 1. The text getters answer -4 in
// every failure; the setters select entry nEntry: -4 unknown kind or item, -1 console not
// active, -3 an entry the item refuses.
short GetConsoleItemText(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nItemId,
                         CString& strText);
short SelectConsoleItem(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nItemId, int nEntry);
// The position of the item's selected entry (-500 when none).
short GetConsoleItemSelection(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nItemId,
                              short& nPosition);
short GetConsolePatchPoint(CZentrickDoc* pDoc, const std::string& strKind, int nModule, CString& strText);
// Console controls: -4 unknown kind or control, -1 console not active, else 1.
short GetConsoleControl(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nControlId,
                        float& fValue);
short SetConsoleControl(CZentrickDoc* pDoc, const std::string& strKind, int nModule, int nControlId, float fValue,
                        BOOL bNotify);

// Track view clips: 1, or -4 when the track view is missing or the selection did not change.
short SelectTrackClip(CZentrickDoc* pDoc, int nTrack, int nClip, BOOL bReplace);
short UnselectTrackClip(CZentrickDoc* pDoc, int nTrack, int nClip);
short UnselectAllTrackClips(CZentrickDoc* pDoc);

// Dumps: the event list must be the active view, the track view need only be there; -1
// otherwise, nothing written; 0 when the view wrote its dump.
LONG DumpView(CZentrickDoc* pDoc, EViewDump nDump, const char* pszPath);

// Track selection by 1-based number; E_UNEXPECTED without a selection, else 0 after hint 12.
BOOL IsProjectTrackSelected(CZentrickDoc* pDoc, int nTrack, BOOL bEventsOnly);
LONG SelectProjectTrack(CZentrickDoc* pDoc, int nTrack, BOOL bExclusive);
LONG UnselectProjectTrack(CZentrickDoc* pDoc, int nTrack);
// Empties the project (its windows stay) and leaves it unmodified; 0.
HRESULT CloseProjectContents(CZentrickDoc* pDoc);

// The position slider of the main frame's now tool bar; 0 without it.
LONG GetNowSliderMin();
LONG GetNowSliderMax();
LONG GetNowSliderPos();
LONG SetNowSliderPos(LONG nPos);
