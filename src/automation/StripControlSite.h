#pragma once
// The strip as its controls see it. CTVControlFactory makes and destroys controls by parameter
// kind; CTVControlSite adds the strip's window services, which the strip supplies, and keeps
// the control list, which it owns. A strip of the track view, the bus pane or the console
// derives from CTVControlSite; the tests' host strip does too.
// Thread: user-interface thread.
#include <list>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CProperty;
class CSeq;
class CTVControl;
class CTVControlSite;
class CToolTipCtrl;
class CWnd;

class CTVControlFactory
{
public:
    // The control of parameter kind `type` and index for pSite; null in the base.
    virtual CTVControl* CreateControl(const GUID& type, CTVControlSite* pSite, int nIndex);
    virtual void DestroyControl(CTVControl*) {}
    virtual ~CTVControlFactory() = default;
};

class CTVControlSite : public CTVControlFactory
{
public:
    CTVControlSite() = default;
    ~CTVControlSite() override;
    CTVControlSite(const CTVControlSite&) = delete;
    CTVControlSite& operator=(const CTVControlSite&) = delete;

    // The union of the controls' rectangles; empty without controls.
    virtual void GetControlsBounds(RECT* pBounds) const;
    virtual void SetSize(int cx, int cy) = 0;
    virtual void GetSize(SIZE* pSize) const = 0;
    virtual void Invalidate() = 0;
    virtual void RefreshControls();
    virtual BOOL IsTrackStrip() const = 0;
    virtual BOOL IsCurrent() const = 0;
    virtual BOOL IsSelected() const = 0;
    virtual int GetObjectNumber() const = 0;
    virtual void GetObjectType(GUID* pType) const = 0;
    // The track's or bus's name as its name control shows it.
    virtual void GetObjectName(CString* pName) const = 0;
    virtual CToolTipCtrl* GetToolTip() = 0;
    virtual void ClientToScreen(POINT* pPoint) const = 0;
    virtual void ScreenToClient(POINT* pPoint) const = 0;
    virtual CWnd* GetWindow() = 0;
    virtual void ArrangeControls() = 0;
    // The record-arm button changed the track's arm flag; a track strip keeps its own armed state.
    virtual void SetRecordArmed(int, bool) {}
    // A control hands the strip a text it changed (an aux bus's name control its new label).
    virtual void OnStripNotify(const CString&) {}
    // Edits a typed value in a text box over pCell; *pConfirmed is set when the user confirmed.
    virtual void EditControlValue(CProperty* pValue, const RECT* pCell, int* pConfirmed) = 0;
    // Repaints a dirty control's rectangle grown by 2 pixels on every side.
    virtual void InvalidateControl(CTVControl* pControl) = 0;
    virtual void UpdateAllViews(int nHint, int nObject) = 0;
    virtual void SetModified() = 0;
    virtual CTVControl* GetFocusControl() const { return m_pFocus; }
    virtual void SetFocusControlRaw(CTVControl* pControl) { m_pFocus = pControl; }
    // Wraps around; null when the list is empty or pControl is not in it.
    virtual CTVControl* GetNextControl(CTVControl* pControl) const;
    virtual CTVControl* GetPreviousControl(CTVControl* pControl) const;
    virtual void AddControl(CTVControl* pControl);
    // Deletes every control in list order and empties the list. A strip that deletes a control
    // itself calls its DisconnectFromParameter first.
    virtual void DeleteAllControls();
    virtual void RemoveControl(CTVControl* pControl);

    // What the window layer does for a control, which this library cannot do without windows:
    // the tool-tip tool nToolId now covers rc (empty while the control is hidden) ...
    virtual void SetToolRect(int nToolId, const RECT& rc) = 0;
    // ... the status text goes into the strip's parent window ...
    virtual void SetStatusText(const CString& strText) = 0;
    // ... and whether Ctrl is down now (for the value keys).
    virtual BOOL IsControlKeyDown() const = 0;
    // Whether the controls' bindings wait for the site to make them (BindDeferred).
    virtual bool DefersBinding() const { return false; }

    // The song whose audio engine document controls bind through; null: none.
    CSeq* GetSeq() const { return m_pSeq; }
    void SetSeq(CSeq* pSeq) { m_pSeq = pSeq; }
    // A new control's tool id: 10 for the first control of a strip, then counting up.
    int TakeNextControlId() { return m_nNextId++; }
    const std::list<CTVControl*>& GetControls() const { return m_controls; }

private:
    static void DeleteControls(const std::list<CTVControl*>& controls);

    int m_nNextId = 10;
    CSeq* m_pSeq = nullptr;                 // not owned
    CTVControl* m_pFocus = nullptr;         // one of m_controls or null
    std::list<CTVControl*> m_controls;      // owned, in the order added
};
