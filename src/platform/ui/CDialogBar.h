#pragma once
// A bar built from a dialog template: its controls are made as a dialog's are (the template's
// classes, styles, rectangles and font) and found by id; the bar is as large as the template
// (stretched along its side when it sits on one undocked). Commands and notifications of its
// controls go to the bar's own handlers, then to the frame's route, and when idle work starts
// each control is enabled by the update handlers of its id like a menu item. Keys inside the
// bar work as in a dialog once the frames' accelerators had their turn: Tab and Shift+Tab
// walk its tab stops, the arrows walk a group of buttons, Alt+letter runs a mnemonic, and
// Enter and Escape send IDOK and IDCANCEL on through the bar.
// Thread: user-interface thread. The program owns the bar object; the bar owns the objects of
// its controls' windows until a C++ control class subclasses them.
#include <memory>
#include <vector>

#include "platform/ui/CControlBar.h"
#include "platform/ui/CGdiObject.h"

class CDialogBar : public CControlBar
{
public:
    CDialogBar();
    ~CDialogBar() override;

    // nStyle holds the bar style (CBRS_*); FALSE when the template is missing.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    void OnPaint() override;

    CSize m_sizeDefault;            // the template's size in pixels

private:
    CFont m_font;
    std::vector<std::unique_ptr<CWnd>> m_items;
};
