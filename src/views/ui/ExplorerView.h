#pragma once
// The media explorer's file pane: the list of the current folder's subfolders and wave files,
// and the preview of the selected files through sixteen preview channels of the project's
// filter graph, all on one bus. Files already loaded keep their channels when they are
// selected again, so a changing selection reloads only the files that are new to it; a
// channel whose file is not selected is held out of the mix.
// Channel changes, and the start and stop of a preview while the transport plays under a clock
// other than the audio clock, run inside an edit guard that pauses the playing song.
// Thread: user-interface thread. The view owns its list; the frame part owns the view's
// window through its splitter.
#include <array>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CView.h"
#include "views/ExplorerViewData.h"
#include "views/ui/ExplorerShell.h"

class CExplorerViewFrame;
class CSeq;
struct IAudFilterGraph;

constexpr int kExplorerPreviewSlots = 16;

class CExplorerView : public CView
{
public:
    struct CPreviewSlot
    {
        bool bActive = false;
        int nChannel = 0;      // below 0 while open
        CString strPath;
    };

    COurShellList& GetList() { return m_list; }
    void SetFrame(CExplorerViewFrame* pFrame) { m_pFrame = pFrame; }
    CExplorerViewFrame* GetFrame() const { return m_pFrame; }
    CSeq* GetSeq() const;

    // Closes the open channels and opens sixteen new ones on dwBus.
    void SetPreviewBus(DWORD dwBus);
    DWORD GetPreviewBus() const { return m_dwPreviewBus; }
    // Loads the selected wave files into the channels and starts them: 1, or 0 with nothing
    // selected or without the project's filter graph.
    BOOL PlaySelection();
    // Holds and stops every channel: 1, or 0 without the filter graph.
    BOOL StopPreview();
    // The list's selection settled on paths: the preview follows it when it runs or
    // auto-preview is on.
    void FollowSelection(const std::vector<CString>& paths);
    // Stops through the frame's Stop command when previewing or auto-preview is on.
    void StopIfPreviewing();
    // Loads paths into the channels, keeping loaded files where they are; paths beyond
    // sixteen are left out.
    void AssignPreviewChannels(IAudFilterGraph* pGraph, const std::vector<CString>& paths);
    // Whether no active channel plays any more.
    BOOL IsPreviewIdle() const;

    const std::array<CPreviewSlot, kExplorerPreviewSlots>& GetSlots() const { return m_slots; }
    int GetPreviewCount() const { return m_nPreviewed; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    IAudFilterGraph* GetFilterGraph() const;
    // Loads pszPath into the slot's channel: 0, or -1 when the file cannot be read.
    int LoadSlot(IAudFilterGraph* pGraph, CPreviewSlot& slot, const CString& strPath);
    void StartActiveChannels(IAudFilterGraph* pGraph);
    void CloseChannels(IAudFilterGraph* pGraph);
    bool IsSelectionLoaded(const std::vector<CString>& paths) const;
    void SendFrameCommand(UINT nID);

    COurShellList m_list;
    CExplorerViewFrame* m_pFrame = nullptr;
    DWORD m_dwPreviewBus = 0;
    std::array<CPreviewSlot, kExplorerPreviewSlots> m_slots;
    int m_nPreviewed = 0;
    int m_nPreviewClock = 0;
};
