#pragma once
// View kinds: one static factory object per kind names its identity (GUID and older GUIDs
// still recognised in stored data), its view and frame classes, icon, title and help id,
// whether a document may have several views of the kind, and opens the view for a document.
// The application collects its factories in one registry keyed by the View-menu command id and
// installs it here; restoring stored windows walks it in ascending command-id order.
// Thread: user-interface thread.
// Ownership: factories and the registry belong to the application and outlive every view;
// the dictionaries borrow their documents and views.
#include <map>
#include <vector>

#include "platform/base/Types.h"

class CAppView;
class CBaseAppView;
class CBaseDocument;
class CFrameWnd;
class CView;

// A frame or view class: what makes a new object of it.
using FrameClassFn = CFrameWnd* (*)();
using ViewClassFn = CView* (*)();

// Restore modes: from the project with restoring on, with restoring off, from a layout file.
constexpr int kRestoreFromProject = 0;
constexpr int kRestoreFromProjectDisabled = 1;
constexpr int kRestoreFromLayout = 2;

class CBaseAppViewFactory
{
public:
    CBaseAppViewFactory() = default;
    virtual ~CBaseAppViewFactory();
    CBaseAppViewFactory(const CBaseAppViewFactory&) = delete;
    CBaseAppViewFactory& operator=(const CBaseAppViewFactory&) = delete;

    virtual void GetGUID(GUID& guid) = 0;
    // pFrameKind is the 16-byte frame kind asked for, or null.
    virtual FrameClassFn GetFrameClass(const GUID* pFrameKind) = 0;
    virtual ViewClassFn GetViewClass() = 0;
    virtual UINT GetAltIconId() { return 0; }
    // The docking host the kind belongs to.
    virtual void GetHostId(GUID& hostId) = 0;
    virtual UINT GetIconId() { return 0; }
    virtual UINT GetNameId() { return 0; }
    virtual UINT GetHelpId() { return 0; }
    virtual BOOL IsOnePerDocument() { return TRUE; }
    // Whether stored data under guid (cbData bytes long) belongs to this kind.
    virtual BOOL MatchesGUID(REFGUID guid, DWORD cbData);
    virtual BOOL AcceptsRestore(int nMode);
    virtual BOOL Initialize() { return TRUE; }
    virtual BOOL InitInstance() { return TRUE; }
    virtual BOOL ExitInstance() { return TRUE; }

    // A view of this kind for pDoc: the document's one view when the kind keeps one (activated),
    // else a new frame made by the document's template with this kind's classes. Null when
    // the frame could not be made.
    CBaseAppView* OpenView(CBaseDocument* pDoc, const GUID* pFrameKind);
    // Among the MDI client's children from the first, the application view of this kind that
    // is not pView.
    CBaseAppView* FindOtherView(CBaseAppView* pView);

    // The document-to-view dictionary of kinds with one view per document. An entry is
    // removed only by the view it names, so a view ending after its successor registered
    // leaves the successor's entry alone.
    BOOL AddDocumentView(CBaseDocument* pDoc, CBaseAppView* pView);
    BOOL RemoveDocumentView(CBaseDocument* pDoc, CBaseAppView* pView);
    CBaseAppView* FindDocumentView(CBaseDocument* pDoc) const;

private:
    std::map<CBaseDocument*, CBaseAppView*> m_views;
};

class CAppViewFactory : public CBaseAppViewFactory
{
};

// The registry of view kinds: factories by command id, walked in ascending id order, then the
// kinds that no command opens (their own subsystems do), in the order added. Those are found by
// GUID when stored windows are restored, like every kind, but never by a command id.
class CViewFactoryRegistry
{
public:
    // Command id 0 adds a kind without a command. FALSE when the id is taken, or for id 0 when
    // the kind is there already.
    BOOL Add(UINT nCommandId, CBaseAppViewFactory* pFactory);
    // Null for id 0.
    CBaseAppViewFactory* Lookup(UINT nCommandId) const;
    int GetCount() const { return static_cast<int>(m_factories.size() + m_uncommanded.size()); }
    CBaseAppViewFactory* GetAt(int nIndex) const;

private:
    std::map<UINT, CBaseAppViewFactory*> m_factories;
    std::vector<CBaseAppViewFactory*> m_uncommanded;
};

// Installs the registry (null removes it) and calls Initialize on every factory in order;
// FALSE at the first that fails (the rest are not called).
BOOL SetViewFactoryRegistry(CViewFactoryRegistry* pRegistry);
CViewFactoryRegistry* GetViewFactoryRegistry();
// InitInstance / ExitInstance on every factory in order; FALSE at the first that fails.
BOOL InitViewFactories();
BOOL ExitViewFactories();

// TRUE when the kind under nCommandId keeps one view per document and pDoc has it.
BOOL HasSingleView(CBaseDocument* pDoc, UINT nCommandId);
// The first of the document's views made with nCommandId whose frame is not locked.
CBaseAppView* FindReusableView(CBaseDocument* pDoc, UINT nCommandId);
// Opens or brings up a view of the kind registered under nCommandId for the document; with
// bReuse an unlocked view of a several-per-document kind is reused, without it a new view is
// made and its frame locked at once. Null when the id is not registered or creation failed.
CAppView* OpenDocumentView(CBaseDocument* pDoc, UINT nCommandId, BOOL bReuse);
