/*
 * Puts a video clip on the project's single video track and its sound on new audio tracks, as one
 * undo step. ImportVideo notes the modified flag, asks for a file and hands it to CVideoImport,
 * which gathers the removal, the add and the track inserts in one composite. That composite goes
 * onto the undo list after the last step, so a failure before then rolls it back and restores the
 * flag. Each clip change runs through CVideoCmdVideoTrackModify::Apply, for the first do as well
 * as for undo and redo. The dialog and the import share their choices through
 * GetVideoImportOptions.
 */
#include "views/ui/VideoImport.h"

#include <filesystem>
#include <memory>
#include <new>

#include "audio/AudioFileImport.h"
#include "commands/TrackInsertion.h"
#include "commands/TrackProperties.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/WaitCursor.h"
#include "shell/FileDialogFilters.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "views/ui/VideoPropPages.h"
#include "views/ui/VideoView.h"
#include "views/ui/resources.h"

namespace {

// Pan runs from 0 to 127: the halves of a split sound go to the two ends, a single track to 64.
constexpr int kImportVolume = 101;
constexpr int kPanLeft = 0;
constexpr int kPanCentre = 64;
constexpr int kPanRight = 127;

// Set by CVideoImportFaultForTest and read in ImportSound after the engine call, so the forced
// failure also has to free events that were really made.
bool g_bAudioFaultForTest = false;

// Null when the document, its sequence or its audio document is missing. ImportVideo tests this
// before it builds a CVideoImport, whose steps then use the track untested.
CVideoTrack* VideoTrackOf(CBaseDocument* pDoc)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    return pAudDoc ? pAudDoc->GetVideoTrack() : nullptr;
}

// Lets unique_ptr release an engine event through CAudEvent::Destroy instead of delete.
struct CEventDestroyer
{
    void operator()(CAudEvent* pEvent) const { CAudEvent::Destroy(pEvent); }
};
using OwnedEvent = std::unique_ptr<CAudEvent, CEventDestroyer>;

// The message of a failure, with the engine's reason when an engine call failed.
CString WithEngineText(UINT nID, HRESULT hr)
{
    // With hr at S_OK the text stays the plain message; the steps that fail without an engine
    // result pass S_OK for that reason.
    CString strText = LoadResString(nullptr, nID);
    if (FAILED(hr))
        strText += CString("\n") + AudGetDXErrorText(hr, 80);
    return strText;
}

// One import: the steps share the composite, the action not yet stored and the last engine
// result, so every failure can undo what the steps before it did.
class CVideoImport
{
public:
    // bWasModified has to be the flag from before the import, since a failure writes it back.
    CVideoImport(CBaseDocument* pDoc, int nTick, BOOL bWasModified)
        : m_pDoc(pDoc), m_nTick(nTick), m_bWasModified(bWasModified)
    {
    }
    // Frees the composite after a cancel or a failure. Run clears the pointer once the undo list
    // has it, so a finished import deletes nothing here.
    ~CVideoImport() { delete m_pComposite; }

    BOOL Run(const CString& strPath);

private:
    // The clip's sound as new tracks. FALSE after a lack of memory; TRUE also when the
    // sound is left out (cancelled, or nothing usable in it).
    BOOL ImportSound();
    // Puts the project back as it was and says why; the import reports 0.
    BOOL FailForMemory(HRESULT hr);
    // The track changes that were rolled back marked the project; it is as it was before.
    void RestoreModifiedFlag() { m_pDoc->SetModifiedFlag(m_bWasModified); }

    CBaseDocument* m_pDoc;
    int m_nTick;
    BOOL m_bWasModified;
    CUndoComposite* m_pComposite = nullptr;
    HRESULT m_hrLast = S_OK;
};

// Order matters: the old clip comes off first, then the new one goes on, then its sound is read
// from the clip now active. Cancelling at the question returns before anything on the track has
// changed.
BOOL CVideoImport::Run(const CString& strPath)
{
    CVideoTrack* pTrack = VideoTrackOf(m_pDoc);
    CWaitCursor wait;
    m_pComposite = new (std::nothrow) CUndoComposite(IDS_VIDEO_INSERT);
    if (!m_pComposite)
        return FailForMemory(S_OK);
    if (pTrack->GetClipCount(TRUE) > 0) {
        if (AfxMessageBox(LoadResString(nullptr, IDS_VIDEO_REPLACE), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return FALSE;
        if (!RemoveVideoClip(m_pDoc, m_pComposite, pTrack->GetActiveClip()) && pTrack->GetClipCount(TRUE) > 0)
            return FailForMemory(S_OK);
    }
    // Remembers the chosen file's folder, where StartInVideoFolder opens the next video dialog.
    // This happens before the add, so it holds even if the file then fails to open.
    if (CZentrickApp* pApp = GetZentrickApp())
        pApp->m_pathVideo.SetCurrentFolder(std::filesystem::path(strPath.c_str()).parent_path().c_str());

    // The clip index is -1 because the clip does not exist yet; Apply adds by path.
    auto* pAdd = new (std::nothrow) CVideoCmdVideoTrackModify(m_pDoc, -1, CVideoCmdVideoTrackModify::kAddClip, strPath);
    if (!pAdd)
        return FailForMemory(S_OK);
    m_hrLast = pAdd->Apply(CVideoCmdVideoTrackModify::kAddClip);
    // Marked done before it is stored, so that a rollback or an undo of the composite finds an
    // action that has been applied.
    if (SUCCEEDED(m_hrLast))
        pAdd->SetDone();
    // Two failures meet here: the engine refused the file, or the composite could not store the
    // action. In the second case the clip is on the track but unknown to the composite, so it is
    // taken off by hand. That must come before Rollback, which puts the previous clip back.
    if (FAILED(m_hrLast) || !m_pComposite->Add(pAdd)) {
        if (SUCCEEDED(m_hrLast))
            pAdd->Apply(CVideoCmdVideoTrackModify::kRemoveClip);
        delete pAdd;
        m_pComposite->Rollback();
        RestoreModifiedFlag();
        WarningBox(WithEngineText(IDS_VIDEO_IMPORT_FAILED, m_hrLast));
        return FALSE;
    }
    // On FALSE, ImportSound has already rolled back and told the user, so nothing more is reported
    // here.
    if (GetVideoImportOptions().bImportAudio && !ImportSound())
        return FALSE;
    // From here the undo list holds the composite; the pointer is cleared so the destructor does
    // not delete it.
    m_pDoc->GetUndoList().Add(m_pComposite);
    m_pComposite = nullptr;
    m_pDoc->SetModifiedFlag(TRUE);
    return TRUE;
}

// Reads the active clip's sound into one or two events and inserts a track for each. Sound in a
// format other than FORMAT_WaveFormatEx is left out, and the video stays.
BOOL CVideoImport::ImportSound()
{
    CVideoTrack* pTrack = VideoTrackOf(m_pDoc);
    const int nActive = pTrack->GetActiveClip();
    if (nActive < 0)
        return FailForMemory(S_OK);
    const CVideoClip* pClip = pTrack->GetClip(nActive);
    GUID formatType = GUID_NULL;
    WAVEFORMATEX wave;
    if (!pClip->GetAudioFormat(formatType, wave) || formatType != FORMAT_WaveFormatEx)
        return TRUE;
    CSeq* pSeq = m_pDoc->GetSeq();
    const bool bSplit = GetVideoImportOptions().bSplitStereo != 0;
    CAudEvent* pRawLeft = nullptr;
    CAudEvent* pRawRight = nullptr;
    // A null second address asks for one event; with the split option on, left and right come back
    // separately.
    m_hrLast = pSeq->GetAudDocument()->GetVideoPlayer()->ImportAudio(pClip, &pRawLeft, bSplit ? &pRawRight : nullptr);
    // Owned before the result is looked at, so each return below frees whatever the engine made,
    // also after a failure.
    OwnedEvent pLeft(pRawLeft);
    OwnedEvent pRight(pRawRight);
    if (g_bAudioFaultForTest)
        m_hrLast = E_OUTOFMEMORY;
    // E_ABORT is itself a failure code, so it must be tested before FAILED; otherwise a cancelled
    // sound import would roll back the video as well.
    if (m_hrLast == E_ABORT)
        return TRUE;
    if (FAILED(m_hrLast))
        return FailForMemory(m_hrLast);
    // Empty halves are dropped. If the left has length 0 and the right lasts 3 seconds, the right
    // moves into pLeft and pRight becomes null, so the sound goes in as one centred track without
    // "(L)" or "(R)". With both empty pLeft ends up null and no track is made.
    if (pRight && pRight->GetDuration() <= 0)
        pRight.reset();
    if (pLeft && pLeft->GetDuration() <= 0)
        pLeft = std::move(pRight);
    if (!pLeft)
        return TRUE;

    const std::string strName = AudioFileBaseName(static_cast<const char*>(pClip->GetClipFileName()));
    // The current item may be negative, when nothing is selected; the tracks then go in at 0.
    const int nTrack = std::max(0, m_pDoc->GetCurrentItem());
    const CXTime time(pSeq->GetTimeBase(), m_nTick);
    // The inserts are recorded in the composite, so undoing the import also removes the tracks.
    // The events are lent through get() and are still destroyed when this method returns.
    if (!InsertAudioTrackWithClip(m_pDoc, m_pComposite, nTrack, (pRight ? strName + "(L)" : strName).c_str(), -1,
                                  kImportVolume, pRight ? kPanLeft : kPanCentre, pLeft.get(), time))
        return FailForMemory(S_OK);
    // If this second insert fails, FailForMemory takes back the left track too, along with the
    // clip.
    if (pRight && !InsertAudioTrackWithClip(m_pDoc, m_pComposite, nTrack + 1, (strName + "(R)").c_str(), -1,
                                            kImportVolume, kPanRight, pRight.get(), time))
        return FailForMemory(S_OK);
    // The hint is the index just after the inserted tracks: with nTrack 3 it is 5 for a split
    // sound and 4 for a single one.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents,
                        CBaseDocument::NumberHint(nTrack + (pRight ? 2 : 1)));
    SwitchStoppedSongToAudioClock(m_pDoc);
    return TRUE;
}

// The flag is restored after the rollback, because undoing the steps can mark the project again.
// The composite itself stays allocated until the destructor runs. Returns FALSE so callers can
// return its result directly.
BOOL CVideoImport::FailForMemory(HRESULT hr)
{
    if (m_pComposite)
        m_pComposite->Rollback();
    RestoreModifiedFlag();
    WarningBox(WithEngineText(IDS_VIEWS_OUT_OF_MEMORY, hr));
    return FALSE;
}

// The clip's sound as the panel's two lines show it; FALSE when the clip has none.
BOOL DescribeSound(const CVideoClip& clip, const CString& strFormatTemplate, const CString& strLengthTemplate,
                   CString& strType, CString& strFormat, CString& strLength)
{
    // The length is counted in samples, not video frames: 2.5 seconds at 48000 Hz gives 120000.
    // Multiplying before dividing keeps the part of a second, and the product is 64-bit because
    // nDuration is.
    WAVEFORMATEX wave;
    if (!DescribeClipAudio(clip, strFormatTemplate, strType, strFormat, &wave))
        return FALSE;
    const LONGLONG nDuration = clip.GetDuration(TRUE);
    strLength = FormatVideoLength(strLengthTemplate, static_cast<long>(wave.nSamplesPerSec * nDuration / kRefTimePerSecond),
                                  nDuration);
    return TRUE;
}

} // namespace

// Only records what to do and its opposite; the track is untouched until the maker calls Apply and
// then SetDone.
CVideoCmdVideoTrackModify::CVideoCmdVideoTrackModify(CBaseDocument* pDoc, int nClip, int nOperation,
                                                     const char* pszPath)
    : m_nClip(nClip), m_nOperation(nOperation), m_nUndoOperation(nOperation == kAddClip ? kRemoveClip : kAddClip),
      m_pDoc(pDoc), m_strPath(pszPath)
{
}

CString CVideoCmdVideoTrackModify::GetName()
{
    return LoadResString(nullptr, m_nOperation == kAddClip ? IDS_VIDEO_INSERT : IDS_VIDEO_REMOVE);
}

// The state changes only after Apply succeeds, so a failed undo still counts as done. Redo mirrors
// this.
BOOL CVideoCmdVideoTrackModify::Undo()
{
    if (FAILED(Apply(m_nUndoOperation)))
        return FALSE;
    m_nState = kUndone;
    return TRUE;
}

BOOL CVideoCmdVideoTrackModify::Redo()
{
    if (FAILED(Apply(m_nOperation)))
        return FALSE;
    m_nState = kDone;
    return TRUE;
}

// The shared path of do, undo and redo: pause the engine, detach the video window, change the
// track, let the player take up the change, tell the views, then attach the window again. Without
// an open video view the window steps are skipped.
HRESULT CVideoCmdVideoTrackModify::Apply(int nOperation)
{
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    CVideoTrack* pTrack = pAudDoc ? pAudDoc->GetVideoTrack() : nullptr;
    if (!pTrack)
        return E_FAIL;
    CPauseEngine guard(pSeq);
    CVideoPlayer* pPlayer = pAudDoc->GetVideoPlayer();
    CVideoView* pView = FindVideoView(m_pDoc);
    HRESULT hr = pView ? pView->DetachVideoWindow() : S_OK;
    if (FAILED(hr))
        return hr;
    if (nOperation == kAddClip) {
        hr = pTrack->AddClip(m_strPath, nullptr, TRUE);
    } else {
        const int nActive = pTrack->GetActiveClip();
        // Removal goes by the track's active clip, not by the index given to the constructor.
        hr = nActive < 0 ? E_FAIL : pTrack->RemoveClip(nActive);
    }
    if (FAILED(hr))
        return hr;
    hr = pPlayer->OnModifyTrack();
    if (FAILED(hr) && nOperation == kAddClip) {
        // A file that does not play as video does not stay on the track.
        pTrack->RemoveClip(pTrack->GetClipCount(TRUE) - 1);
        // Brings the player back in line with the track after the clip is taken off. The result is
        // dropped so that hr still holds the reason the file was refused.
        pPlayer->OnModifyTrack();
    }
    if (FAILED(hr))
        return hr;
    m_pDoc->NotifyViews(nullptr, kVideoHintTrackChange, CBaseDocument::NumberHint(-1));
    if (!pView)
        return hr;
    // An empty track has no picture to show, so the window stays detached and no position is set.
    if (pTrack->GetClipCount(TRUE) == 0)
        return pView->DetachVideoWindow();
    hr = pView->AttachVideoWindow(pAudDoc);
    // Moves the picture to the song's current place, converted from ticks to media time, before
    // the redraw; otherwise the refresh would show a frame from elsewhere.
    if (SUCCEEDED(hr))
        hr = pPlayer->SetVideoPosition(pSeq->GetTempoMap()->TicksToRefTime(pSeq->GetNowTicks()), TIME_FORMAT_MEDIA_TIME);
    if (SUCCEEDED(hr))
        hr = pPlayer->RefreshWindow();
    return hr;
}

// Applies the removal first and stores it afterwards, so a refused removal never reaches the undo
// list.
BOOL RemoveVideoClip(CBaseDocument* pDoc, CUndoComposite* pComposite, int nClip)
{
    CVideoTrack* pTrack = VideoTrackOf(pDoc);
    if (!pTrack || nClip < 0 || nClip >= pTrack->GetClipCount(TRUE))
        return FALSE;
    // The path is taken while the clip still exists; undo adds the clip again from that file.
    auto* pAction = new (std::nothrow) CVideoCmdVideoTrackModify(
        pDoc, nClip, CVideoCmdVideoTrackModify::kRemoveClip, pTrack->GetClip(nClip)->GetClipFileName());
    if (!pAction)
        return FALSE;
    if (FAILED(pAction->Apply(CVideoCmdVideoTrackModify::kRemoveClip))) {
        delete pAction;
        return FALSE;
    }
    pAction->SetDone();
    // The action goes to exactly one owner. If that owner cannot store it, the clip is put back
    // and the action is deleted here.
    if (pComposite ? !pComposite->Add(pAction) : !pDoc->GetUndoList().Add(pAction)) {
        pAction->Undo();
        delete pAction;
        return FALSE;
    }
    return TRUE;
}

BOOL ImportVideo(CBaseDocument* pDoc, int nTick)
{
    auto* pFile = dynamic_cast<CDocument*>(pDoc);
    // Read before the hardware switch and the import can change it. A document that is not a
    // CDocument counts as modified, so a failed import leaves it marked.
    const BOOL bWasModified = pFile ? pFile->IsModified() : TRUE;
    if (!IsTransportPlaying())
        if (auto* pProject = dynamic_cast<CZentrickDoc*>(pDoc))
            SwitchHardwareState(pProject);
    if (!VideoTrackOf(pDoc))
        return FALSE;
    CVideoFileOpenDlg dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CVideoImport import(pDoc, nTick, bWasModified);
    return import.Run(dlg.GetPathName());
}

// The strings are filled before ofn takes pointers into them; changing either one later could
// leave ofn pointing at freed text. The template takes effect only if the caller's flags include
// OFN_ENABLETEMPLATE.
void StartInVideoFolder(OPENFILENAME& ofn, UINT nCommandId, UINT nTemplateId, CString& strFolder, CString& strTitle)
{
    if (CZentrickApp* pApp = GetZentrickApp())
        strFolder = pApp->m_pathVideo.GetCurrentFolder();
    if (!strFolder.IsEmpty())
        ofn.lpstrInitialDir = strFolder;
    strTitle = GetMenuCommandName(nCommandId);
    if (!strTitle.IsEmpty())
        ofn.lpstrTitle = strTitle;
    ofn.lpTemplateName = MAKEINTRESOURCE(nTemplateId);
}

// Made on first use and then shared: the dialog writes the choices, CVideoImport reads them after
// the dialog has closed.
CVideoImportOptions& GetVideoImportOptions()
{
    static CVideoImportOptions s_options;
    return s_options;
}

// The check boxes write straight into the shared options, so a changed box keeps its value even
// when the dialog is cancelled. The file filter is kept only on OK.
CVideoFileOpenDlg::CVideoFileOpenDlg(CWnd* pParentWnd)
    : CFileDialog(TRUE, LoadResString(nullptr, IDS_VIDEO_EXTENSION), nullptr,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_SHOWHELP |
                      OFN_HIDEREADONLY,
                  MakeFileDialogFilter(LoadResString(nullptr, IDS_VIDEO_OPEN_FILTER)), pParentWnd)
{
    StartInVideoFolder(m_ofn, ID_IMPORT_VIDEO, IDD_VIDEO_OPEN_PANEL, m_strFolder, m_strTitle);
    m_ofn.nFilterIndex = GetVideoImportOptions().nFilterIndex;
    AddCommand(IDC_VIDEO_IMPORT_AUDIO, [this] {
        GetVideoImportOptions().bImportAudio = IsDlgButtonChecked(IDC_VIDEO_IMPORT_AUDIO) == BST_CHECKED;
        // Splitting means nothing without sound, so its box follows this one; its own check mark
        // is left alone.
        GetDlgItem(IDC_VIDEO_SPLIT_STEREO)->EnableWindow(GetVideoImportOptions().bImportAudio);
    });
    AddCommand(IDC_VIDEO_SPLIT_STEREO, [this] {
        GetVideoImportOptions().bSplitStereo = IsDlgButtonChecked(IDC_VIDEO_SPLIT_STEREO) == BST_CHECKED;
    });
    AddCommand(IDC_VIDEO_SHOW_INFO, [this] {
        GetVideoImportOptions().bShowInfo = IsDlgButtonChecked(IDC_VIDEO_SHOW_INFO) == BST_CHECKED;
        if (GetVideoImportOptions().bShowInfo)
            ShowInformation();
    });
}

// The panel's texts double as templates: they are read into members first and then blanked, since
// blanking first would lose the format strings. The audio type's text stays visible as the
// "unknown" wording.
void CVideoFileOpenDlg::OnInitDone()
{
    GetDlgItemText(IDC_VIDEO_AUDIO_TYPE, m_strUnknown);
    GetDlgItemText(IDC_VIDEO_AUDIO_FORMAT, m_strFormatTemplate);
    GetDlgItemText(IDC_VIDEO_LENGTH, m_strLengthTemplate);
    SetDlgItemText(IDC_VIDEO_AUDIO_FORMAT, "");
    SetDlgItemText(IDC_VIDEO_LENGTH, "");
    const CVideoImportOptions& options = GetVideoImportOptions();
    GetDlgItem(IDC_VIDEO_SPLIT_STEREO)->EnableWindow(options.bImportAudio);
    CheckDlgButton(IDC_VIDEO_IMPORT_AUDIO, options.bImportAudio ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_VIDEO_SPLIT_STEREO, options.bSplitStereo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_VIDEO_SHOW_INFO, options.bShowInfo ? BST_CHECKED : BST_UNCHECKED);
}

void CVideoFileOpenDlg::OnFileNameChange()
{
    if (GetVideoImportOptions().bShowInfo)
        ShowInformation();
}

BOOL CVideoFileOpenDlg::OnFileNameOK()
{
    GetVideoImportOptions().nFilterIndex = m_ofn.nFilterIndex;
    return CFileDialog::OnFileNameOK();
}

// Skips a name that is empty, already shown or not an existing file, which is common while a name
// is being typed. The error_code form keeps the file test from throwing.
void CVideoFileOpenDlg::ShowInformation()
{
    const CString strPath = GetPathName();
    std::error_code error;
    if (strPath.IsEmpty() || strPath == m_strProbed || !std::filesystem::is_regular_file(strPath.c_str(), error))
        return;
    // Noted before the file is opened, so a file that fails is not opened again at each
    // notification.
    m_strProbed = strPath;
    CVideoClip clip(strPath, 0, 0, 0, false);
    // Starts as the unknown text because DescribeClipAudio sets the type only for PCM; other wave
    // formats keep this wording.
    CString strType = m_strUnknown;
    CString strFormat;
    CString strLength;
    if (FAILED(clip.OpenVideo()) ||
        !DescribeSound(clip, m_strFormatTemplate, m_strLengthTemplate, strType, strFormat, strLength)) {
        strType = m_strUnknown;
        strFormat.Empty();
        strLength.Empty();
    }
    SetDlgItemText(IDC_VIDEO_AUDIO_TYPE, strType);
    SetDlgItemText(IDC_VIDEO_AUDIO_FORMAT, strFormat);
    SetDlgItemText(IDC_VIDEO_LENGTH, strLength);
}

// A flag and not a count: when two of these objects overlap, the first one destroyed ends the
// fault.
CVideoImportFaultForTest::CVideoImportFaultForTest()
{
    g_bAudioFaultForTest = true;
}

CVideoImportFaultForTest::~CVideoImportFaultForTest()
{
    g_bAudioFaultForTest = false;
}
