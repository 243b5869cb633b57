#pragma once
// Where views keep their state: each kind's latest settings in the registry ("View Data", one
// binary value per kind named by its GUID in registry form), and each project's open windows
// in the window-instance record, kept in the song's named data block "WindowInstanceData" and
// written to window layout files in the same form. The record, little-endian:
//   signature {94779820-F9BB-11CF-B2A5-00AA0061EA5D};
//   current-item chunk {84637821-1AF7-11D0-9D8D-00AA00A351BE}, length 4, the current item;
//   per window: header {9B8A12E0-CA87-11D4-9CD4-0050DAC9CAC1}, 20, 0, frame kind (40 bytes);
//     view chunk: the kind's GUID, the data length, the view's data; the frame record;
//   end chunk {1464678F-F781-11CF-B2A5-00AA0061EA5D}, length 0.
// Reading is bounded by the data: a view reads only its own chunk, a length past the end or a
// short record ends the read with 0 (windows restored before stay), and a chunk of an unknown
// kind is skipped with its frame record, the later windows still restored.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CBaseAppView;
class CBaseDocument;
class CFile;
class CMDIChildWnd;
class CMDIFrameWnd;
class CWnd;
struct WINDOWPLACEMENT;
struct HWND__;

extern const GUID kWindowRecordSignature;
extern const GUID kCurrentItemChunk;
extern const GUID kWindowHeaderChunk;
extern const GUID kEndChunk;
// The name of the song's data block that holds the record.
constexpr const char* kWindowInstanceBagName = "WindowInstanceData";
// The registry key, below the program's versioned key, of the kinds' latest settings.
constexpr const char* kViewDataKey = "View Data";

// The view data of kinds that keep only where their frame stands: the frame's placement, 44
// bytes. Saving answers FALSE when the file cannot be written; loading takes exactly 44 bytes
// and applies them to the frame (FALSE for any other size or a short read).
BOOL SaveFramePlacement(CBaseAppView& view, CFile* pFile);
BOOL LoadFramePlacement(CBaseAppView& view, CFile* pFile, DWORD cbData);

// Whether opening a project restores its windows (the kinds asked in mode 0) or only the kinds
// that accept every mode (mode 1). On by default.
void SetRestoreWindowsFromProjects(BOOL bRestore);

// OnBeforeSave on every view, then WriteWindowInstanceData.
BOOL SaveWindowState(CBaseDocument* pDoc);
// Replaces the song's "WindowInstanceData" block with a new record; when the record cannot be
// written the song keeps no block. Returns whether it was written.
BOOL WriteWindowInstanceData(CBaseDocument* pDoc);
// Closes the document's windows and restores those of its stored record; the result of the
// read (TRUE also when the song holds no record). The restored MDI children wait for
// BringRestoredToFront.
BOOL RestoreWindowState(CBaseDocument* pDoc);
// Asks the frames of the document's views that may close for a layout to close, last view
// first.
void CloseDocumentViews(CBaseDocument* pDoc);
// TRUE while CloseDocumentViews runs.
BOOL IsClosingDocumentViews();
// A new file holding the record; removed again when the record could not be written.
BOOL SaveLayoutFile(CBaseDocument* pDoc, const char* pszPath);
// Restores the windows of a layout file (the current item is left alone); FALSE when the file
// does not open or its record is damaged.
BOOL LoadLayoutFile(CBaseDocument* pDoc, const char* pszPath);
// While LoadLayoutFile reads, the path of its file (views whose data may run scripts ask by
// it); empty otherwise.
const CString& GetLayoutFileBeingLoaded();

BOOL WriteWindowRecords(CBaseDocument* pDoc, CFile* pFile);
BOOL WriteWindowRecord(CBaseDocument* pDoc, CFile* pFile, CBaseAppView* pView);
BOOL ReadWindowRecords(CBaseDocument* pDoc, CFile* pFile, BOOL bFromLayout);

// Suspends the painting of the main window and its children (WM_SETREDRAW) for the life of
// the object, so that windows restored meanwhile paint once, with what the restore left,
// when it ends. Nothing without a main window.
class CMainWindowRedrawOff
{
public:
    CMainWindowRedrawOff();
    ~CMainWindowRedrawOff();
    CMainWindowRedrawOff(const CMainWindowRedrawOff&) = delete;
    CMainWindowRedrawOff& operator=(const CMainWindowRedrawOff&) = delete;

private:
    HWND__* m_hMain = nullptr;
};

// Applies the placement to pWnd, its normal rectangle moved to the MDI client's origin (size
// kept) when it lies wholly outside the client area.
void SetWindowPlacementInClient(CWnd* pWnd, const WINDOWPLACEMENT& placement);

// The MDI children restored for a document, brought to the top in restore order (the last
// activated) once its first frame is updated; the list is then emptied.
void AddRestoredChild(CBaseDocument* pDoc, CMDIChildWnd* pChild);
void BringRestoredToFront(CBaseDocument* pDoc, CMDIFrameWnd* pMain);
// FALSE while the document's windows are being restored: activations then are not the user's.
BOOL IsWindowActivationOn(CBaseDocument* pDoc);
