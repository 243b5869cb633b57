#pragma once
// What the definitions editor lets the user do with each kind of tree node: edit its label,
// create a node (New, Add), delete it, drag it and accept a dragged node. The rules are one
// table over the node kinds, refined for name lists by whether the list is read (its names
// are its own) and whether it is a current default. The label grammars of banks, patches and
// names live here too, so the window code only asks and shows.
// Thread: user-interface thread (the rules read the lists' state).
#include "instruments/NameLists.h"
#include "platform/base/CString.h"

enum class EEditorNode
{
    InstrumentsRoot,
    Instrument,
    BankRoot,        // "Patch Names for Banks"
    Bank,
    PatchRoot,       // "Note Names for Patches"
    Patch,
    Controller,
    Rpn,
    Nrpn,
    BankSel,
    ListRoot,        // one per name list kind
    NameList,
    NameItem,
    BankSelRoot,
    BankSelMethod,
};

// What a node is, as far as the rules ask: its kind, the list kind of list roots, lists and
// name items, and the list a list or name item node shows.
struct CEditorNodeRef
{
    EEditorNode kind = EEditorNode::InstrumentsRoot;
    ENameListKind listKind = kPatchNameList;
    CNameList* pList = nullptr;
};

BOOL CanEditNodeLabel(const CEditorNodeRef& node);
BOOL CanNewNode(const CEditorNodeRef& node);
BOOL CanAddNode(const CEditorNodeRef& node);
BOOL CanDeleteNode(const CEditorNodeRef& node);
BOOL CanDragNode(const CEditorNodeRef& node);
BOOL CanDropOnNode(const CEditorNodeRef& target, const CEditorNodeRef& dragged);
// The nouns of "New %s" and "Add %s"; empty for a node that offers none.
CString GetNewNodeNoun(const CEditorNodeRef& node);
CString GetAddNodeNoun(const CEditorNodeRef& node);

// The words of a list kind in the editor's texts: "Patch", "Замечание", ...
const char* GetNameListKindWord(ENameListKind kind);
// The label of a list kind's root: "Patch Names", "Имена нот", ...
const char* GetNameListRootLabel(ENameListKind kind);
// "Normal", "Controller 0", "Controller 32", "Patch 100.."; empty for another value.
const char* GetBankSelMethodText(int nMethod);

// A bank or patch label: "*" (the wildcard, -1) or a decimal number 0..nMax, "=", a title;
// blanks around the parts are ignored. 0, outputs unchanged, when the text does not read so or
// the title is empty.
BOOL ParseListLabel(const char* pszText, int nMax, int* pnNumber, CString* pstrTitle);
// A name label: a decimal value 0..nRange - 1, "=", a name that may be empty; blanks around
// the parts are ignored. 0, outputs unchanged, when the text does not read so.
BOOL ParseNameLabel(const char* pszText, int nRange, int* pnValue, CString* pstrName);
// "*" for -1, else the number; then " = " and the title.
CString FormatListLabel(int nNumber, const char* pszTitle);
