#pragma once
// Tool tips ("tooltips_class32"): a small popup that shows a tool's text once the mouse has
// rested over the tool (a rectangle of a window, or a whole window) for the initial delay,
// and hides when the mouse leaves it, a button goes down or the pop delay ends. The tip
// follows the mouse of the windows its tools are in by itself (AddTool watches them); code
// that handles the mouse elsewhere may pass messages in with RelayEvent. Text given as
// LPSTR_TEXTCALLBACK is asked of the tool's window through TTN_GETDISPINFO; TTN_SHOW and
// TTN_POP tell it when the tip shows and goes. Delays run on the layer's clock.
// With a maximum width (SetMaxTipWidth) a tip breaks its text at line breaks and wraps it
// at spaces to that width; without one it is a single line.
// The behaviour lives in this class: the tip is a popup window, not a child control.
// Thread: user-interface thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrlDefs.h"

class CToolTipCtrl : public CWnd
{
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool over lpRectTool of pWnd (null: the whole window) with id nIDTool.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    int GetToolCount() const;
    // The tool's flags, window, id, rectangle and text (TTM_GETTOOLINFO); lpszText in the
    // result points at the tool's copy, valid until the tool changes. FALSE for no such tool.
    BOOL GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // The tool's own text, empty for a callback tool (TTM_GETTEXT).
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // -1: no maximum. Returns the former.
    int SetMaxTipWidth(int iWidth);
    int GetMaxTipWidth() const { return m_nMaxTipWidth; }
    // nDuration TTDT_INITIAL, TTDT_AUTOPOP or TTDT_AUTOMATIC (both from iTime); ms.
    void SetDelayTime(DWORD dwDuration, int iTime);
    // An inactive tip shows nothing.
    void Activate(BOOL bActivate);
    // Whether tips show (TTM_ACTIVATE); a new control is active.
    BOOL IsActive() const { return m_bActive ? TRUE : FALSE; }
    // Mouse messages of the tools' windows, in their client coordinates.
    void RelayEvent(LPMSG lpMsg);
    void Pop();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    struct CTool;
    class CWatcher;

    CTool* FindTool(HWND hWnd, UINT_PTR nId) const;
    // The DrawText flags of the tip's text.
    UINT TextFormat() const;
    void Show();
    void Watch(HWND hWnd);

    std::vector<std::unique_ptr<CTool>> m_tools;
    CTool* m_pCurrent = nullptr;        // the tool under the mouse
    CPoint m_ptScreen;                  // where the mouse last was
    int m_nInitial = 500;
    int m_nAutoPop = 5000;
    int m_nMaxTipWidth = -1;
    bool m_bActive = true;
    bool m_bShown = false;
    std::unique_ptr<CWatcher> m_pWatcher;
};
