#pragma once
// Putting a video file on the project's video track, in place of the clip that is there, with
// its sound as one or two new audio tracks, and taking the clip off again. Adding and removing
// a clip are undoable actions; an import is one undo step holding the removal of the previous
// clip, the add and the audio-track inserts. The video view lets the renderer go around every
// change of the track and takes it back while clips remain.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "platform/base/CString.h"
#include "platform/ui/FileDialog.h"

class CBaseDocument;
class CUndoComposite;

class CVideoCmdVideoTrackModify final : public CUndoAction
{
public:
    enum EOperation { kAddClip = 0, kRemoveClip = 1 };

    CVideoCmdVideoTrackModify(CBaseDocument* pDoc, int nClip, int nOperation, const char* pszPath);

    CString GetName() override;
    BOOL Undo() override;
    BOOL Redo() override;

    // Adds the file's clip (kAddClip) or removes the active clip (kRemoveClip), the engine
    // paused around it, and tells the views. The first failure is returned; an added clip
    // whose file the player cannot open is taken off again, so a failure changes nothing.
    HRESULT Apply(int nOperation);
    // Applied once by its maker: from now on Undo and Redo move it.
    void SetDone() { m_nState = kDone; }

private:
    int m_nClip;
    int m_nOperation;
    int m_nUndoOperation;
    CBaseDocument* m_pDoc;
    CString m_strPath;
};

// Removes clip nClip of the document's video track as an undoable action, into pComposite
// when given, else onto the undo list. 0, nothing changed, without a clip there or when it
// could not be removed or stored.
BOOL RemoveVideoClip(CBaseDocument* pDoc, CUndoComposite* pComposite, int nClip);

// Asks for a video file and puts it on the video track at song tick nTick with its sound. 1
// when the clip went in (also when its sound could not be used); 0 when cancelled, when the
// file would not open as video (the user was told), or after a lack of memory, which leaves
// the project as it was (the user was told).
BOOL ImportVideo(CBaseDocument* pDoc, int nTick);

// A video file dialog opens in the "VideoFileFolder" user path's current folder, titled with
// the menu text of its command; strFolder and strTitle hold the texts m_ofn points to and
// must live as long as the dialog.
void StartInVideoFolder(OPENFILENAME& ofn, UINT nCommandId, UINT nTemplateId, CString& strFolder, CString& strTitle);

// The import dialog's choices, kept for the program run.
struct CVideoImportOptions
{
    DWORD nFilterIndex = 0;
    BOOL bImportAudio = TRUE;
    BOOL bSplitStereo = FALSE;
    BOOL bShowInfo = FALSE;
};
CVideoImportOptions& GetVideoImportOptions();

// The open-file dialog of the import with its panel: import the sound, split it into two
// tracks, and the format and length of the sound of the file chosen.
class CVideoFileOpenDlg : public CFileDialog
{
public:
    explicit CVideoFileOpenDlg(CWnd* pParentWnd = nullptr);

protected:
    void OnInitDone() override;
    void OnFileNameChange() override;
    BOOL OnFileNameOK() override;

private:
    // Shows the sound of the file in the name field, once per file.
    void ShowInformation();

    CString m_strFolder;
    CString m_strTitle;
    CString m_strProbed;
    CString m_strUnknown;
    CString m_strFormatTemplate;
    CString m_strLengthTemplate;
};

// While it lives, the import's use of the file's sound fails as a lack of memory would, so
// that tests reach that path.
class CVideoImportFaultForTest
{
public:
    CVideoImportFaultForTest();
    ~CVideoImportFaultForTest();
    CVideoImportFaultForTest(const CVideoImportFaultForTest&) = delete;
    CVideoImportFaultForTest& operator=(const CVideoImportFaultForTest&) = delete;
};
