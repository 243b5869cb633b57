/*
 * Decides which editing actions a node of the instruments editor allows, supplies the words for
 * them, and turns label text into numbers and titles and back. Each Can function for a single node
 * takes one column of kRules through RulesOf and lets Allows weigh it against the list the node
 * shows; dropping involves two nodes and has its own switch. The noun functions ask the matching
 * Can function first, so an action that is refused has an empty noun. The tables are constant and
 * no state is kept between calls.
 */
#include "instruments/EditorNodes.h"

#include <cctype>
#include <cstdlib>

#include "instruments/DefinitionEdits.h"

namespace {

// When a node kind may do something; the name list kinds depend on the list they show.
enum ERule : unsigned char
{
    kNo,
    kYes,
    kReadList,             // only for a list whose names are its own
    kReadListNotDefault,   // the same, and not a current default of its kind
};

struct CNodeRules
{
    EEditorNode kind;
    ERule editLabel;
    ERule newNode;
    ERule addNode;
    ERule deleteNode;
    ERule drag;
    const char* pszNewNoun;   // null where the noun depends on the list kind
    const char* pszAddNoun;
};

// Rows must stand in the order of EEditorNode, because RulesOf indexes by the enumerator's value
// without searching; a kind inserted in one has to go in at the same place in the other.
constexpr CNodeRules kRules[] = {
    {EEditorNode::InstrumentsRoot, kNo, kNo, kYes, kNo, kNo, "", "Instrument"},
    {EEditorNode::Instrument, kYes, kYes, kNo, kYes, kNo, "Instrument", ""},
    {EEditorNode::BankRoot, kNo, kNo, kYes, kNo, kNo, "", "Patch Names for New Bank"},
    {EEditorNode::Bank, kYes, kYes, kNo, kYes, kNo, "Patch Names for New Bank", ""},
    {EEditorNode::PatchRoot, kNo, kNo, kYes, kNo, kNo, "", "Note Names for New Patch"},
    {EEditorNode::Patch, kYes, kYes, kNo, kYes, kNo, "Note Names for New Patch", ""},
    {EEditorNode::Controller, kNo, kNo, kNo, kNo, kNo, "", ""},
    {EEditorNode::Rpn, kNo, kNo, kNo, kNo, kNo, "", ""},
    {EEditorNode::Nrpn, kNo, kNo, kNo, kNo, kNo, "", ""},
    {EEditorNode::BankSel, kNo, kNo, kNo, kNo, kNo, "", ""},
    {EEditorNode::ListRoot, kNo, kNo, kYes, kNo, kNo, "", nullptr},
    {EEditorNode::NameList, kReadList, kYes, kReadList, kReadListNotDefault, kYes, nullptr, nullptr},
    {EEditorNode::NameItem, kReadList, kReadList, kNo, kReadList, kYes, "Имя", ""},
    {EEditorNode::BankSelRoot, kNo, kNo, kNo, kNo, kNo, "", ""},
    {EEditorNode::BankSelMethod, kNo, kNo, kNo, kNo, kYes, "", ""},
};

const CNodeRules& RulesOf(EEditorNode kind)
{
    return kRules[static_cast<int>(kind)];
}

bool IsReadList(CNameList* pList)
{
    // A null list counts as not read, so a node that shows no list is simply refused.
    return pList && !pList->IsGenerated();
}

BOOL Allows(ERule rule, const CEditorNodeRef& node)
{
    switch (rule) {
    case kYes:
        return 1;
    case kReadList:
        return IsReadList(node.pList);
    case kReadListNotDefault:
        return IsReadList(node.pList) && !IsDefaultNames(node.listKind, node.pList);
    case kNo:
        break;
    }
    return 0;
}

bool IsListOfKind(const CEditorNodeRef& node, ENameListKind kind)
{
    return node.kind == EEditorNode::NameList && node.pList && node.listKind == kind;
}

// Indexed by ENameListKind, as are the two tables after it, so each needs its entries in that
// order.
const char* const kKindWords[kNameListKinds] = {"Patch", "Замечание", "Контроллер", "RPN", "NRPN"};
const char* const kRootLabels[kNameListKinds] = {"Patch Names", "Имена нот", "Controller Names", "RPN Names",
                                                 "NRPN Names"};
const char* const kRootAddNouns[kNameListKinds] = {"Patch Names List", "Note Names List", "Controller Names List",
                                                   "RPN Names List", "NRPN Names List"};
const char* const kBankSelMethods[] = {"Normal", "Controller 0", "Controller 32", "Patch 100.."};

// Reads blanks, a decimal number 0..nMax (or "*" as -1 when bWildcard) and blanks up to "=";
// *ppszRest then points after the "=".
bool ParseNumberBeforeEquals(const char* pszText, int nMax, bool bWildcard, int* pnNumber, const char** ppszRest)
{
    const char* p = pszText;
    while (*p == ' ' || *p == '\t')
        ++p;
    int nNumber = 0;
    if (bWildcard && *p == '*') {
        nNumber = -1;
        ++p;
    } else {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        long nValue = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
            nValue = nValue * 10 + (*p - '0');
            // Tested after each digit, so a long run of digits stops early: with nMax 127, "1280"
            // is refused at 128, before its last digit is read.
            if (nValue > nMax)
                return false;
        }
        nNumber = static_cast<int>(nValue);
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    // The outputs are written only past this test, so a refused text leaves the caller's variables
    // untouched.
    if (*p != '=')
        return false;
    *pnNumber = nNumber;
    *ppszRest = p + 1;
    return true;
}

}   // namespace

BOOL CanEditNodeLabel(const CEditorNodeRef& node)
{
    return Allows(RulesOf(node.kind).editLabel, node);
}

BOOL CanNewNode(const CEditorNodeRef& node)
{
    return Allows(RulesOf(node.kind).newNode, node);
}

BOOL CanAddNode(const CEditorNodeRef& node)
{
    return Allows(RulesOf(node.kind).addNode, node);
}

BOOL CanDeleteNode(const CEditorNodeRef& node)
{
    return Allows(RulesOf(node.kind).deleteNode, node);
}

BOOL CanDragNode(const CEditorNodeRef& node)
{
    return Allows(RulesOf(node.kind).drag, node);
}

BOOL CanDropOnNode(const CEditorNodeRef& target, const CEditorNodeRef& dragged)
{
    switch (target.kind) {
    case EEditorNode::BankRoot:
    case EEditorNode::Bank:
        return IsListOfKind(dragged, kPatchNameList);
    case EEditorNode::PatchRoot:
    case EEditorNode::Patch:
        return IsListOfKind(dragged, kNoteNameList);
    case EEditorNode::Controller:
        return IsListOfKind(dragged, kControllerNameList);
    case EEditorNode::Rpn:
        return IsListOfKind(dragged, kRpnNameList);
    case EEditorNode::Nrpn:
        return IsListOfKind(dragged, kNrpnNameList);
    case EEditorNode::BankSel:
        return dragged.kind == EEditorNode::BankSelMethod;
    case EEditorNode::ListRoot:
        // The root takes only a list of its own kind that has a base; a list based on none is
        // refused.
        return IsListOfKind(dragged, target.listKind) && GetBaseOfList(dragged.pList) != nullptr;
    case EEditorNode::NameList:
        // Lists are based only on lists that are based on none, so a chain is never longer
        // than two: the target must be a base, and the dragged list must not be one.
        return IsListOfKind(dragged, target.listKind) && IsReadList(dragged.pList) && IsReadList(target.pList) &&
               dragged.pList != target.pList && !GetBaseOfList(target.pList) &&
               !HasListsBasedOn(target.listKind, dragged.pList);
    default:
        return 0;
    }
}

CString GetNewNodeNoun(const CEditorNodeRef& node)
{
    if (!CanNewNode(node))
        return CString();
    // The table holds null for this kind, so the noun must be built from the list kind before the
    // lookup below is reached.
    if (node.kind == EEditorNode::NameList)
        return CString(GetNameListKindWord(node.listKind)) + " Name List";
    return CString(RulesOf(node.kind).pszNewNoun);
}

CString GetAddNodeNoun(const CEditorNodeRef& node)
{
    if (!CanAddNode(node))
        return CString();
    // ListRoot and NameList both have a null noun in the table, so each returns before the lookup
    // at the end.
    if (node.kind == EEditorNode::ListRoot)
        return CString(kRootAddNouns[node.listKind]);
    if (node.kind == EEditorNode::NameList)
        return CString(GetNameListKindWord(node.listKind)) + " " + " Name";
    return CString(RulesOf(node.kind).pszAddNoun);
}

const char* GetNameListKindWord(ENameListKind kind)
{
    return kKindWords[kind];
}

const char* GetNameListRootLabel(ENameListKind kind)
{
    return kRootLabels[kind];
}

const char* GetBankSelMethodText(int nMethod)
{
    // 4 is the length of kBankSelMethods; a number outside the table gives an empty text rather
    // than null.
    return nMethod >= 0 && nMethod < 4 ? kBankSelMethods[nMethod] : "";
}

BOOL ParseListLabel(const char* pszText, int nMax, int* pnNumber, CString* pstrTitle)
{
    int nNumber = 0;
    const char* pszRest = nullptr;
    // With nMax 127, "5 = Piano" gives 5 and "Piano", and "* = Piano" gives -1. A number followed
    // by a blank title is refused below.
    if (!pszText || !ParseNumberBeforeEquals(pszText, nMax, true, &nNumber, &pszRest))
        return 0;
    CString strTitle(pszRest);
    strTitle.Trim();
    if (strTitle.IsEmpty())
        return 0;
    *pnNumber = nNumber;
    *pstrTitle = strTitle;
    return 1;
}

BOOL ParseNameLabel(const char* pszText, int nRange, int* pnValue, CString* pstrName)
{
    int nValue = 0;
    const char* pszRest = nullptr;
    // The range becomes a largest value of nRange - 1, so a range of 128 takes 0 to 127. There is
    // no wildcard here, and a range of zero or less is refused first.
    if (!pszText || nRange <= 0 || !ParseNumberBeforeEquals(pszText, nRange - 1, false, &nValue, &pszRest))
        return 0;
    // An empty name is accepted, unlike an empty title in ParseListLabel: "60=" gives 60 and no
    // text.
    CString strName(pszRest);
    strName.Trim();
    *pnValue = nValue;
    *pstrName = strName;
    return 1;
}

CString FormatListLabel(int nNumber, const char* pszTitle)
{
    CString strLabel;
    // Any negative number shows as "*". The result, such as "5 = Piano", has the form that
    // ParseListLabel takes apart again.
    if (nNumber < 0)
        strLabel = "*";
    else
        strLabel.Format("%d", nNumber);
    return strLabel + " = " + pszTitle;
}
