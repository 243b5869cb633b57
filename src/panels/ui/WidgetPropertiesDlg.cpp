/*
 * Edits one widget's properties in a modal dialog and applies them as one undo step.
 * EditWidgetProperties copies the widget's state into the global g_props and an array of fields;
 * while the dialog is open, WidgetPropsProc keeps g_props in step with the controls; after OK,
 * ApplyProperties writes both back, replacing the widget if its kind changed. Because reading,
 * checking and applying share g_props, one such dialog can be open at a time. Filling a list can
 * raise the same notifications as the user does, so bFilling is set around it.
 */
#include "panels/ui/WidgetPropertiesDlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "foundation/WComPtr.h"
#include "instruments/Instruments.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Action.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/PanelUndoActions.h"
#include "panels/PanelorixHost.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/resources.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/PanelWnd.h"
#include "panels/ui/WidgetTargetLists.h"
#include "platform/base/CString.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/Resources.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"

namespace {

// The template's controls.
constexpr int IDC_PROPS_CAPTION = 9006;
constexpr int IDC_PROPS_COMMAND1 = 9007;
constexpr int IDC_PROPS_COMMAND2 = 9008;
constexpr int IDC_PROPS_X = 9009;
constexpr int IDC_PROPS_Y = 9010;
constexpr int IDC_PROPS_WIDTH = 9011;
constexpr int IDC_PROPS_HEIGHT = 9012;
constexpr int IDC_PROPS_MIN = 9013;
constexpr int IDC_PROPS_MAX = 9014;
constexpr int IDC_PROPS_START = 9015;
constexpr int IDC_PROPS_FRAME = 9016;
constexpr int IDC_PROPS_CAPTION_SHOWN = 9017;
constexpr int IDC_PROPS_VALUE_SHOWN = 9018;
constexpr int IDC_PROPS_SPRING_BACK = 9019;
constexpr int IDC_PROPS_KIND = 9043;
constexpr int IDC_PROPS_SOURCE = 9044;
constexpr int IDC_PROPS_ACTION1_KIND = 9045;
constexpr int IDC_PROPS_ACTION1_CHANNEL = 9046;
constexpr int IDC_PROPS_ACTION1_DATA1 = 9047;
constexpr int IDC_PROPS_ACTION1_DATA2 = 9048;
constexpr int IDC_PROPS_ACTION2_KIND = 9049;
constexpr int IDC_PROPS_ACTION2_CHANNEL = 9050;
constexpr int IDC_PROPS_ACTION2_DATA1 = 9051;
constexpr int IDC_PROPS_ACTION2_DATA2 = 9052;
// The labels have ids of their own because LayOutAction shows, hides and rewords them for the
// chosen kind.
constexpr int IDC_PROPS_ACTION1_CHANNEL_LABEL = 9053;
constexpr int IDC_PROPS_ACTION1_DATA1_LABEL = 9054;
constexpr int IDC_PROPS_ACTION1_DATA2_LABEL = 9055;
constexpr int IDC_PROPS_ACTION2_CHANNEL_LABEL = 9056;
constexpr int IDC_PROPS_ACTION2_DATA1_LABEL = 9057;
constexpr int IDC_PROPS_ACTION2_DATA2_LABEL = 9058;
// The two radio buttons need adjoining ids: the field table gives them as the first and last of
// one radio range.
constexpr int IDC_PROPS_TARGET_TRACK = 9112;
constexpr int IDC_PROPS_TARGET_PORT = 9113;
constexpr int IDC_PROPS_ACTION1_PARAMETER = 9148;
constexpr int IDC_PROPS_ACTION2_PARAMETER = 9149;
constexpr int IDC_PROPS_PORT_LIST = 9163;
constexpr int IDC_PROPS_TRACK_LIST = 9164;

// The track property names of "Track Parameter", in the order of the property index.
constexpr UINT IDS_PROPS_TRACK_PROPERTY_FIRST = 29153;
// Has to agree with the registered strings: LayOutAction loads this many from
// IDS_PROPS_TRACK_PROPERTY_FIRST on.
constexpr int kTrackPropertyCount = 11;
constexpr UINT IDS_PROPS_NEEDS_TRACK = 29173;
constexpr UINT IDS_PROPS_START_OUT_OF_RANGE = 29237;

// Both sizes include the terminating zero, so the texts hold up to 255 and 32767 characters.
constexpr int kTextSize = 256;
constexpr int kCommandSize = 32768;

// One row of the action kinds: whether the channel row shows and the labels of the data-1,
// data-2, command text and parameter rows (null: that row is hidden).
struct CActionRow
{
    int nKind;
    const char* pszName;
    bool bChannel;
    // The data-1, command and parameter texts share one label control, so a row sets at most one
    // of the three.
    const char* pszData1;
    const char* pszData2;
    const char* pszCommand;
    const char* pszParameter;
};

// Action 1's kind list holds rows 1 and on, action 2's all of them.
const CActionRow kActionRows[] = {
    {kActionSameAsAbove, "<same as above>", false, nullptr, nullptr, nullptr, nullptr},
    {kActionNone, "<none>", false, nullptr, nullptr, nullptr, nullptr},
    {kActionNote, "Замечание", true, "Ключ:", "Скорость:", nullptr, nullptr},
    {kActionController, "Контроллер", true, "Число:", "Значение:", nullptr, nullptr},
    {kActionPatch, "Изменения патча", true, "Банк:", "Патч:", nullptr, nullptr},
    {kActionPitchWheel, "Основной тон циклу", true, "Количество:", nullptr, nullptr, nullptr},
    {kActionKeyAftertouch, "Ретушевка клавиш", true, "Ключ:", "Давление:", nullptr, nullptr},
    {kActionChannelAftertouch, "Ретушевка канала", true, "Давление:", nullptr, nullptr, nullptr},
    {kActionRpn, "RPN", true, "Число:", "Значение:", nullptr, nullptr},
    {kActionNrpn, "NRPN", true, "Число:", "Значение:", nullptr, nullptr},
    {kActionSysxBank, "Sysx Банк", false, "Банк:", nullptr, nullptr, nullptr},
    {kActionSysxData, "Sysx Данные", false, nullptr, nullptr, "Data:", nullptr},
    {kActionMci, "MCI Команда", false, nullptr, nullptr, "Command:", nullptr},
    {kActionCommand, "Binding", false, nullptr, nullptr, nullptr, "Verb:"},
    {kActionScript, "ZEL Program", false, nullptr, nullptr, "Program:", nullptr},
    {kActionTrackParam, "Track Parameter", false, nullptr, "Значение:", nullptr, "Parameter:"},
    {kActionKeystrokes, "Keystroke(s)", false, nullptr, nullptr, "Keys to send:", nullptr},
    {kActionHardware, "Custom OEM Action", false, nullptr, nullptr, "Action:", nullptr},
};
// The rows stand in the kind lists in this order, so a list index plus the group's nFirstRow gives
// the row. Index 2 is row 3, the controller, for action 1, but row 2, the note, for action 2.
// Moving a row moves its entry in both lists.
constexpr int kActionRowCount = static_cast<int>(std::size(kActionRows));

// The row of a kind; a kind that no row has maps to row 0.
int RowOfKind(int nKind)
{
    // Row 0 is "<same as above>". ReadAction raises it to row 1 for action 1, whose list lacks
    // that entry.
    for (int nRow = 0; nRow < kActionRowCount; ++nRow) {
        if (kActionRows[nRow].nKind == nKind)
            return nRow;
    }
    return 0;
}

// The controls of one action's group.
struct CActionControls
{
    int nKind;
    int nChannelLabel;
    int nChannel;
    int nData1Label;
    int nData1;
    int nParameter;
    int nData2Label;
    int nData2;
    int nCommand;
    int nFirstRow;   // the row of the kind list's first entry
};

// The ids are given by position and have to follow the member order of CActionControls. Element 0
// is action 1, element 1 action 2.
const CActionControls kActionControls[2] = {
    {IDC_PROPS_ACTION1_KIND, IDC_PROPS_ACTION1_CHANNEL_LABEL, IDC_PROPS_ACTION1_CHANNEL,
     IDC_PROPS_ACTION1_DATA1_LABEL, IDC_PROPS_ACTION1_DATA1, IDC_PROPS_ACTION1_PARAMETER,
     IDC_PROPS_ACTION1_DATA2_LABEL, IDC_PROPS_ACTION1_DATA2, IDC_PROPS_COMMAND1, 1},
    {IDC_PROPS_ACTION2_KIND, IDC_PROPS_ACTION2_CHANNEL_LABEL, IDC_PROPS_ACTION2_CHANNEL,
     IDC_PROPS_ACTION2_DATA1_LABEL, IDC_PROPS_ACTION2_DATA1, IDC_PROPS_ACTION2_PARAMETER,
     IDC_PROPS_ACTION2_DATA2_LABEL, IDC_PROPS_ACTION2_DATA2, IDC_PROPS_COMMAND2, 0},
};

// A data-1 or data-2 number of an action: the text, its place in the list and, when the text
// is that number, the number.
struct CDataCells
{
    // This text is what gets checked and applied; nNumber and bValid only steer how the list is
    // filled and what it selects.
    std::string strText;
    // -1 while no entry is selected.
    int nPosition = -1;
    int nNumber = 0;
    bool bValid = false;
    // An entry's position less this count is its index among the named values.
    int nAbove = 0;   // the entries above the named values
    // Kept from the filling of the list until the user picks an entry, so that NamedValue walks
    // the same names that were shown. Null for the banks of the patch kind.
    CWComPtr<CNameList> names;
};

struct CActionCells
{
    int nKind = kActionNone;
    int nListIndex = -1;
    // A plain pointer without a reference, set anew by LoadInstrument at each layout and cleared
    // when the dialog ends.
    IInstrument* pInstrument = nullptr;
    int nBank = -1;
    int nPatch = -1;
    // A fixed buffer and not a string, because the field table hands its address and capacity to
    // the dialog kit. The same holds for the command, caption and source.
    std::vector<char> channel = std::vector<char>(kTextSize, '\0');
    CDataCells data1;
    CDataCells data2;
    std::vector<char> command = std::vector<char>(kCommandSize, '\0');
    // nParam1 is used by the command kind and nParam2, a track property index, by the track
    // parameter kind; for other kinds ApplyAction passes 0 for both.
    int nParam1 = 0;
    int nParam2 = 0;
};

// The dialog's program-wide cells.
struct CPropsCells
{
    CPanel* pPanel = nullptr;
    CSeq* pSeq = nullptr;
    // Null while no dialog runs; WidgetPropsProc then leaves initialisation and commands to the
    // default handling.
    CWidget* pWidget = nullptr;
    std::vector<char> caption = std::vector<char>(kTextSize, '\0');
    std::vector<char> source = std::vector<char>(kTextSize, '\0');
    int nTarget = CWidget::kTargetTrack;
    std::string strTrack;
    // Counted from 1; 0 when the track is given by a text that is not a constant.
    int nChosenTrack = 0;
    std::string strPort;
    // Whether nChosenPort holds a real number, since 0 can be a port as well as the unset state.
    bool bHasPort = false;
    int nChosenPort = 0;
    // The track, counted from 1, whose instrument names the notes, controllers and patches. 0 or
    // less selects the default instrument.
    int nInstrumentTrack = 1;
    // The target lists: the variables' entries above, then the run of tracks or ports.
    int nTrackAbove = 0;
    int nTrackCount = 0;
    int nPortAbove = 0;
    int nPortCount = 0;
    int nControlKind = 0;
    int nMin = 0;
    int nMax = 0;
    int nStart = 0;
    CActionCells actions[2];
    // Set while the dialog fills its lists, and before it has opened: those changes are not the
    // user's.
    bool bFilling = true;
};
CPropsCells g_props;

// Writes into the existing storage and never resizes it, so the addresses already handed to the
// field table stay valid. A text of 300 characters is cut to 255 in a 256-byte buffer; the buffer
// must not be empty, as the last byte is kept for the terminating zero.
void CopyText(std::vector<char>& buffer, const std::string& strText)
{
    const std::size_t nLength = std::min(strText.size(), buffer.size() - 1);
    std::copy_n(strText.begin(), nLength, buffer.begin());
    buffer[nLength] = '\0';
}

// Used with kTextSize - 1, which keeps the strings no longer than what the fixed buffers can hold.
std::string Cut(const std::string& strText, std::size_t nMax)
{
    return strText.size() <= nMax ? strText : strText.substr(0, nMax);
}

// Null if the dialog has no such control. The cast is unchecked, so nId has to name a combo box.
CComboBox* ComboOf(CWnd& dlg, int nId)
{
    return static_cast<CComboBox*>(dlg.GetDlgItem(nId));
}

std::string ItemText(CWnd& dlg, int nId)
{
    CString strText;
    dlg.GetDlgItemText(nId, strText);
    return strText.c_str();
}

std::string EntryText(CComboBox& list, int nEntry)
{
    CString strText;
    list.GetLBText(nEntry, strText);
    return strText.c_str();
}

// Showing a control also enables it, while hiding leaves the enabled state alone. A control that
// does not exist is skipped.
void ShowItem(CWnd& dlg, int nId, bool bShow)
{
    if (CWnd* pItem = dlg.GetDlgItem(nId)) {
        pItem->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        if (bShow)
            pItem->EnableWindow(TRUE);
    }
}

void EnableItem(CWnd& dlg, int nId, bool bEnable)
{
    if (CWnd* pItem = dlg.GetDlgItem(nId))
        pItem->EnableWindow(bEnable ? TRUE : FALSE);
}

// Holds a list handed out with a reference of its own.
void TakeList(CWComPtr<CNameList>& holder, CNameList* pList)
{
    // The holder takes its own reference first and only then is the handed-out one released; the
    // other order could destroy the list before it is held.
    holder = pList;
    if (pList)
        pList->Release();
}

// --- the instrument's named values -----------------------------------------------------------

// The instrument, bank and patch of the instrument track, else the default instrument.
void LoadInstrument(CActionCells& action)
{
    CTrack* pTrack = nullptr;
    // Track numbers count from 1 and GetTrack from 0, so track 3 is GetTrack(2). A track that does
    // not exist falls through to the default instrument.
    if (g_props.pSeq && g_props.nInstrumentTrack > 0)
        pTrack = g_props.pSeq->GetTrack(g_props.nInstrumentTrack - 1);
    if (pTrack) {
        action.pInstrument = pTrack->GetProps().GetInstrument();
        action.nBank = pTrack->GetProps().GetBank();
        action.nPatch = pTrack->GetProps().GetPatch();
    } else {
        action.pInstrument = GetDefaultInstrument();
        // No bank or patch is known without a track.
        action.nBank = -1;
        action.nPatch = -1;
    }
}

// The instrument's banks that have patch names, without the unused entries.
std::vector<int> InstrumentBanks(IInstrument& instrument)
{
    std::vector<int> banks;
    int* pBanks = nullptr;
    int nCount = 0;
    if (instrument.GetBanks(&pBanks, &nCount) && pBanks) {
        for (int i = 0; i < nCount; ++i) {
            // -1 marks an unused entry. Leaving it out here, for filling and for lookup alike,
            // keeps list positions and bank indexes in step.
            if (pBanks[i] != -1)
                banks.push_back(pBanks[i]);
        }
    }
    // Runs on each path, also when GetBanks failed; CoTaskMemFree accepts null.
    CoTaskMemFree(pBanks);
    return banks;
}

// The data-1 name list of a kind (none for the patch kind, whose entries are banks).
CNameList* Data1NameList(IInstrument& instrument, const CActionCells& action)
{
    switch (action.nKind) {
    case kActionNote:
    case kActionKeyAftertouch:
        // Note names can differ by bank and patch, so LoadInstrument has to run before this.
        return instrument.GetNoteNames(action.nBank, action.nPatch);
    case kActionController:
        return instrument.GetControllerNames();
    case kActionRpn:
        return instrument.GetRpnNames();
    case kActionNrpn:
        return instrument.GetNrpnNames();
    default:
        // Callers take null as a kind without names: TakeList, AddNamedEntries and ValueAt all
        // accept it.
        return nullptr;
    }
}

// Walks a name list to entry nIndex (from 0); FALSE past its end.
bool ValueAt(CNameList* pList, int nIndex, int& nValue)
{
    if (!pList)
        return false;
    // The walk starts at -1 and goes through nIndex + 1 entries, so index 0 takes one step. nIndex
    // has to be 0 or more; OnDataList sees to that by comparing with nAbove first.
    int nPos = -1;
    CString strName;
    for (int i = 0; i <= nIndex; ++i) {
        if (!pList->NextEntry(&nPos, &nValue, &strName))
            return false;
    }
    return true;
}

// Adds the list's entries (with "%u-" before the name when bNumbered), selecting the one whose
// value is the valid number.
void AddNamedEntries(CComboBox& list, CNameList* pNames, bool bNumbered, const CDataCells& data)
{
    if (!pNames)
        return;
    // Entries are added in the order of the walk, which ValueAt repeats to turn a position back
    // into a value.
    int nPos = -1;
    int nValue = 0;
    CString strName;
    while (pNames->NextEntry(&nPos, &nValue, &strName)) {
        CString strEntry;
        // Value 7 named "Bend" shows as "7-Bend" when numbered, else as "Bend".
        if (bNumbered)
            strEntry.Format("%u-%s", static_cast<unsigned>(nValue), strName.c_str());
        else
            strEntry = strName;
        const int nEntry = list.AddString(strEntry.c_str());
        // If several entries carry the number, the last one ends up selected.
        if (data.bValid && nValue == data.nNumber)
            list.SetCurSel(nEntry);
    }
}

// Records the list's selection; without one, the list shows the text.
void FinishDataList(CComboBox& list, CDataCells& data)
{
    // Has to come after the last entry is added and selected, since both the recorded position and
    // the fallback text depend on the final selection.
    data.nPosition = list.GetCurSel();
    if (data.nPosition < 0)
        list.SetWindowText(data.strText.c_str());
}

// Lets the callers pass an empty text to AddVariableEntries as null.
const char* TextOrNone(const std::string& strText)
{
    return strText.empty() ? nullptr : strText.c_str();
}

// Builds the list in three parts: the variables, then the named banks or values, then a bare
// number if the present one has no name. OnDataList relies on that order when it turns an entry
// into a value.
void FillData1List(CComboBox& list, CActionCells& action)
{
    CDataCells& data = action.data1;
    CListRefill refill(list);
    // The count is taken here, right after the variables, because every later entry is placed
    // relative to it.
    data.nAbove = AddVariableEntries(list, *g_props.pPanel, TextOrNone(data.strText));
    // Names from an earlier kind are dropped first; the patch branch and a missing instrument
    // leave this null.
    data.names = nullptr;
    if (action.pInstrument) {
        if (action.nKind == kActionPatch) {
            for (int nBank : InstrumentBanks(*action.pInstrument)) {
                CWComPtr<CNameList> patches;
                TakeList(patches, action.pInstrument->GetPatchNames(nBank));
                CString strEntry;
                // Bank 5 with the title "Strings" shows as "5-Strings"; a bank without a patch
                // list shows as "5-".
                strEntry.Format("%u-%s", static_cast<unsigned>(nBank), patches ? patches->GetTitle().c_str() : "");
                const int nEntry = list.AddString(strEntry.c_str());
                if (data.bValid && nBank == data.nNumber)
                    list.SetCurSel(nEntry);
            }
        } else {
            TakeList(data.names, Data1NameList(*action.pInstrument, action));
            const bool bNumbered = action.nKind == kActionRpn || action.nKind == kActionNrpn;
            AddNamedEntries(list, data.names, bNumbered, data);
        }
    }
    // A number that no entry stands for gets one of its own at the end, say "130". Picking that
    // entry later finds no named value, and OnDataList keeps its text, which is the same number.
    if (data.bValid && list.GetCurSel() < 0)
        list.SetCurSel(list.AddString(std::to_string(data.nNumber).c_str()));
    FinishDataList(list, data);
}

// Only the patch kind has named values here. Other kinds show the variables and, for a constant,
// its bare number.
void FillData2List(CComboBox& list, CActionCells& action)
{
    CDataCells& data = action.data2;
    CListRefill refill(list);
    // A plain number is not offered to the variable entries as the present text; it is selected
    // further down.
    data.nAbove = AddVariableEntries(list, *g_props.pPanel, data.bValid ? nullptr : TextOrNone(data.strText));
    data.names = nullptr;
    // A patch number without a name gets no entry of its own; FinishDataList then shows it as
    // text.
    if (action.nKind == kActionPatch) {
        if (action.pInstrument) {
            TakeList(data.names, action.pInstrument->GetPatchNames(action.nBank));
            AddNamedEntries(list, data.names, false, data);
        }
    } else if (data.bValid) {
        list.SetCurSel(list.AddString(std::to_string(data.nNumber).c_str()));
    }
    FinishDataList(list, data);
}

// The value of a named entry of a data list, found by walking the names to its position.
bool NamedValue(const CActionCells& action, bool bData1, int nIndex, int& nValue)
{
    if (bData1 && action.nKind == kActionPatch) {
        if (!action.pInstrument)
            return false;
        // The banks are read again instead of being stored; the index fits because FillData1List
        // went through the same filtered sequence. An index past the banks belongs to the added
        // bare number and fails.
        const std::vector<int> banks = InstrumentBanks(*action.pInstrument);
        if (nIndex < 0 || nIndex >= static_cast<int>(banks.size()))
            return false;
        nValue = banks[static_cast<std::size_t>(nIndex)];
        return true;
    }
    // Without a name list ValueAt returns false, so the caller keeps the entry's text.
    return ValueAt(bData1 ? action.data1.names : action.data2.names, nIndex, nValue);
}

// --- the dialog -------------------------------------------------------------------------------

// The rows of one action shown for its kind, their lists filled.
void LayOutAction(CPanelDialog& dlg, int nAction)
{
    // Arranges one group in a fixed order: show or hide its controls, load the instrument, then
    // fill the lists that show. Called for the first layout, after a change of kind and after a
    // change of target.
    const CActionControls& ids = kActionControls[nAction];
    CActionCells& action = g_props.actions[nAction];
    const CActionRow& row = kActionRows[RowOfKind(action.nKind)];
    // Stays set to the end of the function, so that the changes made here are not taken for the
    // user's and written back into the cells.
    g_props.bFilling = true;

    ShowItem(dlg, ids.nChannelLabel, row.bChannel);
    ShowItem(dlg, ids.nChannel, row.bChannel);
    if (row.pszData1)
        dlg.SetDlgItemText(ids.nData1Label, row.pszData1);
    ShowItem(dlg, ids.nData1, row.pszData1 != nullptr);
    if (row.pszData2)
        dlg.SetDlgItemText(ids.nData2Label, row.pszData2);
    ShowItem(dlg, ids.nData2, row.pszData2 != nullptr);
    // The command text takes the data-1 label, as does the parameter below; which one applies
    // follows from the row.
    if (row.pszCommand)
        dlg.SetDlgItemText(ids.nData1Label, row.pszCommand);
    ShowItem(dlg, ids.nCommand, row.pszCommand != nullptr);
    if (row.pszParameter)
        dlg.SetDlgItemText(ids.nData1Label, row.pszParameter);
    ShowItem(dlg, ids.nParameter, row.pszParameter != nullptr);
    // Decided after the three possible texts, because any of them needs this label visible.
    ShowItem(dlg, ids.nData1Label, row.pszData1 || row.pszCommand || row.pszParameter);
    ShowItem(dlg, ids.nData2Label, row.pszData2 != nullptr);
    dlg.Invalidate(TRUE);

    // Has to come before both data lists, which take their names from the instrument, bank and
    // patch loaded here.
    LoadInstrument(action);
    CPanel& panel = *g_props.pPanel;
    if (CComboBox* pChannel = ComboOf(dlg, ids.nChannel); pChannel && row.bChannel) {
        const std::string strChannel = action.channel.data();
        CListRefill refill(*pChannel);
        AddVariableEntries(*pChannel, panel, TextOrNone(strChannel));
        // A text that selected no variable entry is put back as typed text, since refilling the
        // list may have lost it.
        if (pChannel->GetCurSel() < 0)
            pChannel->SetWindowText(strChannel.c_str());
    }
    if (CComboBox* pData1 = ComboOf(dlg, ids.nData1); pData1 && row.pszData1)
        FillData1List(*pData1, action);
    if (CComboBox* pData2 = ComboOf(dlg, ids.nData2); pData2 && row.pszData2)
        FillData2List(*pData2, action);
    if (CComboBox* pParameter = ComboOf(dlg, ids.nParameter); pParameter && row.pszParameter) {
        pParameter->ResetContent();
        if (action.nKind == kActionTrackParam) {
            // Entries are added in index order, so a position in this list is the track property
            // index held in nParam2.
            for (int i = 0; i < kTrackPropertyCount; ++i)
                pParameter->AddString(LoadResString(nullptr, IDS_PROPS_TRACK_PROPERTY_FIRST + static_cast<UINT>(i)));
            pParameter->SetCurSel(action.nParam2);
        } else if (action.nKind == kActionCommand && panel.GetHost()) {
            // The host fills this list and later reads the selection through ReadCommandList;
            // without a host it stays empty.
            panel.GetHost()->FillCommandList(pParameter, static_cast<DWORD>(action.nParam1));
        }
    }
    g_props.bFilling = false;
}

// Both groups name their values from the same instrument track, so a change of target concerns
// both.
void LayOutBothActions(CPanelDialog& dlg)
{
    LayOutAction(dlg, 0);
    LayOutAction(dlg, 1);
}

// Fills the lists from g_props, which has to be complete by now. The action groups come last
// because LayOutAction sets and clears bFilling itself.
void InitDialog(CPanelDialog& dlg)
{
    CPanel& panel = *g_props.pPanel;
    CWidget& widget = *g_props.pWidget;
    g_props.bFilling = true;

    if (CComboBox* pKinds = ComboOf(dlg, IDC_PROPS_KIND)) {
        pKinds->ResetContent();
        for (int nKind = 0; nKind < GetFactoryCount(); ++nKind) {
            CWidgetCtlFactory* pFactory = GetFactory(nKind);
            // A kind without a factory still gets an empty entry, because the list position is the
            // kind number.
            pKinds->AddString(pFactory ? pFactory->GetName().c_str() : "");
        }
        pKinds->SetCurSel(g_props.nControlKind);
        // A cluster keeps its kind while it holds widgets, and the root always.
        const bool bFixed = !widget.GetParent() || (g_props.nControlKind == kControlCluster && widget.GetChildCount() > 0);
        pKinds->EnableWindow(bFixed ? FALSE : TRUE);
    }

    if (CComboBox* pTracks = ComboOf(dlg, IDC_PROPS_TRACK_LIST)) {
        // A track given by number is chosen in the list; any other text stays as typed.
        CListRefill refill(*pTracks);
        // A number is selected in the run of tracks; only a text that is not a constant is offered
        // to the variable entries.
        const bool bNumbered = g_props.nChosenTrack > 0;
        g_props.nTrackAbove = AddVariableEntries(*pTracks, panel, bNumbered ? nullptr : TextOrNone(g_props.strTrack));
        g_props.nTrackCount = FillTrackEntries(*pTracks, g_props.pSeq);
        if (bNumbered)
            SelectTargetNumber(*pTracks, g_props.nTrackAbove, g_props.nTrackCount, g_props.nChosenTrack, false);
        if (pTracks->GetCurSel() < 0)
            pTracks->SetWindowText(g_props.strTrack.c_str());
    }

    if (CComboBox* pPorts = ComboOf(dlg, IDC_PROPS_PORT_LIST)) {
        CListRefill refill(*pPorts);
        // Numbers down to minus the virtual bus count are looked up in the list: with 4 buses -4
        // qualifies and -5 does not. Anything else is shown as text.
        const bool bNumbered = g_props.bHasPort && g_props.nChosenPort >= -GetVirtualBusCount();
        g_props.nPortAbove = AddVariableEntries(*pPorts, panel, bNumbered ? nullptr : TextOrNone(g_props.strPort));
        g_props.nPortCount = FillPortEntries(*pPorts, g_props.pSeq, GetVirtualBusCount(), GetHardwareOutPortCount());
        if (bNumbered)
            SelectTargetNumber(*pPorts, g_props.nPortAbove, g_props.nPortCount, g_props.nChosenPort, true);
        if (pPorts->GetCurSel() < 0)
            pPorts->SetWindowText(g_props.strPort.c_str());
    }

    for (int nAction = 0; nAction < 2; ++nAction) {
        CComboBox* pKinds = ComboOf(dlg, kActionControls[nAction].nKind);
        if (!pKinds)
            continue;
        pKinds->ResetContent();
        // Starts at row 1 for action 1 and at row 0 for action 2, in line with nListIndex as
        // ReadAction computed it.
        for (int nRow = kActionControls[nAction].nFirstRow; nRow < kActionRowCount; ++nRow)
            pKinds->AddString(kActionRows[nRow].pszName);
        pKinds->SetCurSel(g_props.actions[nAction].nListIndex);
    }

    if (CComboBox* pSource = ComboOf(dlg, IDC_PROPS_SOURCE)) {
        const std::string strSource = g_props.source.data();
        CListRefill refill(*pSource);
        AddVariableEntries(*pSource, panel, TextOrNone(strSource));
    }

    // Only the list of the chosen target can be used; the other keeps its contents in case the
    // user switches over.
    EnableItem(dlg, IDC_PROPS_TRACK_LIST, g_props.nTarget == CWidget::kTargetTrack);
    EnableItem(dlg, IDC_PROPS_PORT_LIST, g_props.nTarget == CWidget::kTargetPort);
    g_props.bFilling = false;
    LayOutBothActions(dlg);
}

// An error box captioned "Error", then the focus on the control.
void ShowErrorOn(CPanelDialog& dlg, UINT nMessageId, int nFocusId)
{
    ShowPanelError(nMessageId, LoadResString(nullptr, nMessageId));
    dlg.GotoDlgCtrl(dlg.GetDlgItem(nFocusId));
}

// The recorded formula error, then the focus on the list with the faulty characters selected.
void ShowFormulaErrorOn(CPanelDialog& dlg, int nListId)
{
    // The position is fetched before the message is shown and used afterwards to mark the fault.
    int nPosition = 0;
    int nEnd = 0;
    GetFormulaError(&nPosition, &nEnd);
    ShowFormulaError();
    CWnd* pList = dlg.GetDlgItem(nListId);
    if (!pList)
        return;
    // The focus moves first, since taking the focus can itself change the selection in the list's
    // edit field.
    dlg.GotoDlgCtrl(pList);
    // The message packs the start into the low word and the end into the high word. A start of -1
    // would remove the selection, so a negative one becomes 0.
    pList->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(std::max(nPosition, 0), nEnd));
}

// Whether the text compiles; shows the fault on the list when it does not.
bool CheckTextOn(CPanelDialog& dlg, const std::string& strText, bool bRequired, int nListId)
{
    // Action 1 serves as the compiler for each text checked here, including those of action 2, the
    // value source and the target; the text is passed in, not taken from the action.
    if (g_props.pWidget->GetAction1().CheckText(strText.c_str(), bRequired ? TRUE : FALSE))
        return true;
    ShowFormulaErrorOn(dlg, nListId);
    return false;
}

bool CheckActionTexts(CPanelDialog& dlg, int nAction)
{
    const CActionControls& ids = kActionControls[nAction];
    const CActionCells& action = g_props.actions[nAction];
    const std::string strChannel = action.channel.data();
    // The texts checked for a kind are the formula texts that ApplyAction passes on for it. Kinds
    // with a command text or a command number have nothing to compile and pass. The checks stop at
    // the first fault, so the user sees one message at a time.
    switch (action.nKind) {
    case kActionRpn:
    case kActionNrpn:
    case kActionNote:
    case kActionKeyAftertouch:
    case kActionController:
    case kActionPatch:
        return CheckTextOn(dlg, strChannel, false, ids.nChannel)
               && CheckTextOn(dlg, action.data1.strText, true, ids.nData1)
               && CheckTextOn(dlg, action.data2.strText, true, ids.nData2);
    case kActionChannelAftertouch:
    case kActionPitchWheel:
        return CheckTextOn(dlg, strChannel, false, ids.nChannel)
               && CheckTextOn(dlg, action.data1.strText, true, ids.nData1);
    case kActionSysxBank:
        return CheckTextOn(dlg, action.data1.strText, true, ids.nData1);
    case kActionTrackParam:
        return CheckTextOn(dlg, action.data2.strText, true, ids.nData2);
    default:
        return true;
    }
}

// The checks before the kit's own OK, in their order; false keeps the dialog open.
bool CheckBeforeOk(CPanelDialog& dlg)
{
    // Source, target, range and actions are checked in turn, and the first fault ends the check
    // with the focus on its control.
    if (!CheckTextOn(dlg, g_props.source.data(), false, IDC_PROPS_SOURCE))
        return false;
    const int nKind1 = g_props.actions[0].nKind;
    const int nKind2 = g_props.actions[1].nKind;
    // One action that needs a target is enough to make the target text required.
    const bool bRequired = ActionKindNeedsTarget(nKind1) || ActionKindNeedsTarget(nKind2);
    if (g_props.nTarget == CWidget::kTargetPort) {
        // A track parameter acts on a track, so this is refused whichever of the two actions asks
        // for it; the focus goes to the radio button that would put it right.
        if (nKind1 == kActionTrackParam || nKind2 == kActionTrackParam) {
            ShowErrorOn(dlg, IDS_PROPS_NEEDS_TRACK, IDC_PROPS_TARGET_TRACK);
            return false;
        }
        if (!CheckTextOn(dlg, g_props.strPort, bRequired, IDC_PROPS_PORT_LIST))
            return false;
    } else if (!CheckTextOn(dlg, g_props.strTrack, bRequired, IDC_PROPS_TRACK_LIST)) {
        return false;
    }
    // Min may be greater than Max: with 10 and 0 the start has to lie in 0..10. The three numbers
    // come from g_props, because this check runs before the default handling of OK.
    const int nLow = std::min(g_props.nMin, g_props.nMax);
    const int nHigh = std::max(g_props.nMin, g_props.nMax);
    if (g_props.nStart < nLow || g_props.nStart > nHigh) {
        ShowErrorOn(dlg, IDS_PROPS_START_OUT_OF_RANGE, IDC_PROPS_START);
        return false;
    }
    return CheckActionTexts(dlg, 0) && CheckActionTexts(dlg, 1);
}

// A text read as a decimal number; 0 when it is none.
int ReadNumber(const std::string& strText)
{
    // "12abc" gives 12 and "99999999999" gives 2147483647: strtoll stops at the first character
    // that is no digit, and the clamp keeps the result within int.
    const long long nValue = std::strtoll(strText.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(nValue, INT_MIN, INT_MAX));
}

// The data-1 (bData1) or data-2 list of an action changed by the user.
void OnDataList(CPanelDialog& dlg, int nAction, bool bData1, WORD nCode)
{
    CActionCells& action = g_props.actions[nAction];
    CDataCells& data = bData1 ? action.data1 : action.data2;
    const int nId = bData1 ? kActionControls[nAction].nData1 : kActionControls[nAction].nData2;
    CComboBox* pList = ComboOf(dlg, nId);
    if (!pList)
        return;
    if (nCode == CBN_SELCHANGE) {
        const int nEntry = pList->GetCurSel();
        if (nEntry < 0)
            return;
        data.nPosition = nEntry;
        // On CBN_SELCHANGE the edit field still holds the old text, so the text is read from the
        // entry. It stands if the entry is a variable or an unnamed number.
        data.strText = Cut(EntryText(*pList, nEntry), kTextSize - 1);
        int nValue = 0;
        // With 3 entries above, entry 5 is the named value at index 2. If its value is 60, strText
        // becomes "60" in place of the shown name, because the name would not be the number to
        // apply.
        data.bValid = nEntry >= data.nAbove && NamedValue(action, bData1, nEntry - data.nAbove, nValue);
        if (data.bValid) {
            data.nNumber = nValue;
            data.strText = std::to_string(nValue);
        }
    } else if (nCode == CBN_EDITCHANGE) {
        data.strText = Cut(ItemText(dlg, nId), kTextSize - 1);
        // Finds the entry that reads exactly like the typed text, -1 if there is none; the text
        // itself counts in either case.
        data.nPosition = pList->FindStringExact(-1, data.strText.c_str());
        // Typed text is kept as a formula even when it is a plain number; the next filling shows
        // it as text.
        data.bValid = false;
    }
}

// Takes over a track or port that was picked or typed, then lays out the action groups again.
void OnTargetList(CPanelDialog& dlg, bool bTrack, WORD nCode)
{
    const int nId = bTrack ? IDC_PROPS_TRACK_LIST : IDC_PROPS_PORT_LIST;
    CComboBox* pList = ComboOf(dlg, nId);
    std::string& strText = bTrack ? g_props.strTrack : g_props.strPort;
    if (!pList)
        return;
    if (nCode == CBN_SELCHANGE) {
        const int nEntry = pList->GetCurSel();
        if (nEntry < 0)
            return;
        // The entry's text stands for a variable; for a track or port of the run it is replaced by
        // the number just below.
        strText = Cut(EntryText(*pList, nEntry), kTextSize - 1);
        int nNumber = 0;
        if (bTrack ? GetTargetNumber(*pList, g_props.nTrackAbove, g_props.nTrackCount, nEntry, nNumber)
                   : GetTargetNumber(*pList, g_props.nPortAbove, g_props.nPortCount, nEntry, nNumber)) {
            strText = std::to_string(nNumber);
            // Only a track picked by number changes the instrument track. A typed text or a
            // variable leaves the names as they were.
            if (bTrack)
                g_props.nInstrumentTrack = nNumber;
        }
    } else if (nCode == CBN_EDITCHANGE) {
        strText = Cut(ItemText(dlg, nId), kTextSize - 1);
    } else {
        // Other notifications, such as the opening of the list, must not rebuild the action
        // groups.
        return;
    }
    LayOutBothActions(dlg);
}

// Called for both actions with the same control id; an id that belongs to the other group matches
// nothing here.
void OnActionCommand(CPanelDialog& dlg, int nAction, int nId, WORD nCode)
{
    const CActionControls& ids = kActionControls[nAction];
    CActionCells& action = g_props.actions[nAction];
    if (nId == ids.nKind && nCode == CBN_SELCHANGE) {
        const int nIndex = ComboOf(dlg, nId)->GetCurSel();
        if (nIndex < 0)
            return;
        action.nListIndex = nIndex;
        action.nKind = kActionRows[std::min(nIndex + ids.nFirstRow, kActionRowCount - 1)].nKind;
        // Only this group depends on its kind, so the other one is left as it is.
        LayOutAction(dlg, nAction);
    } else if (nId == ids.nChannel) {
        // The edit field still shows the old text at this notification, so a picked channel is
        // read from the list entry and only a typed one from the control.
        if (nCode == CBN_SELCHANGE) {
            CComboBox* pList = ComboOf(dlg, nId);
            if (pList->GetCurSel() >= 0)
                CopyText(action.channel, EntryText(*pList, pList->GetCurSel()));
        } else if (nCode == CBN_EDITCHANGE) {
            CopyText(action.channel, ItemText(dlg, nId));
        }
    } else if (nId == ids.nData1 || nId == ids.nData2) {
        OnDataList(dlg, nAction, nId == ids.nData1, nCode);
    } else if (nId == ids.nParameter && nCode == CBN_SELCHANGE) {
        // Both are cleared first, so that at most the one belonging to the present kind is set.
        action.nParam1 = 0;
        action.nParam2 = 0;
        CComboBox* pList = ComboOf(dlg, nId);
        if (action.nKind == kActionCommand && g_props.pPanel->GetHost())
            action.nParam1 = static_cast<int>(g_props.pPanel->GetHost()->ReadCommandList(pList));
        else if (action.nKind == kActionTrackParam)
            action.nParam2 = pList->GetCurSel();
    } else if (nId == ids.nCommand && nCode == EN_CHANGE) {
        CopyText(action.command, ItemText(dlg, nId));
    }
}

// Stores each change in g_props at once, because the checks on OK and the laying out of the lists
// read from there and not from the controls.
void OnCommand(CPanelDialog& dlg, int nId, WORD nCode)
{
    switch (nId) {
    case IDC_PROPS_KIND:
        if (nCode == CBN_SELCHANGE)
            g_props.nControlKind = ComboOf(dlg, nId)->GetCurSel();
        return;
    case IDC_PROPS_SOURCE:
        if (nCode == CBN_SELCHANGE) {
            CComboBox* pList = ComboOf(dlg, nId);
            if (pList->GetCurSel() >= 0)
                CopyText(g_props.source, EntryText(*pList, pList->GetCurSel()));
        } else if (nCode == CBN_EDITCHANGE) {
            CopyText(g_props.source, ItemText(dlg, nId));
        }
        return;
    case IDC_PROPS_TARGET_TRACK:
    case IDC_PROPS_TARGET_PORT:
        if (nCode == BN_CLICKED) {
            // Kept here as well as in the radio field, since CheckBeforeOk needs the choice before
            // the dialog's fields are read back.
            g_props.nTarget = nId == IDC_PROPS_TARGET_TRACK ? CWidget::kTargetTrack : CWidget::kTargetPort;
            EnableItem(dlg, IDC_PROPS_TRACK_LIST, g_props.nTarget == CWidget::kTargetTrack);
            EnableItem(dlg, IDC_PROPS_PORT_LIST, g_props.nTarget == CWidget::kTargetPort);
        }
        return;
    case IDC_PROPS_TRACK_LIST:
    case IDC_PROPS_PORT_LIST:
        OnTargetList(dlg, nId == IDC_PROPS_TRACK_LIST, nCode);
        return;
    case IDC_PROPS_MIN:
    case IDC_PROPS_MAX:
    case IDC_PROPS_START:
        if (nCode == EN_CHANGE) {
            // Half-typed numbers pass through here too: an empty box or a lone minus sign counts
            // as 0 until more is typed.
            const int nValue = ReadNumber(ItemText(dlg, nId));
            (nId == IDC_PROPS_MIN ? g_props.nMin : nId == IDC_PROPS_MAX ? g_props.nMax : g_props.nStart) = nValue;
        }
        return;
    default:
        // Each remaining id is offered to both groups; one that is in neither has no effect.
        for (int nAction = 0; nAction < 2; ++nAction)
            OnActionCommand(dlg, nAction, nId, nCode);
        return;
    }
}

// Handles initialisation and commands first and then lets the default handling see the message.
// The exception is an OK that fails the checks: it returns 0 at once and the dialog stays open.
LRESULT WidgetPropsProc(CPanelDialog& dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG && g_props.pWidget) {
        InitDialog(dlg);
    } else if (message == WM_COMMAND && g_props.pWidget) {
        const int nId = LOWORD(wParam);
        if (nId == IDOK) {
            if (!CheckBeforeOk(dlg))
                return 0;
        } else if (!g_props.bFilling) {
            // Reached only outside the filling of lists, so g_props takes in just the user's own
            // changes.
            OnCommand(dlg, nId, HIWORD(wParam));
        }
    }
    return PanelDialogDefault(dlg, message, wParam, lParam);
}

// --- opening and applying ------------------------------------------------------------------------

void ReadAction(CAction& source, CActionCells& action, int nFirstRow)
{
    // Starts from empty cells, so nothing of an earlier widget remains in the buffers or flags.
    action = CActionCells{};
    CopyText(action.channel, Cut(source.GetChannelText(), kTextSize - 1));
    // A constant node gives its number and that number as text; anything else, a missing node
    // included, gives the text as written and no number.
    const auto readData = [](CDependent* pNode, const std::string& strText, CDataCells& data) {
        data.bValid = pNode && pNode->IsConstant();
        data.nNumber = data.bValid ? pNode->GetValue() : 0;
        data.strText = data.bValid ? std::to_string(data.nNumber) : Cut(strText, kTextSize - 1);
    };
    readData(source.GetData1Node(), source.GetData1Text(), action.data1);
    readData(source.GetData2Node(), source.GetData2Text(), action.data2);
    // The command kinds keep their text in the place of data 1, which is also where ApplyAction
    // writes it.
    CopyText(action.command, source.GetData1Text());
    action.nParam1 = source.GetParam1();
    action.nParam2 = source.GetParam2();
    // Action 1 has no "<same as above>": a kind no row has is no action there.
    const int nRow = std::max(RowOfKind(source.GetActionKind()), nFirstRow);
    action.nKind = kActionRows[nRow].nKind;
    // The controller is row 3: index 2 in action 1's list and index 3 in action 2's.
    action.nListIndex = nRow - nFirstRow;
}

// Reads the chosen target and also prepares the other one, so that its list has something to show
// if the user switches over. Needs g_props.pSeq to be set.
void ReadTarget(CWidget& widget)
{
    g_props.strTrack = Cut(widget.GetTrackText(), kTextSize - 1);
    if (widget.GetTargetMode() == CWidget::kTargetTrack) {
        g_props.nTarget = CWidget::kTargetTrack;
        CDependent* pNode = widget.GetTrackNode();
        // Only a constant is selected as a number. A variable track stays a text, though its
        // present value still picks the instrument track below.
        g_props.nChosenTrack = pNode && pNode->IsConstant() ? widget.GetTrackNumber() : 0;
        g_props.nInstrumentTrack = widget.GetTrackNumber();
        CTrack* pTrack = g_props.pSeq && g_props.nInstrumentTrack > 0 ? g_props.pSeq->GetTrack(g_props.nInstrumentTrack - 1) : nullptr;
        // In track mode the port list starts from the port of the track itself, if that track
        // exists.
        g_props.bHasPort = pTrack != nullptr;
        g_props.nChosenPort = pTrack ? pTrack->GetProps().GetPort() : 0;
        // A port below minus the virtual bus count is not shown as a number; its text stays empty.
        g_props.strPort = pTrack && g_props.nChosenPort >= -GetVirtualBusCount() ? std::to_string(g_props.nChosenPort) : std::string();
    } else {
        g_props.nTarget = CWidget::kTargetPort;
        g_props.nChosenTrack = 0;
        // A port target has no track of its own, so the value names come from track 1.
        g_props.nInstrumentTrack = 1;
        CDependent* pNode = widget.GetPortNode();
        g_props.bHasPort = pNode && pNode->IsConstant();
        g_props.nChosenPort = g_props.bHasPort ? widget.GetPort() : 0;
        g_props.strPort = Cut(widget.GetPortText(), kTextSize - 1);
    }
}

// Passes on only what the kind uses and null or 0 for the rest, so that values entered for an
// earlier choice of kind are not stored with the new one.
void ApplyAction(CAction& target, const CActionCells& action)
{
    const char* pszChannel = action.channel.data();
    const char* pszData1 = action.data1.strText.c_str();
    const char* pszData2 = action.data2.strText.c_str();
    switch (action.nKind) {
    case kActionSysxBank:
        target.SetAction(action.nKind, nullptr, pszData1, nullptr, 0, 0);
        break;
    case kActionMci:
    case kActionSysxData:
    case kActionScript:
    case kActionKeystrokes:
    case kActionHardware:
        // The command text goes where the other kinds pass their data-1 text.
        target.SetAction(action.nKind, nullptr, action.command.data(), nullptr, 0, 0);
        break;
    case kActionRpn:
    case kActionNrpn:
    case kActionNote:
    case kActionKeyAftertouch:
    case kActionController:
    case kActionPatch:
        target.SetAction(action.nKind, pszChannel, pszData1, pszData2, 0, 0);
        break;
    case kActionChannelAftertouch:
    case kActionPitchWheel:
        target.SetAction(action.nKind, pszChannel, pszData1, nullptr, 0, 0);
        break;
    case kActionCommand:
        target.SetAction(action.nKind, nullptr, nullptr, nullptr, action.nParam1, 0);
        break;
    case kActionTrackParam:
        target.SetAction(action.nKind, nullptr, nullptr, pszData2, 0, action.nParam2);
        break;
    default:
        target.SetAction(action.nKind, nullptr, nullptr, nullptr, 0, 0);
        break;
    }
}

// The widget has to have a control; EditWidgetProperties and ReplaceByKind make sure of that
// before it is used.
RECT ControlRect(CWidget* pWidget)
{
    return pWidget->GetControl()->GetPosition();
}

// A widget of the new kind in the old one's place, with its id and foreground colour; the old
// one is deleted. Null, nothing changed, when none can be made.
CWidget* ReplaceByKind(CPanel& panel, CPanelWnd& window, CWidget* pOld, int nKind)
{
    CWCluster* pParent = pOld->GetParent();
    CWidget* pNew = CreateWidget(nKind, &panel, pParent);
    if (!pNew)
        return nullptr;
    // A widget without a control is of no use here; it is deleted before anything about the old
    // one has changed.
    if (!pNew->GetControl()) {
        delete pNew;
        return nullptr;
    }
    // The new widget keeps the old one's place among its siblings.
    if (pParent)
        pParent->MoveBefore(pNew, pOld);
    pNew->SetId(pOld->GetId());
    // From here on only the new widget carries the id, while the old one still exists until the
    // end of the function.
    pOld->SetId(0);
    CWidgetCtl* pControl = pNew->GetControl();
    // The foreground colour is taken over; the background stays the one the new control was made
    // with.
    pControl->SetColors(pOld->GetControl()->GetForegroundColor(), pControl->GetBackgroundColor());
    // The rectangle comes from the old control, so this has to precede the delete.
    window.InvalidatePanelRect(ControlRect(pOld), TRUE);
    // The caller's pointer is invalid after this and has to be replaced by the result.
    delete pOld;
    return pNew;
}

// The fields after OK, applied to the widget as one undo step.
int ApplyProperties(CPanel& panel, CPanelWnd& window, CWidget* pWidget, const PanelField* pFields)
{
    // Searches without an end test, so the id has to be one of those in the field table.
    const auto field = [pFields](int nId) {
        for (int i = 0;; ++i) {
            if (pFields[i].nId == nId)
                return pFields[i].nValue;
        }
    };
    // Actions stay off while the new settings go in and are switched on again on both ways out.
    panel.SetActionsEnabled(FALSE);
    // Made before the first change so that it can hold the widget as it was. If the allocation
    // fails the pointer is null and the edit goes ahead without an undo step.
    std::unique_ptr<CPanelUndoEditProperties> pAction(new (std::nothrow) CPanelUndoEditProperties(&panel, pWidget));
    // Repaints the old place; the new one is repainted at the end, as the widget may have moved or
    // changed size.
    window.InvalidatePanelRect(ControlRect(pWidget), TRUE);
    // The kind goes first, because a new kind means a new widget and all the settings below have
    // to reach that one.
    if (g_props.nControlKind != pWidget->GetControl()->GetKind()) {
        CWidget* pNew = ReplaceByKind(panel, window, pWidget, g_props.nControlKind);
        if (!pNew) {
            // Nothing was replaced, so the prepared undo action is dropped and the widget keeps
            // its old settings.
            panel.SetActionsEnabled(TRUE);
            return 0;
        }
        pWidget = pNew;
    }
    CWidgetCtl& control = *pWidget->GetControl();
    pWidget->SetValueSource(g_props.source.data());
    ApplyAction(pWidget->GetAction1(), g_props.actions[0]);
    ApplyAction(pWidget->GetAction2(), g_props.actions[1]);
    // The text of the target that was not chosen is set to null, so only the chosen one carries
    // the user's text.
    if (g_props.nTarget == CWidget::kTargetTrack) {
        pWidget->SetTrackText(g_props.strTrack.c_str());
        pWidget->SetPortText(nullptr);
    } else {
        pWidget->SetTrackText(nullptr);
        pWidget->SetPortText(g_props.strPort.c_str());
    }
    control.SetCaption(g_props.caption.data());
    control.SetFrame(field(IDC_PROPS_FRAME));
    control.SetCaptionShown(field(IDC_PROPS_CAPTION_SHOWN));
    control.SetValueShown(field(IDC_PROPS_VALUE_SHOWN));
    pWidget->SetRect(field(IDC_PROPS_X), field(IDC_PROPS_Y), field(IDC_PROPS_WIDTH), field(IDC_PROPS_HEIGHT));
    // Comes before the value is read and clamped, since GetMin and GetMax have to reflect the new
    // range.
    control.SetRange(field(IDC_PROPS_MIN), field(IDC_PROPS_MAX), field(IDC_PROPS_START), field(IDC_PROPS_SPRING_BACK));
    if (CWCluster* pParent = pWidget->GetParent())
        pParent->NormalizeParent(FALSE);
    // A value from before can lie outside the new range: 127 with a range of 0 to 100 becomes 100.
    // std::clamp needs GetMin to be no greater than GetMax.
    const int nValue = pWidget->GetValue();
    const int nClamped = std::clamp(nValue, control.GetMin(), control.GetMax());
    if (nClamped != nValue)
        pWidget->SetValue(nClamped, TRUE, nullptr, FALSE);
    panel.SetModified();
    if (pAction) {
        // Completed only after the value is corrected, so the step covers the whole edit; then the
        // window takes ownership.
        pAction->Complete();
        window.AddUndo(pAction.release());
    }
    panel.SetActionsEnabled(TRUE);
    window.InvalidatePanelRect(ControlRect(pWidget), TRUE);
    return 1;
}

constexpr DWORD kPropsLabel = SS_LEFT;
constexpr DWORD kPropsEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// No text can be typed into these lists, so an entry's position is all that has to be recorded.
constexpr DWORD kPropsList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// These lists take typed text as well, since a formula or variable may stand in place of a number.
// They are not sorted: the handlers work out tracks, ports and named values from entry positions.
constexpr DWORD kPropsCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPropsCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

CDialogItemTemplate Item(const char* pszClass, const char* pszText, int nId, DWORD dwStyle, CDlgUnitRect rect)
{
    return CDialogItemTemplate{pszClass, pszText, nId, dwStyle, rect};
}

// One action's group at x: the kind, channel, data-1 (or parameter list) and data-2 rows, and
// the command text over the data rows. The title wraps (the second action's is longer than
// the group is wide) onto up to three lines, which the rows start below.
void AddActionGroup(std::vector<CDialogItemTemplate>& items, short x, const char* pszTitle, const CActionControls& ids)
{
    // ES_WANTRETURN lets the Enter key start a new line in the command text instead of pressing
    // the default button.
    constexpr DWORD kPropsCommand = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    // Places an item relative to the group's left edge; y is counted from the top of the dialog.
    // The casts are needed because braces do not allow narrowing an int to a short.
    const auto at = [x](int dx, int y, int cx, int cy) {
        return CDlgUnitRect{static_cast<short>(x + dx), static_cast<short>(y), static_cast<short>(cx), static_cast<short>(cy)};
    };
    items.push_back(Item("Button", pszTitle, -1, BS_GROUPBOX | BS_MULTILINE, at(0, 160, 157, 109)));
    items.push_back(Item("Static", "Вид:", -1, kPropsLabel, at(6, 190, 36, 8)));
    // The height of a combo box includes its dropped list, so 160 does not push the next row down.
    items.push_back(Item("ComboBox", "", ids.nKind, kPropsList, at(44, 188, 107, 160)));
    items.push_back(Item("Static", "Канал:", ids.nChannelLabel, kPropsLabel, at(6, 206, 36, 8)));
    items.push_back(Item("ComboBox", "", ids.nChannel, kPropsCombo, at(44, 204, 107, 100)));
    items.push_back(Item("Static", "", ids.nData1Label, kPropsLabel, at(6, 222, 36, 8)));
    items.push_back(Item("ComboBox", "", ids.nData1, kPropsCombo, at(44, 220, 107, 100)));
    // Lies in the same place as the data-1 list and the top of the command text; LayOutAction
    // shows at most one of the three.
    items.push_back(Item("ComboBox", "", ids.nParameter, kPropsList, at(44, 220, 107, 160)));
    items.push_back(Item("Static", "", ids.nData2Label, kPropsLabel, at(6, 238, 36, 8)));
    items.push_back(Item("ComboBox", "", ids.nData2, kPropsCombo, at(44, 236, 107, 100)));
    items.push_back(Item("Edit", "", ids.nCommand, kPropsCommand, at(44, 220, 107, 44)));
}

// Builds the dialog in code, in dialog units. Items are tabbed through in the order they are
// added.
CDialogTemplate PropertiesTemplate()
{
    CDialogTemplate dlg;
    dlg.strCaption = "Свойства приспособления";
    dlg.dwStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dlg.rect = {0, 0, 332, 276};
    dlg.strFontFace = "MS Sans Serif";
    dlg.nPointSize = 8;
    dlg.items = {
        Item("Static", "Стиль:", -1, kPropsLabel, {7, 9, 40, 8}),
        Item("ComboBox", "", IDC_PROPS_KIND, kPropsList, {50, 7, 110, 120}),
        Item("Static", "Метка:", -1, kPropsLabel, {7, 27, 40, 8}),
        Item("Edit", "", IDC_PROPS_CAPTION, kPropsEdit, {50, 25, 110, 12}),
        Item("Static", "Подпись:", -1, kPropsLabel, {7, 45, 40, 8}),
        Item("ComboBox", "", IDC_PROPS_SOURCE, kPropsCombo, {50, 43, 110, 100}),
        Item("Button", "Показать границу", IDC_PROPS_FRAME, kPropsCheck, {168, 8, 95, 10}),
        Item("Button", "Показать метку", IDC_PROPS_CAPTION_SHOWN, kPropsCheck, {168, 26, 95, 10}),
        Item("Button", "Показать значение", IDC_PROPS_VALUE_SHOWN, kPropsCheck, {168, 44, 95, 10}),
        Item("Button", "Авто. на дорожке:", IDC_PROPS_TARGET_TRACK, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 63, 76, 10}),
        Item("ComboBox", "", IDC_PROPS_TRACK_LIST, kPropsCombo, {85, 61, 178, 120}),
        Item("Button", "Направить в порт:", IDC_PROPS_TARGET_PORT, BS_AUTORADIOBUTTON, {7, 81, 76, 10}),
        Item("ComboBox", "", IDC_PROPS_PORT_LIST, kPropsCombo, {85, 79, 178, 120}),
        Item("Button", "Размещение", -1, BS_GROUPBOX, {7, 97, 157, 46}),
        Item("Static", "X:", -1, kPropsLabel, {13, 111, 30, 8}),
        Item("Edit", "", IDC_PROPS_X, kPropsEdit, {44, 109, 30, 12}),
        Item("Static", "Y:", -1, kPropsLabel, {86, 111, 28, 8}),
        Item("Edit", "", IDC_PROPS_Y, kPropsEdit, {116, 109, 30, 12}),
        Item("Static", "Ширина:", -1, kPropsLabel, {13, 127, 30, 8}),
        Item("Edit", "", IDC_PROPS_WIDTH, kPropsEdit, {44, 125, 30, 12}),
        Item("Static", "Высота:", -1, kPropsLabel, {86, 127, 28, 8}),
        Item("Edit", "", IDC_PROPS_HEIGHT, kPropsEdit, {116, 125, 30, 12}),
        Item("Button", "Диапазон", -1, BS_GROUPBOX, {168, 97, 157, 46}),
        Item("Static", "Min:", -1, kPropsLabel, {174, 111, 20, 8}),
        Item("Edit", "", IDC_PROPS_MIN, kPropsEdit, {196, 109, 40, 12}),
        Item("Static", "Max:", -1, kPropsLabel, {250, 111, 20, 8}),
        Item("Edit", "", IDC_PROPS_MAX, kPropsEdit, {272, 109, 40, 12}),
        Item("Static", "Начало:", -1, kPropsLabel, {174, 127, 28, 8}),
        Item("Edit", "", IDC_PROPS_START, kPropsEdit, {204, 125, 40, 12}),
        Item("Button", "Подпружиненный", IDC_PROPS_SPRING_BACK, kPropsCheck, {168, 147, 100, 10}),
    };
    // The two groups are 157 wide and start at 7 and 168, so they end at 164 and 325, inside the
    // width of 332 and in line with the two boxes above them.
    AddActionGroup(dlg.items, 7, "Первичное действие:", kActionControls[0]);
    AddActionGroup(dlg.items, 168, "Вернуть действик к минимальному Значению, если отличается:", kActionControls[1]);
    dlg.items.push_back(Item("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {270, 7, 55, 14}));
    dlg.items.push_back(Item("Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {270, 24, 55, 14}));
    dlg.items.push_back(Item("Button", "Помощь", IDC_PANEL_HELP, BS_PUSHBUTTON | WS_TABSTOP, {270, 41, 55, 14}));
    return dlg;
}

// Clears the edited-widget cell when the dialog ends, however it ends, and lets go of the
// name lists, which must not outlive the instrument definitions.
struct CEditedWidgetCell
{
    ~CEditedWidgetCell()
    {
        // Makes WidgetPropsProc ignore any later initialisation or command message. The texts and
        // numbers stay in g_props until the next opening resets them.
        g_props.pWidget = nullptr;
        for (CActionCells& action : g_props.actions) {
            action.data1.names = nullptr;
            action.data2.names = nullptr;
            action.pInstrument = nullptr;
        }
    }
};

}   // namespace

// Reads the widget into g_props, runs the dialog and applies the result. Returns 0 without a
// widget or control, after a cancel and when a widget of the new kind cannot be made; 1 when the
// edit was applied.
int EditWidgetProperties(CPanel& panel, CPanelWnd& window, CWidget* pWidget)
{
    CWidgetCtl* pControl = pWidget ? pWidget->GetControl() : nullptr;
    if (!pControl)
        return 0;
    // Stands before the filling of g_props and is destroyed when the function returns, which is
    // after ApplyProperties has used the cells.
    const CEditedWidgetCell cell;
    // Also sets bFilling again, so notifications that arrive before InitDialog are not taken for
    // the user's.
    g_props = CPropsCells{};
    g_props.pPanel = &panel;
    g_props.pSeq = panel.GetSeq();
    g_props.pWidget = pWidget;
    CopyText(g_props.caption, pControl->GetCaption());
    CopyText(g_props.source, pWidget->GetValueSourceText() ? pWidget->GetValueSourceText() : "");
    // Comes after pSeq is set, because in track mode it looks up the track's port there.
    ReadTarget(*pWidget);
    g_props.nControlKind = pControl->GetKind();
    ReadAction(pWidget->GetAction1(), g_props.actions[0], kActionControls[0].nFirstRow);
    ReadAction(pWidget->GetAction2(), g_props.actions[1], kActionControls[1].nFirstRow);

    int x = 0;
    int y = 0;
    int nWidth = 0;
    int nHeight = 0;
    pControl->GetPos(x, y);
    pControl->GetSize(&nWidth, &nHeight);
    // A cluster holding widgets cannot be smaller than they are.
    int nMinWidth = 4;
    int nMinHeight = 4;
    // Children from 10 to 130 across give a least width of 120. Without children, or for another
    // kind of control, the least size stays 4 by 4.
    RECT children;
    if (pControl->GetKind() == kControlCluster && pWidget->GetChildCount() > 0 && pWidget->GetRect(children)) {
        nMinWidth = children.right - children.left;
        nMinHeight = children.bottom - children.top;
    }
    // Taken as the two ends were given, in either order; CheckBeforeOk sorts them out.
    g_props.nMin = pControl->GetRangeA();
    g_props.nMax = pControl->GetRangeB();
    g_props.nStart = pControl->GetInitialValue();
    // An empty caption leaves the box unchecked even if the control has its caption switched on.
    const int bCaptionShown = pControl->IsCaptionShown() && !pControl->GetCaption().empty() ? 1 : 0;

    CActionCells& action1 = g_props.actions[0];
    CActionCells& action2 = g_props.actions[1];
    // The text fields point into the buffers of g_props, which must keep their storage until the
    // dialog has closed. Fields marked kPanelFieldOwn are filled and read by the procedures here.
    PanelField fields[] = {
        {IDC_PROPS_CAPTION, kPanelFieldText, 0, g_props.caption.data(), 0, kTextSize - 1},
        {IDC_PROPS_SOURCE, kPanelFieldText, 0, g_props.source.data(), 0, kTextSize - 1},
        {IDC_PROPS_TARGET_TRACK, kPanelFieldRadio, g_props.nTarget, nullptr, IDC_PROPS_TARGET_TRACK, IDC_PROPS_TARGET_PORT},
        {IDC_PROPS_TRACK_LIST, kPanelFieldOwn},
        {IDC_PROPS_PORT_LIST, kPanelFieldOwn},
        {IDC_PROPS_KIND, kPanelFieldOwn},
        {IDC_PROPS_FRAME, kPanelFieldCheck, pControl->HasFrame() ? 1 : 0},
        {IDC_PROPS_CAPTION_SHOWN, kPanelFieldCheck, bCaptionShown},
        {IDC_PROPS_VALUE_SHOWN, kPanelFieldCheck, pControl->IsValueShown() ? 1 : 0},
        {IDC_PROPS_ACTION1_KIND, kPanelFieldOwn, action1.nListIndex},
        {IDC_PROPS_ACTION1_CHANNEL, kPanelFieldText, 0, action1.channel.data(), 0, kTextSize - 1},
        {IDC_PROPS_ACTION1_DATA1, kPanelFieldOwn},
        {IDC_PROPS_ACTION1_DATA2, kPanelFieldOwn},
        {IDC_PROPS_COMMAND1, kPanelFieldText, 0, action1.command.data(), 0, kCommandSize - 1},
        {IDC_PROPS_ACTION2_KIND, kPanelFieldOwn, action2.nListIndex},
        {IDC_PROPS_ACTION2_CHANNEL, kPanelFieldText, 0, action2.channel.data(), 0, kTextSize - 1},
        {IDC_PROPS_ACTION2_DATA1, kPanelFieldOwn},
        {IDC_PROPS_ACTION2_DATA2, kPanelFieldOwn},
        {IDC_PROPS_COMMAND2, kPanelFieldText, 0, action2.command.data(), 0, kCommandSize - 1},
        {IDC_PROPS_X, kPanelFieldInt, x, nullptr, 0, 32767},
        {IDC_PROPS_Y, kPanelFieldInt, y, nullptr, 0, 32767},
        {IDC_PROPS_WIDTH, kPanelFieldInt, nWidth, nullptr, nMinWidth, 32767},
        {IDC_PROPS_HEIGHT, kPanelFieldInt, nHeight, nullptr, nMinHeight, 32767},
        {IDC_PROPS_MIN, kPanelFieldInt, g_props.nMin, nullptr, INT_MIN, INT_MAX},
        {IDC_PROPS_MAX, kPanelFieldInt, g_props.nMax, nullptr, INT_MIN, INT_MAX},
        {IDC_PROPS_START, kPanelFieldInt, g_props.nStart, nullptr, INT_MIN, INT_MAX},
        {IDC_PROPS_SPRING_BACK, kPanelFieldCheck, pControl->IsSpringBack() ? 1 : 0},
    };
    // Guards the number of fields against a lost or added entry; the order matters too, as the
    // target is read by its index below.
    static_assert(std::size(fields) == 27);
    if (!PanelDialogBox(panel.GetSeq(), AfxGetMainWnd(), "WidgetProps", fields, static_cast<int>(std::size(fields)),
                        WidgetPropsProc))
        return 0;
    // Element 2 is the radio pair, whose value uses the same numbers as CWidget's target modes.
    g_props.nTarget = fields[2].nValue;
    return ApplyProperties(panel, window, pWidget, fields);
}

void RegisterWidgetPropertiesResources()
{
    // Static, so the table outlives the call. The track property names follow the property index,
    // which is also their position in the parameter list; there are as many as
    // kTrackPropertyCount.
    static const CStringResource kStrings[] = {
        {IDS_PROPS_TRACK_PROPERTY_FIRST, "Mute"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 1, "Archive"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 2, "Solo"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 3, "Arm"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 4, "Port"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 5, "Канал"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 6, "Volume"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 7, "Pan"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 8, "Time+"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 9, "Key+"},
        {IDS_PROPS_TRACK_PROPERTY_FIRST + 10, "Vel+"},
        {IDS_PROPS_NEEDS_TRACK, "The Kind of Action you have chosen requires a track assignment."},
        {IDS_PROPS_START_OUT_OF_RANGE, "Initial value must be between the Min and Max range values!"},
    };
    GetResources().RegisterStrings("widget properties", kStrings);

    // The template is built once, when this line is first reached, and stays in place afterwards.
    static const CDialogResource kDialogs[] = {{IDD_WIDGET_PROPS, PropertiesTemplate()}};
    GetResources().RegisterDialogs("widget properties", kDialogs);
}
