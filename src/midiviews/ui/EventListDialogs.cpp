/*
 * Connects the dialogs' control IDs to event kinds through constant tables, so that the code only
 * loops over them. The manager keeps no settings of its own: it fills its boxes from the view's
 * list when it opens, and each click goes straight to the view, which leaves nothing to apply on
 * closing. The kind dialog works the other way round. Its constructor turns a kind into a
 * property, the dialog edits that property, and the caller reads it back as a kind afterwards.
 */
#include "midiviews/ui/EventListDialogs.h"

#include <iterator>

#include "midiviews/ui/EventView.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "platform/ui/CtrlDefs.h"

namespace {

struct CKindBox
{
    int nID;
    int nKind;
};

// The manager's groups: their all/none buttons and boxes; the first box of a group is the one
// the button reads, the last the one whose change redraws the view.
struct CManagerGroup
{
    int nAllNone;
    const CKindBox* pBoxes;
    int nBoxes;
};

constexpr CKindBox kMidiBoxes[] = {
    {1760, CEvent::Note},    {1778, CEvent::KeyAft}, {1761, CEvent::Control}, {1762, CEvent::Patch},
    {1763, CEvent::ChanAft}, {1764, CEvent::Wheel},  {1779, CEvent::Rpn},     {1765, CEvent::Nrpn},
};
constexpr CKindBox kSpecialBoxes[] = {
    {1766, CEvent::SysxBank}, {1767, CEvent::SysxData}, {1768, CEvent::Text}, {1769, CEvent::Lyric},
    {1770, CEvent::MciCmd},   {1771, CEvent::Audio},    {1775, CEvent::Shape},
};
constexpr CKindBox kNotationBoxes[] = {
    {1772, CEvent::Expression}, {1773, CEvent::Hairpin}, {1774, CEvent::Chord},
};
constexpr CManagerGroup kGroups[] = {
    {IDC_MANAGER_ALL_MIDI, kMidiBoxes, static_cast<int>(std::size(kMidiBoxes))},
    {IDC_MANAGER_ALL_SPECIAL, kSpecialBoxes, static_cast<int>(std::size(kSpecialBoxes))},
    {IDC_MANAGER_ALL_NOTATION, kNotationBoxes, static_cast<int>(std::size(kNotationBoxes))},
};

// The kind dialog's choices in radio-button order.
constexpr int kKindOfType[] = {
    CEvent::Note,     CEvent::KeyAft, CEvent::Control, CEvent::Patch,  CEvent::ChanAft, CEvent::Wheel,
    CEvent::Rpn,      CEvent::Nrpn,   CEvent::SysxBank, CEvent::SysxData, CEvent::Text, CEvent::Lyric,
    CEvent::MciCmd,   CEvent::Audio,  CEvent::Shape,   CEvent::Expression, CEvent::Hairpin, CEvent::Chord,
};

// Their buttons, in the same order.
constexpr int kKindButtonIds[] = {1125, 1126, 1127, 1128, 1129, 1193, 1194, 1195, 1202,
                                  1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211};
// This guards the length only. The order of kKindOfType must also match EType, because the enum
// value is used as the index into it.
static_assert(std::size(kKindButtonIds) == std::size(kKindOfType));

} // namespace

CEventListManagerDlg::CEventListManagerDlg(CEventView* pView, CWnd* pParent)
    : CDialog(IDD_EVENT_MANAGER, pParent), m_pView(pView)
{
}

BOOL CEventListManagerDlg::OnInitDialog()
{
    const BOOL bResult = CDialog::OnInitDialog();
    for (const CManagerGroup& group : kGroups)
        for (int i = 0; i < group.nBoxes; ++i)
            CheckDlgButton(group.pBoxes[i].nID,
                           m_pView->GetList().IsKindShown(group.pBoxes[i].nKind) ? BST_CHECKED : BST_UNCHECKED);
    return bResult;
}

BOOL CEventListManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int g = 0; g < static_cast<int>(std::size(kGroups)); ++g) {
            const CManagerGroup& group = kGroups[g];
            if (nID == group.nAllNone) {
                SetGroup(g);
                return TRUE;
            }
            // The box's own state is not read here. The view flips its flag, and the two agree
            // because OnInitDialog started them equal.
            for (int i = 0; i < group.nBoxes; ++i)
                if (nID == group.pBoxes[i].nID) {
                    m_pView->ToggleKindShown(group.pBoxes[i].nKind, TRUE);
                    return TRUE;
                }
        }
    }
    // Clicks on buttons outside the tables, such as the one that closes the dialog, still need the
    // base class.
    return CDialog::OnCommand(wParam, lParam);
}

void CEventListManagerDlg::SetGroup(int nGroup)
{
    const CManagerGroup& group = kGroups[nGroup];
    // Read before the loop, which changes this very box. With Note checked and Wheel unchecked,
    // the MIDI button hides all eight kinds; a second click shows all eight.
    const BOOL bShow = IsDlgButtonChecked(group.pBoxes[0].nID) != BST_CHECKED;
    for (int i = 0; i < group.nBoxes; ++i) {
        // An explicit state instead of a toggle brings a mixed group to one state. For the eight
        // MIDI kinds, seven calls only set the filter and the eighth rebuilds the list.
        m_pView->SetKindShown(group.pBoxes[i].nKind, bShow, i == group.nBoxes - 1);
        CheckDlgButton(group.pBoxes[i].nID, bShow ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CEventListManagerDlg::OnCancel()
{
    CDialog::OnCancel();
    m_pView->Invalidate();
    m_pView->SetFocus();
}

CEventKindDlg::CEventKindDlg(int nKind, BOOL bAudioAllowed, CWnd* pParent)
    : CGenDialog(IDD_EVENT_KIND, pParent), m_bAudioAllowed(bAudioAllowed)
{
    // The table index is the enum value: CEvent::Wheel stands at index 5, which is kWheel. Without
    // a match m_type keeps the kNote of its initialiser.
    for (int i = 0; i < static_cast<int>(std::size(kKindOfType)); ++i)
        if (kKindOfType[i] == nKind)
            m_type.Set(static_cast<EType>(i));
    AddProperty(IDC_KIND_FIRST, &m_type);
}

BOOL CEventKindDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    // Audio and shape events keep their kind; audio is offered only where the track allows it
    // and a shape is never made here.
    const bool bFixed = m_type.Get() == kAudio || m_type.Get() == kShape;
    // For a fixed kind the selected button is disabled along with the others, so the choice cannot
    // be moved away from it.
    for (const int nID : kKindButtonIds)
        if (bFixed || nID == IDC_KIND_SHAPE || (nID == IDC_KIND_AUDIO && !m_bAudioAllowed))
            GetDlgItem(nID)->EnableWindow(FALSE);
    return bResult;
}

int CEventKindDlg::GetKind() const
{
    const int nType = static_cast<int>(m_type.Get());
    return nType >= 0 && nType < static_cast<int>(std::size(kKindOfType)) ? kKindOfType[nType] : CEvent::Note;
}
