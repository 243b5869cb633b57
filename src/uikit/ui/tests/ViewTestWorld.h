#pragma once
// View kinds made for the view framework's tests and its fuzz target: a project-like document, an
// MDI child frame that implements the frame interface, and a view that stores a number and its
// frame's placement as its state. Kind A keeps one view per document, kind B several.
#include <memory>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/UndoList.h"
#include "model/Seq.h"
#include "platform/base/CFile.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/BaseDocTemplate.h"
#include "platform/base/CMemFile.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/ViewState.h"

constexpr UINT kTestMainResource = 970;
constexpr UINT kTestDocResource = 971;
constexpr UINT kKindACommand = 40001;
constexpr UINT kKindBCommand = 40002;
constexpr UINT kKindCCommand = 40003;

class CTestDoc : public CDocument, public CBaseDocument
{
public:
    ~CTestDoc() override { CSeq::Destroy(m_pSeq); }
    CSeq* GetSeq() override { return m_pSeq; }
    CUndoList& GetUndoList() override { return m_undoList; }
    CSelection* GetCommandSelection() override { return nullptr; }
    BOOL NotifyViews(CView*, int, void*) override { return TRUE; }
    void NotifySelectionChanged() override {}
    void SetModifiedFlag(BOOL bModified) override { CDocument::SetModifiedFlag(bModified); }
    int GetCurrentItem() const override { return m_nCurrentItem; }
    int SetCurrentItem(int nItem, BOOL) override { return std::exchange(m_nCurrentItem, nItem); }

    CSeq* m_pSeq = CSeq::Create();
    CUndoList m_undoList;
    int m_nCurrentItem = 0;
};

class CTestMDIFrame : public CMDIChildWnd, public CBaseAppMDIFrame
{
public:
    BOOL GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const override { return CWnd::GetWindowPlacement(pPlacement); }
    void CloseFrame() override { MDIDestroy(); }
    void ApplyPlacement() override {}
    void Activate() override { MDIActivate(); }
};

class CTestKind : public CAppViewFactory
{
public:
    CTestKind(const GUID& guid, UINT nCommand, BOOL bOnePerDocument, ViewClassFn pfnView)
        : m_guid(guid), m_nCommand(nCommand), m_bOnePerDocument(bOnePerDocument), m_pfnView(pfnView)
    {
    }
    void GetGUID(GUID& guid) override { guid = m_guid; }
    FrameClassFn GetFrameClass(const GUID* pFrameKind) override
    {
        return pFrameKind && *pFrameKind == kFloatingFrameKind ? m_pfnFloatingFrame : m_pfnMDIFrame;
    }
    ViewClassFn GetViewClass() override { return m_pfnView; }
    void GetHostId(GUID& hostId) override { hostId = GUID_NULL; }
    BOOL IsOnePerDocument() override { return m_bOnePerDocument; }
    BOOL Initialize() override { m_calls.push_back("init"); return m_bInitResult; }
    BOOL InitInstance() override { m_calls.push_back("start"); return m_bInitResult; }
    BOOL ExitInstance() override { m_calls.push_back("exit"); return m_bInitResult; }

    GUID m_guid;
    UINT m_nCommand;
    BOOL m_bOnePerDocument;
    ViewClassFn m_pfnView;
    BOOL m_bInitResult = TRUE;
    std::vector<const char*> m_calls;
    FrameClassFn m_pfnMDIFrame = []() -> CFrameWnd* { return new CTestMDIFrame; };
    FrameClassFn m_pfnFloatingFrame = nullptr;
};

// State: a 32-bit number, then the frame's placement (44 bytes). With m_bFailLoad the view
// refuses its state.
class CTestView : public CView, public CAppView
{
public:
    CTestView(CTestKind* pKind) : CAppView(pKind->m_nCommand), m_pKind(pKind) {}

    CBaseAppViewFactory* GetFactory() override { return m_pKind; }
    UINT GetOpenCommandId() override { return m_pKind->m_nCommand; }
    void GetCaption(CString& strCaption) override { strCaption = "test"; }
    BOOL GetTrackSet(int, CTrackSet& tracks) override
    {
        tracks.insert(m_tracks.begin(), m_tracks.end());
        return !m_tracks.empty();
    }
    BOOL SaveViewData(CFile* pFile) override
    {
        if (m_bKeepNothing)
            return TRUE;
        WriteRecordDword(pFile, m_nValue);
        WINDOWPLACEMENT placement;
        GetFramePlacement(&placement);
        const auto bytes = WindowPlacementToBytes(placement);
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
        return TRUE;
    }
    BOOL LoadViewData(CFile* pFile, REFGUID, DWORD cbData, BOOL bFromLayout) override
    {
        m_loads.push_back({cbData, bFromLayout});
        if (s_bFailLoad)
            return FALSE;
        DWORD dwValue = 0;
        BYTE bytes[kWindowPlacementBytes];
        WINDOWPLACEMENT placement;
        if (!ReadRecordDword(pFile, dwValue))
            return FALSE;
        m_nValue = dwValue;
        // Settings from the registry keep the new window where it is.
        if (ReadRecordBytes(pFile, bytes, sizeof bytes) && WindowPlacementFromBytes(bytes, sizeof bytes, placement) &&
            !bFromLayout)
            RestoreFramePlacement(placement);
        return TRUE;
    }
    void OnInitialUpdate() override
    {
        RegisterInstance(dynamic_cast<CBaseDocument*>(GetDocument()));
        CView::OnInitialUpdate();
    }

    struct CLoad { DWORD cbData; BOOL bFromLayout; };
    CTestKind* m_pKind;
    DWORD m_nValue = 0;
    bool m_bKeepNothing = false;    // a window with no state to keep: saved without a record
    CTrackSet m_tracks;
    std::vector<CLoad> m_loads;
    static inline bool s_bFailLoad = false;

protected:
    void OnDraw(CDC*) override {}
    void OnDestroy() override
    {
        UnregisterInstance(dynamic_cast<CBaseDocument*>(GetDocument()));
        CView::OnDestroy();
    }
};

inline const GUID kKindAGuid{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
inline const GUID kKindBGuid{0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};
inline const GUID kKindCGuid{0x77777777, 0x8888, 0x9999, {9, 9, 9, 9, 9, 9, 9, 9}};

inline CTestKind g_kindA(kKindAGuid, kKindACommand, TRUE, []() -> CView* { return new CTestView(&g_kindA); });
inline CTestKind g_kindB(kKindBGuid, kKindBCommand, FALSE, []() -> CView* { return new CTestView(&g_kindB); });
// Registered only by the tests that need a kind the others do not know.
inline CTestKind g_kindC(kKindCGuid, kKindCCommand, TRUE, []() -> CView* { return new CTestView(&g_kindC); });

// A main MDI frame, the template, the registry of kinds A and B, and a document with no view:
// what the view framework's tests and its fuzz target run in.
class CViewTestWorld
{
protected:
    CWinApp m_app;
    CBaseDocTemplate* m_pTemplate = nullptr;
    CMDIFrameWnd* m_pMain = nullptr;
    CViewFactoryRegistry m_registry;
    CTestDoc* m_pDoc = nullptr;

    // FALSE when the main frame or the registry cannot be set up.
    bool Start()
    {
        InitUiForTesting();
        PumpUiEvents();
        GetResources().RegisterMenu("uikit-test", kTestMainResource, {MenuPopup("&Файл", {MenuItem("Выход", 57665)})});
        m_pTemplate = new CBaseDocTemplate(kTestDocResource, [] { return new CTestDoc; }, {}, {});
        m_pMain = new CMDIFrameWnd;
        if (!m_pMain->LoadFrame(kTestMainResource))
            return false;
        m_app.m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(0, 0, 900, 700);
        m_pMain->ShowWindow(SW_SHOW);
        m_registry.Add(kKindACommand, &g_kindA);
        m_registry.Add(kKindBCommand, &g_kindB);
        if (!SetViewFactoryRegistry(&m_registry))
            return false;
        m_pDoc = static_cast<CTestDoc*>(m_pTemplate->CreateNewDocument());
        m_pDoc->m_bAutoDelete = FALSE;
        CTestView::s_bFailLoad = false;
        return true;
    }
    void Stop()
    {
        if (m_pMain)
            m_pMain->DestroyWindow();
        PumpUiEvents();
        m_app.m_pMainWnd = nullptr;
        SetViewFactoryRegistry(nullptr);
        delete m_pDoc;
        delete m_pTemplate;
    }

    // Reads a window-instance record held in a block of exactly its size.
    BOOL ReadRecord(const std::vector<BYTE>& bytes, BOOL bFromLayout = FALSE)
    {
        std::vector<BYTE> exact(bytes);
        CMemFile file(exact.data(), static_cast<UINT>(exact.size()));
        return ReadWindowRecords(m_pDoc, &file, bFromLayout);
    }
    void CloseAll()
    {
        CloseDocumentViews(m_pDoc);
        PumpUiEvents();
    }
    CTestView* Open(UINT nCommand, BOOL bReuse = TRUE)
    {
        return dynamic_cast<CTestView*>(OpenDocumentView(m_pDoc, nCommand, bReuse));
    }
    // The document's test views, in the MDI client's stacking order (top first).
    std::vector<CTestView*> ViewsTopFirst() const
    {
        std::vector<CTestView*> views;
        CWnd* pClient = CWnd::FromHandle(m_pMain->m_hWndMDIClient);
        for (CWnd* pChild = pClient->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            if (auto* pView = dynamic_cast<CTestView*>(FindAppView(pChild)))
                views.push_back(pView);
        }
        return views;
    }
    // The test views' values in stacking order (top first).
    std::vector<DWORD> ValuesTopFirst() const
    {
        std::vector<DWORD> values;
        for (CTestView* pView : ViewsTopFirst())
            values.push_back(pView->m_nValue);
        return values;
    }
    // A view's frame rectangle when restored (whatever its show state).
    static CRect NormalRect(CTestView* pView)
    {
        WINDOWPLACEMENT placement;
        pView->GetMDIChildFrame()->GetWindowPlacement(&placement);
        return CRect(placement.rcNormalPosition);
    }
};
