#pragma once
// The owner of a modal window (a dialog, a property sheet, a common dialog, a message box) while
// it waits, as Win32 treats it: the top-level window of the given parent, or, with none, the
// window the user works in now (the innermost modal window that runs, else the main window).
// The owner is disabled while the modal window runs; afterwards it is enabled again and the
// focus goes back to the window that had it, so the keys typed next reach what the user was
// working in, not the first field of the owner. A disabled window is never the active one: the
// window manager activates whatever is clicked, so an owner activated while the modal window
// shows hands the activation on to it, and the keys keep going to the modal window.
// A modal window is placed centred on its owner, inside the screen's work area, so its title
// bar is always on the screen; code that places it itself moves it afterwards.
// Thread: user-interface thread. Objects live on the stack of the code that runs the window.
#include <memory>

#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

class CModalActivation;
class CWnd;
class QWidget;

class CModalOwner
{
public:
    // Finds and disables the owner (one already disabled stays so afterwards too).
    explicit CModalOwner(CWnd* pParentWnd);
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;
    // Release, when it has not run.
    ~CModalOwner();

    // Null when the program has no window yet.
    CWnd* Get() const;
    // While hModal runs it is the owner of modal windows opened without a parent and takes
    // the activation its owner is given.
    void SetModalWindow(HWND hModal);
    // A Qt dialog (a message box, a common dialog) that runs takes the activation its owner is
    // given.
    void SetModalWidget(QWidget* pModal);
    // Enables the owner and gives the focus back. Call once the modal window has ended and,
    // where it can, before it goes, so that the window manager activates the owner.
    void Release();

private:
    HWND m_hOwner = nullptr;
    HWND m_hFocus = nullptr;        // the focus window when the modal window started
    HWND m_hModal = nullptr;
    std::unique_ptr<CModalActivation> m_pActivation;   // while the modal window runs
    bool m_bDisabled = false;       // the owner was enabled and is disabled by us
    bool m_bReleased = false;
};

// Whether a modal window runs now: one whose owner is disabled and not yet released.
bool IsModalWindowUp();

// A rectangle of size centred on pOwner's window (the work area when pOwner is null or hidden),
// moved inside the work area.
CRect CenteredOnOwner(CSize size, const CWnd* pOwner);
