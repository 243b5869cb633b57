#pragma once
// The loop construction view: one audio clip of the project as a waveform under a ruler.
// A looping clip (a Tessik-Clip) shows its slice markers, which the user adds, moves, erases,
// disables and enables in the ruler; any other audio clip shows its start and end lines,
// which the user drags to trim it. Every change goes through an undoable loop-remix command,
// so the view never writes the clip itself. The clip shown changes only when the view is
// opened by its command or a clip or track edit arrives: selecting another clip elsewhere
// leaves it.
// Thread: user-interface thread. The view belongs to its window and owns its child windows;
// the document and the clip belong to the project.
#include <memory>
#include <vector>

#include "foundation/ui/ShadeOverlay.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "shell/ui/resources.h"   // ID_VIEW_LOOP_CONSTRUCTION
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"
#include "views/LoopZoomScroll.h"

class CAudEvent;
class CBaseDocument;
class CChkBit;
class CEvent;
class CScrollBar;
class CSeq;
class CStream;
class CStreamLoopRemix;
class CZoomFader;
struct CLoopConstrViewData;

// The ruler's time formats.
constexpr int kLoopRulerBeats = 0;
constexpr int kLoopRulerSamples = 2;
// The tools.
constexpr int kLoopToolSelect = 0;
constexpr int kLoopToolErase = 1;

// The view's own commands; the kind opens by ID_VIEW_LOOP_CONSTRUCTION of the View menu.
constexpr UINT ID_LOOP_SELECT_TOOL = 32810;
constexpr UINT ID_LOOP_ERASE_TOOL = 33483;
constexpr UINT ID_LOOP_DEFAULT_MARKERS = 33484;
constexpr UINT ID_LOOP_PREVIEW = 33485;
constexpr UINT ID_LOOP_STOP_PREVIEW = 33482;
constexpr UINT ID_LOOP_ENABLE_LOOPING = 33585;
constexpr UINT ID_LOOP_ENABLE_STRETCHING = 33586;
constexpr UINT ID_LOOP_FOLLOW_PITCH = 33587;

class CLoopConstrView : public CView, public CAppView
{
public:
    CLoopConstrView();
    ~CLoopConstrView() override;

    // CAppView
    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override { return ID_VIEW_LOOP_CONSTRUCTION; }
    void GetCaption(CString& strCaption) override;
    // The 92-byte record, then the clip's track and place there when there is a clip; FALSE
    // when the file cannot be written.
    BOOL SaveViewData(CFile* pFile) override;
    // The record of the kind id's length (76, 88 or 92 bytes), and the clip's place after a
    // current record, which the view shows when it has no clip yet; FALSE, the view unchanged, for
    // another id or a shorter read.
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;
    // The open command brought the view up: it shows the selected clip.
    void ShowSelectedTracks() override { RefreshFromSelection(); }

    // The first selected stream with audio becomes the clip (the ruler format following its
    // stretch flag when it is a new one); none leaves the view without clip.
    void PickClipFromSelection();
    // After commands that swap streams: the audio stream of the clip's id, on the highest
    // numbered track that has one.
    void RefindClip();
    // Rebinds the loop remix, recomputes the extent, repaints.
    void Refresh();
    void RefreshFromSelection();
    // Shows pStream (an audio clip of the document's song) whatever the selection holds.
    void ShowClip(CStream* pStream);

    CStream* GetClip() const { return m_pClip; }
    CLoopZoomScroll& GetZoomScroll() { return m_zoom; }
    int GetRulerFormat() const { return m_nRulerFormat; }
    int GetTool() const { return m_nTool; }
    int GetSampleRate() const { return m_nSampleRate; }
    // Uticks per sample of the clip: the remix's for a looping clip, else measured over its
    // events; 2000 without clip.
    double GetUTicksPerSample() const;
    // The clip's length in samples: the loop's source, or from the clip's start to the end of
    // its events; 0 without clip.
    LONGLONG GetClipSampleCount() const;
    bool IsTrimming() const { return m_bDragStart || m_bDragEnd; }
    // The last paint met a waveform picture the engine was still making; the pane paints
    // again once it is ready.
    bool IsWaitingForPicture() const { return m_hPendingPicture != nullptr; }
    bool IsPreviewOn() const { return m_bPreviewOn; }
    bool IsPreviewRunning() const { return m_bPreviewRunning; }
    DWORD GetPreviewBus() const { return m_dwPreviewBus; }
    int GetSnapResolution() const { return m_nSnapResolution; }
    bool IsSnapEnabled() const { return m_bSnapEnabled; }
    bool IsSnapToZeroCrossings() const { return m_bSnapZeroCrossings; }

    // The loop property operations, each an undoable command on a looping clip; 1 when
    // applied, 0 when refused (a refused entry's message has been shown).
    BOOL ApplyBeats(long nBeats);
    BOOL ApplyOriginalTempo(double dTempo);
    void ApplyKeyNote(int nIndex);
    BOOL ApplyPitch(int nCoarse, double dFine);
    void ApplySlicing(int nBasicSlices, int nSensitivity);
    // The markers a division or sensitivity would give, shown without changing the clip.
    void PreviewBasicSlices(int nIndex);
    void PreviewTransients(int nSensitivity);
    // The toggles of the property tool bar.
    void OnEnableLooping();
    void OnEnableStretching();
    void OnFollowPitch();

    // Preview through the audio engine's preview channel of a bus: setting the bus opens the
    // channel afresh (nothing without the song's filter graph).
    void SetPreviewBus(DWORD dwBus);
    // Hands the channel copies of the clip's audio (a plain clip's cut to its window) and
    // starts it; FALSE without the filter graph or an open channel.
    BOOL StartPreview();
    // The running flag before. The temporary file of a many-region copy goes with the stop.
    BOOL StopPreview();
    int GetPreviewChannel() const { return m_nPreviewChannel; }
    const CString& GetPreviewFile() const { return m_strPreviewFile; }

    // The child windows' parts, called by them.
    void PaintPane(CDC& dc, const CRect& rc);
    void PaintRuler(CDC& dc, const CRect& rc);
    void OnPaneMouse(UINT message, UINT nFlags, CPoint point);
    void OnRulerMouse(UINT message, UINT nFlags, CPoint point);
    BOOL OnPaneSetCursor();
    CWnd* GetPane() const;
    CWnd* GetRuler() const;
    CScrollBar* GetScrollBar() const { return m_pScrollBar.get(); }
    CScrollBar* GetSizeGrip() const { return m_pSizeGrip.get(); }
    CZoomFader* GetZoomFader() const { return m_pFader.get(); }
    // The height of the ruler's marker strip and of the whole ruler.
    static int GetMarkerStripHeight();
    static int GetRulerHeight();
    // One row unit of the layout: the horizontal scroll bar's height and a twelfth.
    static int GetRowUnit();

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    class CPaneWnd;
    class CRulerWnd;
    struct CEventPart;

    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;
    // The audio stream of the clip id on the highest numbered track that has one; null when none.
    CStream* FindAudioStreamOfClip(REFGUID clipId) const;
    // The clip's loop remix while it loops; commands may replace it, so it is never kept.
    CStreamLoopRemix* GetRemix() const;
    // Readies the remix's markers for the view: their spacing, and the user and generated lists.
    void BindLoopRemix();
    // The ruler's format, which the next view takes as its first.
    void SetRulerFormat(int nFormat);
    // The audio stream at nIndex of track nTrack, as the view data stores the clip; null when
    // there is none.
    CStream* FindStoredClip(int nTrack, int nIndex) const;
    void RecalcExtent();
    void UpdateScrollBar();
    void RepaintAll();
    // The peak buffer: one 8-byte entry per pixel column of the screen, made once.
    void EnsurePeakBuffer();
    void Zoom(bool bIn);
    void ApplyViewData(const CLoopConstrViewData& data);
    bool IsLoopClip() const;
    LONGLONG GetLoopEnd() const;
    // The visible parts of the clip's audio events, laid end to end on the sample axis.
    std::vector<CEventPart> VisibleParts(int nWidth) const;
    void DrawPart(CDC& dc, const CEventPart& part, int nHeight);
    void DrawPeaks(CDC& dc, const CEventPart& part, const CRect& rc);
    void DrawSamples(CDC& dc, const CEventPart& part, const CRect& rc);
    void DrawTrimWindow(CDC& dc, const CRect& rc);
    void DrawPaneMarkers(CDC& dc, const CRect& rc);
    void DrawBeatRuler(CDC& dc, const CRect& rc);
    void DrawSampleRuler(CDC& dc, const CRect& rc);
    void DrawRulerMarkers(CDC& dc, const CRect& rc);
    void DrawMarkerTriangle(CDC& dc, int x, COLORREF crFill, bool bOutlineOnly);
    // The pixel of a time in uticks from the clip's audio start.
    int TimeToPixel(LONGLONG nTime) const;
    // The clip's window (its offset and offset plus length) in uticks from its audio start.
    LONGLONG GetClipWindowStart() const;
    LONGLONG GetClipWindowEnd() const;
    void OnTrimMouse(UINT message, CPoint point);
    void OnMarkerMouse(UINT message, CPoint point);
    // The slice marker at a point of the ruler (the first in list order); -1 when none.
    int HitSliceMarker(CPoint point) const;
    void OnRulerDoubleClick(CPoint point);
    void EndMarkerGesture();
    void MoveDragLine(int x);
    // Stops a running preview for an edit; starts it again when the edit is over.
    class CPreviewPause
    {
    public:
        explicit CPreviewPause(CLoopConstrView& view) : m_view(view), m_bWasRunning(view.StopPreview() != FALSE) {}
        ~CPreviewPause()
        {
            if (m_bWasRunning)
                m_view.StartPreview();
        }
        CPreviewPause(const CPreviewPause&) = delete;
        CPreviewPause& operator=(const CPreviewPause&) = delete;

    private:
        CLoopConstrView& m_view;
        bool m_bWasRunning;
    };
    static bool IsAudioEvent(const CEvent* pEvent);
    void ShowMessage(const CString& strText);
    // The markers the loop remix would have with nSetting (one of its fields) at nValue.
    void PreviewMarkers(int& nSetting, int nValue);
    void PreparePreviewEvents();
    void ReleasePreviewChannel();
    void DeletePreviewFile();
    void ToolbarChanged();

    std::unique_ptr<CPaneWnd> m_pPane;
    std::unique_ptr<CRulerWnd> m_pRuler;
    std::unique_ptr<CScrollBar> m_pScrollBar;
    std::unique_ptr<CScrollBar> m_pSizeGrip;
    std::unique_ptr<CChkBit> m_pZoomOut;
    std::unique_ptr<CChkBit> m_pZoomIn;
    std::unique_ptr<CZoomFader> m_pFader;

    CStream* m_pClip = nullptr;                 // the project's
    int m_nTool = kLoopToolSelect;
    int m_nRulerFormat = kLoopRulerBeats;
    int m_nSampleRate = 44100;
    CLoopZoomScroll m_zoom;
    int m_nSnapResolution = 3840;
    bool m_bSnapEnabled = false;
    bool m_bSnapZeroCrossings = true;
    DWORD m_dwKept = 0;                         // written back into the view data unchanged
    bool m_bDrawPlayingAudio = true;
    bool m_bRepickOnTrackEvents = false;

    bool m_bDragStart = false;
    bool m_bDragEnd = false;
    LONGLONG m_nDragStart = -1;                 // uticks
    LONGLONG m_nDragEnd = -1;
    int m_nDragMarker = -1;
    int m_nDragX = -1;
    int m_nDragLineX = -1;                      // the inverted line drawn in the pane
    int m_nEraseMarker = -1;

    bool m_bPreviewOn = false;
    bool m_bPreviewRunning = false;
    DWORD m_dwPreviewBus = 0;
    int m_nPreviewChannel = 0;                  // the engine's number; 0 while none is open
    int m_nPreviewClock = 0;                    // the clock kind when the preview started
    std::vector<CAudEvent*> m_clones;           // copies made for the preview, not yet handed over
    CString m_strPreviewFile;                   // the temporary file of a many-region copy

    CBrush m_patternBrush;
    CBitmap m_pattern;
    CShadeOverlay m_shade;
    std::vector<BYTE> m_peaks;                  // one 8-byte entry per pixel column
    HANDLE m_hPendingPicture = nullptr;
    bool m_bPainting = false;
};

// The kind, several views per document; stored windows under the older ids are taken only with
// their own lengths, under the current id with any.
CViewKind& GetLoopConstrViewFactory();
