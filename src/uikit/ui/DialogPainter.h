#pragma once
// What bound dialogs, pages and sheets look like beyond their controls: a button-face
// background that shades toward the bottom, section headers made from a label and an etched
// line (a bar in the active-caption colour with the label in the caption-text colour), and,
// when the INI setting "NoCaptionDraw" is 0, a caption with a close box that the dialog draws
// itself inside its frameless window.
// Thread: user-interface thread. Hooks the window without owning it; unhooks when deleted.
#include <memory>
#include <vector>

#include "uikit/ui/SubclassWnd.h"

class CDC;

class CDialogPainter : public CSubclassWnd
{
public:
    CDialogPainter();
    ~CDialogPainter() override;

    // Whether dialogs draw their own caption: "NoCaptionDraw" in the application's INI default
    // section is 0 (it defaults to 1).
    static BOOL IsCaptionDrawn();
    // Frame and caption band a dialog that draws its own caption adds around its controls.
    static int CaptionBandHeight();
    static int FrameWidth();

    // Hooks pWnd and turns its label-and-line pairs (static controls with id -1) into section
    // headers. A dialog that draws its own caption grows by the band and the frame, its controls
    // moving with the client area.
    void Attach(CWnd* pWnd);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class CSectionHeader;

    void MakeSectionHeaders();
    void EraseBackground(CDC* pDC);
    void PaintCaption(CDC* pDC);
    CRect CloseBoxRect() const;

    BOOL m_bToolWindow = FALSE;
    BOOL m_bPage = FALSE;
    BOOL m_bDrawCaption = FALSE;
    BOOL m_bCloseCaptured = FALSE;
    BOOL m_bClosePressed = FALSE;
    std::vector<std::unique_ptr<CSectionHeader>> m_headers;
};
