#pragma once
// The Help menu's about box: the program's name, version and comments in bold and its legal
// notice, from the program's version texts, over its picture and icon on a white-to-blue
// gradient. Clicking the icon shows the credits in a box at the screen's centre, on the first
// click and then on every second one (any click counts), never while a song plays.
// Thread: user-interface thread.
#include "platform/ui/CDialog.h"

constexpr UINT IDD_ABOUTBOX = 134;
constexpr UINT IDD_ABOUT_CREDITS = 30134;
constexpr UINT IDB_ABOUT_PICTURE = 337;
constexpr UINT IDB_ABOUT_ICON = 338;
constexpr int IDC_ABOUT_ICON = 1000;
constexpr int IDC_ABOUT_NAME = 1001;
constexpr int IDC_ABOUT_LEGAL = 1002;
constexpr int IDC_ABOUT_PICTURE = 1005;
// The gradient's colour at the dialog's bottom.
constexpr COLORREF kAboutGradientBottom = RGB(128, 128, 200);

class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(CWnd* pParentWnd = nullptr) : CDialog(IDD_ABOUTBOX, pParentWnd) {}

    BOOL OnInitDialog() override;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    // Control nID's place in the client area.
    CRect GetItemRect(int nID);
};

// The credits: a frameless box at the screen's centre that closes on a click or after 10 s on
// the window layer's clock.
class CCreditsBox : public CDialog
{
public:
    explicit CCreditsBox(CWnd* pParentWnd) : CDialog(IDD_ABOUT_CREDITS, pParentWnd) {}

    BOOL OnInitDialog() override;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
};

// The dialogs, the picture and the icon.
void RegisterAboutResources();
