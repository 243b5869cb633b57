/*
 * Pins down, table by table, what an editor node offers, which drops it accepts and how its labels
 * are read. The node tests run on the definitions fixture, since their answers depend on real
 * lists: AddList and List supply the pointers, Node wraps them in a CEditorNodeRef, and the
 * predicates are asked about that. The label tests need no definitions, as parsing takes a text
 * and a limit. A row's name or text goes into the trace, so a failure tells which case broke.
 */
#include <gtest/gtest.h>

#include "DefinitionsFixture.h"
#include "instruments/DefinitionEdits.h"
#include "instruments/EditorNodes.h"

namespace {

using EditorNodesTest = DefinitionsTest;

// The defaults serve rows whose answer needs no list, such as instruments and banks. Nothing here
// checks that listKind is the kind of pList, so a row that passes a list has to pass the two in
// step.
CEditorNodeRef Node(EEditorNode kind, ENameListKind listKind = kPatchNameList, CNameList* pList = nullptr)
{
    return CEditorNodeRef{kind, listKind, pList};
}

// What each node kind offers; name lists and names depend on whether the list is read and
// whether it is a default.
TEST_F(EditorNodesTest, EachNodeKindOffersItsOperations)
{
    // The collections keep these lists until TearDown, so the rows can hold plain pointers to
    // them.
    CNameList* pRead = AddList(kPatchNameList, "Synth Patches");
    CNameList* pBuiltIn = List(kPatchNameList, "0..127");
    CNameList* pDefaultRead = AddList(kNoteNameList, "Drum Notes");
    // Being the default costs a read list one operation, deletion: the "read list" row has 1, 1,
    // 1, 1, 1 and "default read list" 1, 1, 1, 0, 1. This has to come before the checks below,
    // which ask for the state of the moment.
    SetDefaultNames(kNoteNameList, pDefaultRead);
    struct CCase
    {
        const char* szName;
        CEditorNodeRef node;
        // The flags stand in the order in which the loop asks the five predicates. The nouns
        // follow them: a row with bNew or bAdd at 0 expects an empty noun for that operation.
        BOOL bEdit, bNew, bAdd, bDelete, bDrag;
        const char* szNewNoun;
        const char* szAddNoun;
    };
    const CCase kCases[] = {
        {"instruments root", Node(EEditorNode::InstrumentsRoot), 0, 0, 1, 0, 0, "", "Instrument"},
        {"instrument", Node(EEditorNode::Instrument), 1, 1, 0, 1, 0, "Instrument", ""},
        {"bank root", Node(EEditorNode::BankRoot), 0, 0, 1, 0, 0, "", "Patch Names for New Bank"},
        {"bank", Node(EEditorNode::Bank), 1, 1, 0, 1, 0, "Patch Names for New Bank", ""},
        {"patch root", Node(EEditorNode::PatchRoot), 0, 0, 1, 0, 0, "", "Note Names for New Patch"},
        {"patch", Node(EEditorNode::Patch), 1, 1, 0, 1, 0, "Note Names for New Patch", ""},
        {"controller", Node(EEditorNode::Controller), 0, 0, 0, 0, 0, "", ""},
        {"bank select", Node(EEditorNode::BankSel), 0, 0, 0, 0, 0, "", ""},
        {"note list root", Node(EEditorNode::ListRoot, kNoteNameList), 0, 0, 1, 0, 0, "", "Note Names List"},
        {"NRPN list root", Node(EEditorNode::ListRoot, kNrpnNameList), 0, 0, 1, 0, 0, "", "NRPN Names List"},
        {"read list", Node(EEditorNode::NameList, kPatchNameList, pRead), 1, 1, 1, 1, 1, "Patch Name List",
         "Patch  Name"},
        {"built-in list", Node(EEditorNode::NameList, kPatchNameList, pBuiltIn), 0, 1, 0, 0, 1, "Patch Name List", ""},
        {"default read list", Node(EEditorNode::NameList, kNoteNameList, pDefaultRead), 1, 1, 1, 0, 1,
         "Замечание Name List", "Замечание  Name"},
        {"name of a read list", Node(EEditorNode::NameItem, kPatchNameList, pRead), 1, 1, 0, 1, 1, "Имя", ""},
        {"name of a built-in list", Node(EEditorNode::NameItem, kPatchNameList, pBuiltIn), 0, 0, 0, 0, 1, "", ""},
        {"bank select root", Node(EEditorNode::BankSelRoot), 0, 0, 0, 0, 0, "", ""},
        {"bank select method", Node(EEditorNode::BankSelMethod), 0, 0, 0, 0, 1, "", ""},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // These are EXPECTs, so one wrong flag does not hide the others of the same row. The nouns
        // are compared character by character, and the two spaces in "Patch  Name" count.
        EXPECT_EQ(c.bEdit, CanEditNodeLabel(c.node));
        EXPECT_EQ(c.bNew, CanNewNode(c.node));
        EXPECT_EQ(c.bAdd, CanAddNode(c.node));
        EXPECT_EQ(c.bDelete, CanDeleteNode(c.node));
        EXPECT_EQ(c.bDrag, CanDragNode(c.node));
        EXPECT_STREQ(c.szNewNoun, GetNewNodeNoun(c.node));
        EXPECT_STREQ(c.szAddNoun, GetAddNodeNoun(c.node));
    }
}

// Targets other than lists decide by the kind of what is dragged: banks take patch lists, patches
// take note lists, the bank select takes methods. Between two lists the basing rules decide, and
// they keep basing one level deep: a list that has a base cannot become one, and a list that
// others are based on cannot be given one.
TEST_F(EditorNodesTest, DropsFollowTheKindsAndTheBasingRules)
{
    CNameList* pBase = AddList(kPatchNameList, "Base");
    CNameList* pOtherBase = AddList(kPatchNameList, "Other Base");
    CNameList* pDerived = AddList(kPatchNameList, "Derived");
    CNameList* pDerived2 = AddList(kPatchNameList, "Derived 2");
    // These two links make the roles the rows rely on: Base and Other Base each have a dependant,
    // Derived and Derived 2 each have a base. So Other Base takes Derived but refuses Base, which
    // would bring its own dependant along.
    pDerived->SetBasedOn(pBase);
    pDerived2->SetBasedOn(pOtherBase);
    CNameList* pNotes = AddList(kNoteNameList, "Notes");
    CNameList* pBuiltIn = List(kPatchNameList, "0..127");
    const CEditorNodeRef base = Node(EEditorNode::NameList, kPatchNameList, pBase);
    const CEditorNodeRef otherBase = Node(EEditorNode::NameList, kPatchNameList, pOtherBase);
    const CEditorNodeRef derived = Node(EEditorNode::NameList, kPatchNameList, pDerived);
    const CEditorNodeRef derived2 = Node(EEditorNode::NameList, kPatchNameList, pDerived2);
    const CEditorNodeRef notes = Node(EEditorNode::NameList, kNoteNameList, pNotes);
    const CEditorNodeRef builtIn = Node(EEditorNode::NameList, kPatchNameList, pBuiltIn);
    // This ref carries the default list kind, kPatchNameList, and no list. The row "method on a
    // list" thus shows that equal list kinds are not enough for a drop.
    const CEditorNodeRef method = Node(EEditorNode::BankSelMethod);
    struct CCase
    {
        const char* szName;
        // Target first, then what is dragged, as CanDropOnNode takes them; swapped refs would
        // compile as well.
        CEditorNodeRef target;
        CEditorNodeRef dragged;
        BOOL bDrop;
    };
    // A list root takes a list of its own kind that has a base: Derived is accepted on the patch
    // root, Base is not, and the note root refuses Derived for its kind. Dropping a list on the
    // base it already has is still allowed.
    const CCase kCases[] = {
        {"patch list on a bank", Node(EEditorNode::Bank), builtIn, 1},
        {"patch list on the bank root", Node(EEditorNode::BankRoot), derived, 1},
        {"note list on a bank", Node(EEditorNode::Bank), notes, 0},
        {"note list on a patch", Node(EEditorNode::Patch), notes, 1},
        {"note list on the patch root", Node(EEditorNode::PatchRoot), notes, 1},
        {"patch list on the controllers", Node(EEditorNode::Controller), base, 0},
        {"method on the bank select", Node(EEditorNode::BankSel), method, 1},
        {"list on the bank select", Node(EEditorNode::BankSel), base, 0},
        {"derived list on its root", Node(EEditorNode::ListRoot, kPatchNameList), derived, 1},
        {"base list on its root", Node(EEditorNode::ListRoot, kPatchNameList), base, 0},
        {"derived list on another kind's root", Node(EEditorNode::ListRoot, kNoteNameList), derived, 0},
        {"read list on a base", otherBase, derived, 1},
        {"read list on its own base", base, derived, 1},
        {"derived list on a derived list", derived2, derived, 0},
        {"a list on itself", base, base, 0},
        {"a base with dependants on another base", otherBase, base, 0},
        {"built-in list on a base", base, builtIn, 0},
        {"read list on a built-in list", builtIn, otherBase, 0},
        {"list of another kind", base, notes, 0},
        {"method on a list", base, method, 0},
        {"anything on a name", Node(EEditorNode::NameItem, kPatchNameList, pBase), derived, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bDrop, CanDropOnNode(c.target, c.dragged));
    }
}

// A label is a number or "*", then "=", then a title that must not be empty. Blanks around the
// parts are dropped, so "  16383=  Other  " reads as 16383 and "Other".
TEST(EditorLabels, ListLabelsReadANumberOrTheWildcardAndATitle)
{
    struct CCase
    {
        const char* szText;
        // The highest number allowed, itself included: with 127, "127 = Drums" is read and "128 =
        // Drums" refused.
        int nMax;
        BOOL bRead;
        int nNumber;
        const char* szTitle;
    };
    // The wildcard is reported as -1, yet a typed "-1" is refused, so "*" is the one way to get
    // it. A number too long for an int is refused too, not wrapped into range.
    const CCase kCases[] = {
        {"* = General MIDI", 16383, 1, -1, "General MIDI"},
        {"3 = General MIDI", 16383, 1, 3, "General MIDI"},
        {"  16383=  Other  ", 16383, 1, 16383, "Other"},
        {"16384 = Other", 16383, 0, 0, ""},
        {"127 = Drums", 127, 1, 127, "Drums"},
        {"128 = Drums", 127, 0, 0, ""},
        {"-1 = Drums", 127, 0, 0, ""},
        {"3 General MIDI", 16383, 0, 0, ""},
        {"3 = ", 16383, 0, 0, ""},
        {"x = General MIDI", 16383, 0, 0, ""},
        {"3x = General MIDI", 16383, 0, 0, ""},
        {"99999999999999999999 = A", 16383, 0, 0, ""},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        // Set afresh for each row: a refused label expects 0 and an empty title, which values left
        // from the row before would spoil.
        int nNumber = 0;
        CString strTitle;
        ASSERT_EQ(c.bRead, ParseListLabel(c.szText, c.nMax, &nNumber, &strTitle));
        EXPECT_EQ(c.nNumber, nNumber);
        EXPECT_STREQ(c.szTitle, strTitle);
    }
    // Formatting is the way back: -1 becomes "*" again, with one blank on either side of the "=".
    EXPECT_STREQ("* = General MIDI", FormatListLabel(-1, "General MIDI"));
    EXPECT_STREQ("12 = Other", FormatListLabel(12, "Other"));
}

// Names differ from list titles in two ways: there is no wildcard, and the text after "=" may be
// empty, so "5 =" reads as value 5 with no name.
TEST(EditorLabels, NameLabelsReadAValueInRangeAndAName)
{
    struct CCase
    {
        const char* szText;
        // A count of values, not the highest one as in the test above: 128 allows 0 to 127, and
        // 16384 is needed for 16383 to be read.
        int nRange;
        BOOL bRead;
        int nValue;
        const char* szName;
    };
    const CCase kCases[] = {
        {"0 = Piano", 128, 1, 0, "Piano"},
        {"127 =  Gunshot ", 128, 1, 127, "Gunshot"},
        {"5 =", 128, 1, 5, ""},
        {"130 = x", 128, 0, 0, ""},
        {"16383 = Fine", 16384, 1, 16383, "Fine"},
        {"* = Piano", 128, 0, 0, ""},
        {"Piano", 128, 0, 0, ""},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        int nValue = 0;
        CString strName;
        ASSERT_EQ(c.bRead, ParseNameLabel(c.szText, c.nRange, &nValue, &strName));
        EXPECT_EQ(c.nValue, nValue);
        EXPECT_STREQ(c.szName, strName);
    }
}

}   // namespace
