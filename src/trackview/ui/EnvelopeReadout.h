#pragma once
// The value readout of the envelope tool: a small pop-up beside the pointer that shows the
// envelope's parameter and its value in the tool-tip colours. A window of its own instead of
// pixels written on the pane, so that the pane's painting never has to save or restore what
// lay under it. The tool hides it when the pointer leaves the pane.
// Thread: user-interface thread. Owned by the tool; borrows the pane.
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"

class CEnvelopeReadout : public CWnd
{
public:
    // The readout sits this far right of and below the pointer.
    static constexpr int kOffsetX = 30;
    static constexpr int kOffsetY = 16;

    CEnvelopeReadout();
    ~CEnvelopeReadout() override;

    // Shows text at the pane point (x, y) plus the offsets; the pop-up is made on first use.
    void Show(CWnd* pPane, int x, int y, const CString& text);
    void Hide();
    bool IsShown() const { return m_bShown; }
    const CString& GetText() const { return m_text; }

protected:
    void OnPaint() override;

private:
    CString m_text;
    bool m_bShown = false;
};
