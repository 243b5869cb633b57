#pragma once
// The modeless progress dialog of long operations: a bar with the percentage done written
// across it and, for an operation the user may stop, a Cancel button. The operation calls
// SetProgress between its steps; that keeps the program's windows alive and says whether the
// user cancelled. In strip mode the dialog has no frame and lies over the bottom of a window
// (across the strip window and below it) instead of floating in the middle.
// Thread: user-interface thread. The dialog's window ends with the object, or when the
// operation reports a total of 0.
#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CGdiObject.h"

// Where an operation reports how far it got: nDone of nTotal; TRUE asks it to stop.
class IProgressSink
{
public:
    virtual ~IProgressSink() = default;
    virtual BOOL SetProgress(long long nDone, long long nTotal) = 0;
};

class CPercentDoneDlg : public CDialog, public IProgressSink
{
public:
    // Makes and shows the dialog for pStripWnd's window (over its bottom in strip mode, else
    // centred on it), with the caption and, when bCancellable, an enabled Cancel button.
    CPercentDoneDlg(LPCTSTR pszCaption, BOOL bCancellable, CWnd* pStripWnd, BOOL bStrip);
    ~CPercentDoneDlg() override;

    // Shows nDone of nTotal and hands out the waiting messages; returns whether the user
    // cancelled. A total of 0 ends the dialog's window and returns 0, as does a window that
    // has gone. The bar is repainted only when its filled width changes.
    BOOL SetProgress(long long nDone, long long nTotal) override;

    BOOL OnInitDialog() override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnCancel() override;
    void OnPaint() override;
    // Outside strip mode the close box does nothing: only Cancel stops the operation.
    void OnClose() override;

private:
    void PaintBar();

    CString m_strCaption;
    BOOL m_bCancellable;
    BOOL m_bStrip;
    BOOL m_bCancelled = FALSE;
    int m_nPercent = 0;                     // 0 to 100
    int m_nBarWidth = 0;                    // the filled width at the last update, in pixels
    CWnd* m_pStripWnd;
    COLORREF m_crBar;                       // the filled part, and the label over the rest
    COLORREF m_crText;                      // the label over the filled part, and the rest
    CFont m_fontBold;
};
