#pragma once
// The event list's two dialogs about event kinds: the manager, whose check boxes show and hide
// kinds in the view at once (an all/none button per group), and the kind dialog, which asks for
// the kind an event is to become.
// Thread: user-interface thread. The view outlives the manager.
#include "platform/ui/CDialog.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CEventView;

class CEventListManagerDlg : public CDialog
{
public:
    explicit CEventListManagerDlg(CEventView* pView, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Closing, with the button or Escape, keeps every change.
    void OnCancel() override;

private:
    // The group's kinds all shown when its first box is unchecked, else all hidden, the view
    // redrawn once after the last.
    void SetGroup(int nGroup);

    CEventView* m_pView;
};

class CEventKindDlg : public CGenDialog
{
public:
    // The choices in radio-button order.
    enum EType
    {
        kNote, kKeyAft, kControl, kPatch, kChanAft, kWheel, kRpn, kNrpn, kSysxBank, kSysxData,
        kText, kLyric, kMciCmd, kAudio, kShape, kExpression, kHairpin, kChord,
    };

    // nKind without its channel; a kind the dialog does not offer opens as a note.
    CEventKindDlg(int nKind, BOOL bAudioAllowed, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The chosen kind; a choice outside the table gives a note.
    int GetKind() const;

    CPropEnum<EType> m_type{kNote, kNote, kChord};

private:
    BOOL m_bAudioAllowed;
};
