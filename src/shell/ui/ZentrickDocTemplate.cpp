/*
 * Opens project documents and enforces single-document mode around the ordinary opening done by
 * the base template. The mode lives in a file-wide flag that is read from the registry when the
 * template is constructed, consulted on each open, and written back when it is set. Suspension
 * swaps that flag for FALSE and keeps the earlier value beside it, without touching the registry.
 * The flag has its stored value only after the first GetZentrickDocTemplate() call, since the
 * constructor is what loads it.
 */
#include "shell/ui/ZentrickDocTemplate.h"

#include <vector>

#include "foundation/RegKey.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/EmptyPaneView.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/AppViewFactory.h"

namespace {

// Projects open in the track view once the program has registered it; without it (the shell's
// own tests) in the placeholder frame.
CFrameWnd* NewProjectFrame()
{
    // Each look-up may come back null and the next one is then skipped, so a missing registry,
    // view or frame class all end in a new CChildFrame.
    CViewFactoryRegistry* pRegistry = GetViewFactoryRegistry();
    CBaseAppViewFactory* pTrackView = pRegistry ? pRegistry->Lookup(kTrackViewCommandId) : nullptr;
    const FrameClassFn pfnFrame = pTrackView ? pTrackView->GetFrameClass(nullptr) : nullptr;
    return pfnFrame ? pfnFrame() : new CChildFrame;
}

// The mode in force now; during a suspension it is FALSE and the value to go back to is in
// g_bSavedMode, which means something only while g_bSuspended is TRUE.
BOOL g_bSingleDocMode = FALSE;
BOOL g_bSuspended = FALSE;
BOOL g_bSavedMode = FALSE;

} // namespace

CZentrickDocTemplate::CZentrickDocTemplate()
    : CBaseDocTemplate(IDR_PROJECT, [] { return new CZentrickDoc; }, &NewProjectFrame,
                        [] { return new CTitlePaneView; })
{
    const CRegKey key("", FALSE, kHiveCurrentUser);
    // The flag's current value is the default, so a missing registry value leaves the mode off; a
    // stored number other than 0 turns it on.
    g_bSingleDocMode = key.GetInt("SingleDocMode", g_bSingleDocMode) != 0;
}

CDocument* CZentrickDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    if (g_bSingleDocMode) {
        // Checked before any project is asked to save, so a refusal during playback leaves the
        // open projects as they were.
        if (IsAppPlaying())
            return nullptr;
        // Projects are asked and closed one at a time. With two open, declining at the second
        // refuses the new file, but the first has been closed by then.
        for (CZentrickDoc* pDoc : GetOpenProjects()) {
            if (!pDoc->SaveModified())
                return nullptr;
            pDoc->OnCloseDocument();
        }
    }
    return CBaseDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
}

CZentrickDocTemplate* GetZentrickDocTemplate()
{
    // Made on the first call and never deleted, so the returned pointer stays valid until the
    // program ends.
    static CZentrickDocTemplate* s_pTemplate = new CZentrickDocTemplate;
    return s_pTemplate;
}

void SetSingleDocMode(BOOL bSingle)
{
    g_bSingleDocMode = bSingle;
    CRegKey key("", TRUE, kHiveCurrentUser);
    key.SetInt("SingleDocMode", bSingle ? 1 : 0);
}

BOOL GetSingleDocMode()
{
    return g_bSingleDocMode;
}

void SuspendSingleDocMode(BOOL bSuspend)
{
    // The g_bSuspended test makes repeated calls harmless. With the mode on, a first TRUE saves
    // TRUE and turns it off; a second TRUE is ignored, as it would save FALSE over it. Calls are
    // not counted: one FALSE ends the suspension however many TRUE calls came before.
    if (bSuspend && !g_bSuspended) {
        g_bSavedMode = g_bSingleDocMode;
        g_bSingleDocMode = FALSE;
        g_bSuspended = TRUE;
    } else if (!bSuspend && g_bSuspended) {
        g_bSingleDocMode = g_bSavedMode;
        g_bSuspended = FALSE;
    }
}
