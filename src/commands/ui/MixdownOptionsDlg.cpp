/*
 * Builds the control templates shared by the mixdown dialogs and runs the plain options dialog.
 * The dialog translates between the channel layout in the options and an entry index in the layout
 * list, while the mix helper base handles the sources and the check boxes. Data goes from the
 * options to the controls at opening and back on OK.
 */
#include "commands/ui/MixdownOptionsDlg.h"

#include <utility>

#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"
#include "shell/MixdownOptions.h"

namespace {

// The options dialog offers stereo and mono only.
constexpr const char* kStreamLayouts[] = {"Mix To Stereo Stream", "Mix To Mono Stream"};

} // namespace

// The order of the items is also the order in which Tab walks the controls, so new ones belong
// beside their neighbours.
std::vector<CDialogItemTemplate> MixdownDialogControls(bool bBounce)
{
    std::vector<CDialogItemTemplate> items;
    if (bBounce) {
        items.push_back({"Static", "Назначение:", -1, SS_LEFT, {7, 9, 50, 8}});
        items.push_back({"ComboBox", "", IDC_MIX_DESTINATION, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {60, 7, 166, 100}});
    }
    items.push_back({"Static", "Формат:", -1, SS_LEFT, {7, 25, 50, 8}});
    items.push_back({"ComboBox", "", IDC_MIX_LAYOUT, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {60, 23, 166, 60}});
    items.push_back({"Static", "Шины источники:", -1, SS_LEFT, {7, 41, 100, 8}});
    items.push_back({"ListBox", "", IDC_MIX_SOURCES, LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                     {7, 51, 100, 96}});
    if (bBounce)
        items.push_back({"Button", "Каждый источник разделяет микс", IDC_MIX_EACH_SOURCE, BS_AUTOCHECKBOX | WS_TABSTOP,
                         {7, 151, 140, 10}});
    // What the mix includes: a column of boxes beside the source list, ending above the
    // per-source box, whose label runs on under the column.
    const std::pair<const char*, int> boxes[] = {
        {"Приглушить/Соло", IDC_MIX_MUTE_SOLO}, {"Авто. трека", IDC_MIX_TRACK_AUTOMATION},
        {"Авто. клипа", IDC_MIX_CLIP_AUTOMATION}, {"Дополнительно", IDC_MIX_ADDITIONAL},
        {"FX Авто.", IDC_MIX_EFFECT_AUTOMATION}, {"Основаная Авто.", IDC_MIX_MAIN_AUTOMATION},
        {"Лучший FX", IDC_MIX_TOP_EFFECTS}, {"FX Трека", IDC_MIX_TRACK_EFFECTS}, {"Возвращение", IDC_MIX_RETURNS}};
    // The nine boxes start at 41 and step by 12: the last begins at 41 + 8 * 12 = 137 and ends at
    // 147, just above the per-source box at 151.
    short nTop = 41;
    for (const auto& [pszLabel, nID] : boxes) {
        items.push_back({"Button", pszLabel, nID, BS_AUTOCHECKBOX | WS_TABSTOP, {120, nTop, 100, 10}});
        nTop += 12;
    }
    items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {233, 7, 50, 14}});
    items.push_back({"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {233, 25, 50, 14}});
    return items;
}

void FillMixdownLayouts(CWnd* pDlg, std::span<const char* const> layouts)
{
    for (const char* pszLayout : layouts)
        pDlg->SendDlgItemMessage(IDC_MIX_LAYOUT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszLayout));
}

CMixdownOptionsDlg::CMixdownOptionsDlg(CBaseDocument* pDoc, CMixdownOptions& options, CWnd* pParent)
    : CGenDialog(IDD_MIXDOWN_OPTIONS, pParent), CMixDlgHlpr(pDoc, options)
{
    // The per-source box depends on the chosen sources, so it is brought up to date when focus
    // leaves the list.
    AddControlNotify(LBN_KILLFOCUS, IDC_MIX_SOURCES, [this] { UpdateEachSourceCheck(this); });
    // Any layout other than mono opens as the stereo entry.
    m_nLayoutEntry = options.nChannelLayout == kExportMono ? 1 : 0;
}

BOOL CMixdownOptionsDlg::OnInitDialog()
{
    // The entries must be in the list before the base class runs the first data exchange, which
    // selects one by index.
    FillMixdownLayouts(this, kStreamLayouts);
    CGenDialog::OnInitDialog();
    if (!Init(this)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    return TRUE;
}

void CMixdownOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_MIX_LAYOUT, m_nLayoutEntry);
    ExchangeMixBoxes(pDX);
}

void CMixdownOptionsDlg::OnOK()
{
    // A failed exchange leaves the dialog open and the layout option unchanged.
    if (!UpdateData(TRUE))
        return;
    // The second entry is the mono mix, not the mix into separate sides.
    m_options.nChannelLayout = m_nLayoutEntry == 1 ? kExportMono : kExportStereo;
    // The sources are read from the list control, so this comes before the dialog ends.
    ReadSources(this);
    EndDialog(IDOK);
}
