#pragma once
// Clips dragged out of the clips pane and dropped on it. The pane's data source offers the
// selection for rendering only when a target reads it: the pane's own process-local id (so
// that a pane of this process finds the pane the drag came from), the selection as a work file
// and as a standard MIDI file, each followed by its from and thru, and for other programs the
// same MIDI file without those 16 bytes under "audio/midi". The pane's drop target draws the
// dragged block's outline by inversion while the drag is over it, moves or copies the selection
// of its own pane with one drag-and-drop step, pastes what other panes and programs drop
// through the song clipboard, and imports files dropped from the desktop: audio files into
// consecutive tracks, one song or MIDI file pasted.
// Thread: user-interface thread. The pane owns its drop target; a data source lives for one
// drag and borrows the pane.
#include "platform/ui/OleData.h"
#include "platform/ui/OleDropTarget.h"
#include "trackview/ClipsDrag.h"

class CClipsView;

// Registers the drops' messages: more than one song file or songs with audio files dropped
// together, and dragged data refused. Harmless when repeated.
void RegisterClipsDropResources();
constexpr UINT IDS_CLIPS_ONE_FILE_AT_A_TIME = 16597;
constexpr UINT IDS_CLIPS_DROP_DATA_REFUSED = 16598;
// The hint a file drop sends before each audio file, its value whether playback was stopped.
constexpr int kHintAudioFileDrop = 31;

// The pane's private format: "Zentrick 7.0 ClipsView ProcessID=%x", registered once.
UINT GetClipsViewFormat();

class CClipsViewDataSource : public COleDataSource
{
public:
    explicit CClipsViewDataSource(CClipsView& pane);

protected:
    BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) override;

private:
    // The selection copied to the song clipboard as the drag-and-drop options ask.
    bool CopySelection();

    CClipsView& m_pane;
    DWORD m_nPaneId = 0;
};

class CClipsDropTarget : public COleDropTarget
{
public:
    explicit CClipsDropTarget(CClipsView& pane);

    // The drag start's geometry, from the selection and the press point.
    void BeginDrag(CPoint point, bool bShift);
    CClipsDrag& GetDrag() { return m_drag; }

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    // Scrolls the pane a line while the pointer is within "DragScrollInset" of an edge; with
    // Shift, which keeps the dragged clips' time, not sideways.
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

private:
    // The source pane's geometry, copied when it is another pane; the pane the data came
    // from, or null when it came from no clips pane of this process.
    CClipsView* ReadDragGeometry(COleDataObject* pDataObject);
    void DrawFeedback();
    // Whether the block keeps its time at the pointer: Shift held over clips from a pane.
    bool KeepsTime(DWORD dwKeyState) const;
    // A drop of clips of this pane's project (from this pane, or another pane of the project)
    // moves or copies them in one step.
    DROPEFFECT DropOnOwnPane(bool bCopy);
    DROPEFFECT DropSong(COleDataObject* pDataObject, DROPEFFECT dropDefault);
    DROPEFFECT DropFiles(COleDataObject* pDataObject, CPoint point);
    // The track number a row stands for: past the last row, new tracks after the song's last.
    int TrackNumberOfRow(int nRow) const;

    CClipsView& m_pane;
    CClipsDrag m_drag;
    CClipsView* m_pSource = nullptr;   // during a drag over the pane; checked by id
    bool m_bFiles = false;             // files from the desktop are over the pane
    DWORD m_dwKeyState = 0;            // at the last move, for the drop
};
