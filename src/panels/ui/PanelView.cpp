#include "panels/ui/PanelView.h"

#include <vector>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "foundation/Dict.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Panel.h"
#include "panels/PanelorixHost.h"
#include "panels/resources.h"
#include "panels/ui/PanelSkins.h"
#include "panels/ui/PanelWnd.h"
#include "platform/ui/CDocument.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/KindFrames.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickApp.h"

namespace {

constexpr UINT kOpenPanelCommand = 32877;
const GUID kPanelViewGuid{0x8DAE1E00, 0x8003, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// The application's services as far as playing a panel asks for them: the document's tracks,
// the transport's state and the modified flag. Recording takes, scripts, commands and the
// hardware surface answer as nothing attached.
class CPanelViewHost final : public IPanelorixHostApp
{
public:
    explicit CPanelViewHost(CBaseDocument* pDoc) : m_pDoc(pDoc) {}

    void TrackChanged(int) override {}
    void TitleChanged() override {}
    void RestoreView() override {}
    int GetCurrentTrack() override { return m_pDoc ? m_pDoc->GetCurrentItem() + 1 : 1; }
    int IsTrackUsable(int nTrackIndex) override
    {
        CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
        return pSeq && pSeq->GetTrack(nTrackIndex) ? 1 : 0;
    }
    void SetDocumentModified() override
    {
        if (m_pDoc)
            m_pDoc->SetModifiedFlag(TRUE);
    }
    std::string GetPendingPanelName() override { return {}; }
    std::string GetPanelFolder() override
    {
        CZentrickApp* pApp = GetZentrickApp();
        return pApp ? std::string(pApp->m_pathPanel.GetFolder().c_str()) : std::string();
    }
    int GetMaxPanelUndoSteps() override { return 128; }
    int GetBaseOctave() override { return 0; }
    int GetShowWidgetBitmaps() override { return 1; }
    int IsPlaying() override { return IsAppPlaying() ? 1 : 0; }
    int IsRecording() override { return IsAppRecording() ? 1 : 0; }
    void SetPanelRecording(int) override {}
    void RecordTakes(CWidgetTakes&) override {}
    void RunCommand(UINT) override {}
    int RunScript(const char*, const char*, int*) override { return 0; }
    int GetHardwareMode() override { return 0; }
    void SendHardwareCommand(const char*, int) override {}

private:
    CBaseDocument* m_pDoc;
};

}   // namespace

CPanelView::CPanelView() : CAppView(kOpenPanelCommand)
{}

CPanelView::~CPanelView() = default;

CBaseAppViewFactory* CPanelView::GetFactory()
{
    return &GetPanelViewKind();
}

UINT CPanelView::GetOpenCommandId()
{
    return kOpenPanelCommand;
}

void CPanelView::GetCaption(CString& strCaption)
{
    CDocument* pDoc = GetDocument();
    const CString strPanel = LoadResString(nullptr, IDS_PANEL_VIEW_CAPTION);
    strCaption = pDoc ? pDoc->GetTitle() + " - " + strPanel : strPanel;
}

int CPanelView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return -1;
    LoadPanelSkins();
    m_pHost = std::make_unique<CPanelViewHost>(pDoc);
    m_pPanel = std::make_unique<CPanel>(pSeq, m_pHost.get());
    m_pWindow = std::make_unique<CPanelWnd>(m_pPanel.get());
    if (!m_pWindow->Create(this, kPanelWindowId, nullptr))
        return -1;
    m_pPanel->SetWindow(m_pWindow.get());
    CTrackSet offered;
    ForwardToTrackView(pDoc, 1, offered);
    std::vector<int> tracks(offered.begin(), offered.end());
    CDict<int, CTrack*>& allTracks = pSeq->GetTrackDict();
    for (int i = 0; offered.empty() && i < allTracks.GetCount(); ++i) {
        int nIndex = 0;
        CTrack* pTrack = nullptr;
        // The bus pseudo-track has no panel of its own.
        if (allTracks.GetEntryAt(i, nIndex, pTrack) && nIndex < CTrack::kBusTrackNumber)
            tracks.push_back(nIndex);
    }
    if (!m_pPanel->BuildTrackPanel(tracks))
        return -1;
    m_pWindow->UpdateVerticalScroll();
    return 0;
}

void CPanelView::OnDestroy()
{
    if (m_pPanel)
        m_pPanel->SetWindow(nullptr);
    m_pWindow.reset();
    CView::OnDestroy();
}

void CPanelView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_pWindow && m_pWindow->GetSafeHwnd() && cx > 0 && cy > 0)
        m_pWindow->MoveWindow(0, 0, cx, cy);
}

void CPanelView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_pWindow && m_pWindow->GetSafeHwnd())
        m_pWindow->SetFocus();
}

void CPanelView::OnDraw(CDC*)
{}

CViewKind& GetPanelViewKind()
{
    static CViewKind s_kind({.guid = kPanelViewGuid,
                             .hostId = kMDIHostId,
                             .pfnNewView = &NewView<CPanelView>,
                             .pfnFrame = &NewFrame<CFloatableChildFrame<>>,
                             .pfnFloatingFrame = &NewFrame<CDockableFloatingFrame>,
                             .nNameId = IDS_PANEL_VIEW_NAME,
                             .bOnePerDocument = FALSE});
    return s_kind;
}
