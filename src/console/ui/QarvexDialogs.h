#pragma once
// The hardware-mixer console's three dialogs that work on the hardware directly (no song data,
// no undo; every change takes effect at once): the clock-source chooser, the varispeed of one
// clock source with its sample rate, and the output patcher that routes a patch group to the
// hardware's physical outputs. Each shows the hardware's actual state after every change, so a
// source the hardware switched off by itself, or a patch it refused, is seen at once.
// Thread: user-interface thread. Each dialog holds a reference on the enumerator or source it
// was given and on every item it lists, and releases them when it ends however it ends.
#include <memory>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "uikit/ui/GenDialog.h"
#include "uikit/ui/MFCFader.h"

struct IEnumQrvxClockSources;
struct IQrvxSystem;
struct IEnumQrvxIO;
struct IQrvxClockSource;
struct IQrvxIO;
struct IQrvxPatchGroup;
class CComboBox;
class CListBox;

constexpr UINT IDD_QRVX_BUS_OUTPUT = 634;
constexpr UINT IDD_QARVEX_CLOCK_SOURCES = 636;
constexpr UINT IDD_QARVEX_VARISPEED = 638;
constexpr int IDC_QRVX_OUTPUT_LIST = 1934;
constexpr int IDC_QARVEX_CLOCK_LIST = 1935;
constexpr int IDC_QRVX_GROUP_COMBO = 1936;
constexpr int IDC_QARVEX_RATE_TEXT = 1940;
constexpr int IDC_QARVEX_SPEED_TEXT = 1941;
constexpr int IDC_QARVEX_FADER_PLACE = 1942;
constexpr int IDC_QARVEX_VARISPEED = 1964;
constexpr int IDC_QARVEX_VARISPEED_FADER = 33768;
// "The application was unable to set the current clock source ..."
constexpr UINT IDS_QARVEX_CLOCK_REFUSED = 16934;

// The hardware console's commands: the dialog over the system's outputs (output patcher) or its
// clock sources, run modally; nothing when the system cannot give them. FALSE then.
BOOL RunQrvxOutputPatcher(IQrvxSystem* pSystem, CWnd* pParent);
BOOL RunQarvexClockSources(IQrvxSystem* pSystem, CWnd* pParent);

// Which of the hardware's clock sources are active: a multiple-selection list of their names.
class CQarvexClockSourcesDlg : public CGenDialog
{
public:
    CQarvexClockSourcesDlg(IEnumQrvxClockSources* pSources, CWnd* pParent);
    ~CQarvexClockSourcesDlg() override;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // A listed source with the active flag as the list last showed it.
    struct CEntry
    {
        IQrvxClockSource* pSource;   // one reference
        int nActive;
    };

    CListBox* List() const;
    CEntry* EntryAt(int nIndex) const;
    // Activates the newly selected sources and deactivates the deselected ones.
    void ApplySelection();
    // Selects what the hardware reports active and deselects the rest.
    void FollowHardware();
    // Some selected source answers its varispeed range.
    void EnableVarispeed();
    void OpenVarispeed();
    void ReleaseAll();

    IEnumQrvxClockSources* m_pSources;   // one reference until the dialog ends
    std::vector<std::unique_ptr<CEntry>> m_entries;
};

// The speed of one clock source on a fader, and its sample rate read every second.
class CQarvexVarispeedDlg : public CDialog
{
public:
    CQarvexVarispeedDlg(IQrvxClockSource* pSource, CWnd* pParent);
    ~CQarvexVarispeedDlg() override;

    BOOL OnInitDialog() override;
    CMFC_Fader2& GetFader() { return m_fader; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    static constexpr UINT_PTR kRateTimer = 33968;

    void ShowSpeed();
    void ShowRateIfChanged();

    IQrvxClockSource* m_pSource;   // one reference
    CMFC_Fader2 m_fader;
    CBitmap m_backing;
    DWORD m_dwShownRate = 0;
};

// Routes the chosen patch group to the outputs selected in the list. Cancel patches every
// output back to the group it had when the dialog opened.
class CQrvxBusOutputDlg : public CGenDialog
{
public:
    CQrvxBusOutputDlg(IEnumQrvxIO* pOutputs, CWnd* pParent);
    ~CQrvxBusOutputDlg() override;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // An output and the group it had when the dialog opened (may be null).
    struct CInputPair
    {
        IQrvxIO* pOutput;                // one reference
        IQrvxPatchGroup* pOriginal;      // one reference or null
    };

    CComboBox* Groups() const;
    CListBox* Outputs() const;
    IQrvxPatchGroup* SelectedGroup() const;
    void FillOutputs();
    void PatchSelected();
    void ReleaseListItems();
    void ReleaseGroups();
    void ReleasePairs();

    IEnumQrvxIO* m_pOutputs;             // one reference until the dialog ends
    std::vector<CInputPair> m_pairs;     // one per output whose group could be read
};
