/*
 * Compiles action texts into templates of message bytes and checks the outcome without sending
 * anything. The tests give a CAction its texts through SetAction, then compare the result code,
 * the nodes and the template, which Describe turns into readable text. Variables and expressions
 * belong to the panel's registries and live only while something uses them, so the tests also
 * count them to see that a cleared or destroyed action lets go of its nodes. The formula error is
 * shared state outside the action and is read right after the call that may set it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "panels/Action.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/resources.h"

namespace {

using CBytes = std::vector<CAction::CTemplateByte>;

class ActionTest : public ::testing::Test
{
protected:
    // Changes a test left waiting are processed first. Actions local to the test are gone by now,
    // so an entry that still remains in the queue would point to something that no longer updates.
    void TearDown() override
    {
        CDependent::ProcessUpdates(&m_panel, nullptr);
        EXPECT_EQ(0, CDependent::GetQueueLength());
    }

    // The template as text: a fixed byte as its value, a byte from a node as the kind of link.
    std::string Describe(const CAction& action)
    {
        std::string strOut;
        for (const CAction::CTemplateByte& entry : action.GetTemplate()) {
            if (!strOut.empty())
                strOut += ' ';
            // A mask of 255 marks a byte fixed at compile time. Other entries take their bits from
            // the linked node when the message is built, so a wide number shows up as two entries
            // with the same link, such as "Bank Bank".
            if (entry.mask == 255) {
                strOut += std::to_string(entry.value);
                continue;
            }
            // GetLink overwrites the type with the kind of link. A link without a node becomes "?"
            // in the text, so it fails the comparison instead of being dereferenced.
            CDependent::EDependencyType type = CDependent::kRemoved;
            CDependent* pNode = action.GetLink(entry.nLink, &type);
            if (!pNode)
                strOut += "?";
            else if (pNode->IsVariable())
                strOut +=
                    std::string(pNode->GetName()) + (type == CDependent::kOutput ? "(sum)" : "");
            else
                strOut += "expr";
        }
        return strOut;
    }

    CPanel m_panel{nullptr};
    // A new panel already has expressions of its own, so leak checks compare with this count and
    // not with 0. It must stay declared after m_panel, from which it is initialized.
    const int m_nRootExpressions = m_panel.GetExpressionCount();
};

struct CSetCase
{
    const char* szName;
    int nKind;
    const char *pszChannel, *pszData1, *pszData2;
    int nResult;
    const char* pszTemplate;
};

TEST_F(ActionTest, SetActionCompilesTheTextsIntoTemplateBytes)
{
    // Templates start with the channel, where an empty text gives 0. Wide numbers are stored low
    // half first: 300 = 2 * 128 + 44 becomes "44 2". A bad data 1 is reported as data 1 for
    // controller and pitch wheel, but as data 2 for channel aftertouch, sysx bank and sysx data.
    const CSetCase kCases[] = {
        {"controller", kActionController, "", "7", "Vol", kSetActionOk, "0 7 Vol"},
        {"constant channel", kActionNote, "2", "60", "Vel * 2", kSetActionOk, "2 60 expr"},
        {"wide numbers", kActionRpn, "1", "300", "Vol", kSetActionOk, "1 44 2 Vol Vol"},
        {"patch: wide bank", kActionPatch, "Ch", "Bank", "5", kSetActionOk, "Ch Bank Bank 5"},
        {"pitch wheel: no data 2", kActionPitchWheel, "1", "Bend", "ignored", kSetActionOk,
         "1 Bend Bend"},
        {"unknown kind", 5, "1", "2", "3", kSetActionUnknownKind, ""},
        {"bad channel", kActionController, "1 +", "7", "Vol", kSetActionChannelFailed, ""},
        {"bad data 1", kActionController, "1", "(7", "Vol", kSetActionData1Failed, ""},
        {"bad data 1 of pitch wheel", kActionPitchWheel, "1", "*", "", kSetActionData1Failed, ""},
        {"bad data 1 of aftertouch", kActionChannelAftertouch, "1", "*", "", kSetActionData2Failed,
         ""},
        {"bad data 1 of sysx bank", kActionSysxBank, "1", "*", "", kSetActionData2Failed, ""},
        {"bad data 2", kActionController, "1", "7", "Vol +", kSetActionData2Failed, ""},
        {"bad track parameter", kActionTrackParam, "", "", "-", kSetActionData2Failed, ""},
        {"bad sysx template", kActionSysxData, "", "$F0 (x $F7", "", kSetActionData2Failed, ""},
        {"script", kActionScript, "", "x = 1", "", kSetActionOk, ""},
    };
    for (const CSetCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Each row has its own action, destroyed at the end of the pass. The counts after the loop
        // therefore also cover rows that failed halfway through their texts.
        CAction action(&m_panel, nullptr);
        EXPECT_EQ(c.nResult, action.SetAction(c.nKind, c.pszChannel, c.pszData1, c.pszData2, 0, 0));
        EXPECT_EQ(c.nKind, action.GetActionKind());
        // An unknown kind fails without a formula error, since no text was at fault. The script
        // row follows failing ones and expects no error, so an old error must not linger.
        EXPECT_EQ(c.nResult != kSetActionOk && c.nResult != kSetActionUnknownKind,
                  GetFormulaError(nullptr, nullptr) != 0);
        EXPECT_EQ(c.pszTemplate, Describe(action));
    }
    EXPECT_EQ(0, m_panel.GetVariableCount());
    EXPECT_EQ(m_nRootExpressions, m_panel.GetExpressionCount());
    EXPECT_EQ(0, m_panel.GetFormulaCount());
}

// F0 7D 10 (x+1) Vol Checksum_5 F7: three fixed bytes, an expression, a variable, a checksum
// and a fixed byte.
TEST_F(ActionTest, ASysxTemplateHasOneByteForEveryItem)
{
    CAction action(&m_panel, nullptr);
    ASSERT_EQ(kSetActionOk, action.SetAction(kActionSysxData, nullptr,
                                             "$F0 $7D 16 (x+1) Vol Checksum_5 $F7", nullptr, 0, 0));
    EXPECT_EQ("240 125 16 expr Vol Checksum_5(sum) 247", Describe(action));
    EXPECT_EQ("$F0 $7D 16 (x+1) Vol Checksum_5 $F7", action.GetData1Text());
    // A sysx text compiles into many items whose nodes hang on the template's links, so there is
    // no single node for data 1.
    EXPECT_EQ(nullptr, action.GetData1Node());
    // Every name and number at depth 0 starts an item and operators belong to the item before:
    // "x - 1" is the items "x -" and "1", and "x -" does not compile.
    ASSERT_EQ(kSetActionOk,
              action.SetAction(kActionSysxData, nullptr, "$F0 - x $F7", nullptr, 0, 0));
    EXPECT_EQ("240 x 247", Describe(action));
    EXPECT_EQ(kSetActionData2Failed,
              action.SetAction(kActionSysxData, nullptr, "$F0 x - 1 $F7", nullptr, 0, 0));
    // A failing sysx text empties the template, although "240 x 247" was there before. The other
    // kinds keep their old one.
    EXPECT_EQ("", Describe(action));
    // Clearing lets go of every node the template made.
    action.SetAction(kActionNone, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(0, m_panel.GetVariableCount());
    EXPECT_EQ(m_nRootExpressions, m_panel.GetExpressionCount());
}

TEST_F(ActionTest, AFailingTextLeavesTheTextsAfterItAndTheTemplate)
{
    CAction action(&m_panel, nullptr);
    ASSERT_EQ(kSetActionOk, action.SetAction(kActionController, "1", "7", "Vol", 0, 0));
    // The texts are compiled in the order channel, data 1, data 2, and the first failure stops the
    // rest. Ch is already in place, "Num +" is kept as text without a node, and Level is never
    // looked at, so Vol and the old template remain.
    EXPECT_EQ(kSetActionData1Failed,
              action.SetAction(kActionController, "Ch", "Num +", "Level", 0, 0));
    EXPECT_EQ("Ch", action.GetChannelText());
    EXPECT_NE(nullptr, action.GetChannelNode());
    EXPECT_EQ("Num +", action.GetData1Text());
    EXPECT_EQ(nullptr, action.GetData1Node());
    EXPECT_EQ("Vol", action.GetData2Text());
    EXPECT_NE(nullptr, m_panel.FindVariable("Vol"));
    EXPECT_EQ("1 7 Vol", Describe(action));
}

TEST_F(ActionTest, TheNumbersItReadsQueueTheAction)
{
    CAction action(&m_panel, nullptr);
    ASSERT_EQ(kSetActionOk, action.SetAction(kActionController, "", "7", "Vol / 2", 0, 0));
    CVariable* pVol = m_panel.FindVariable("Vol");
    ASSERT_NE(nullptr, pVol);
    // Only queues the change. ProcessUpdates then works out the expression, 90 / 2 = 45, and
    // leaves the action no longer pending.
    pVol->SetValue(90, FALSE, nullptr, FALSE);
    CDependent::ProcessUpdates(&m_panel, nullptr);
    EXPECT_FALSE(action.IsPending());
    EXPECT_EQ(45, action.GetData2Node()->GetValue());

    ASSERT_EQ(kSetActionOk, action.SetAction(kActionTrackParam, nullptr, nullptr, "Level", 0, 6));
    EXPECT_EQ(6, action.GetParam2());
    // A text that is just a name links to the variable itself, with no expression between. Vol
    // disappears because the replaced action was its last user.
    EXPECT_EQ(m_panel.FindVariable("Level"), action.GetData2Node());
    EXPECT_EQ(nullptr, m_panel.FindVariable("Vol"));
}

TEST_F(ActionTest, CopyFromTakesKindTextsAndParameters)
{
    CAction source(&m_panel, nullptr);
    ASSERT_EQ(kSetActionOk, source.SetAction(kActionCommand, nullptr, nullptr, nullptr, 32877, 0));
    CAction copy(&m_panel, nullptr);
    copy.CopyFrom(&source, nullptr);
    EXPECT_EQ(kActionCommand, copy.GetActionKind());
    EXPECT_EQ(32877, copy.GetParam1());

    ASSERT_EQ(kSetActionOk, source.SetAction(kActionNote, "3", "Key", "100", 0, 0));
    // The copy compiles the texts on the same panel, so the name Key leads to the variable the
    // source already uses. A null source resets the copy to no action with empty texts.
    copy.CopyFrom(&source, nullptr);
    EXPECT_EQ("3 Key 100", Describe(copy));
    EXPECT_NE(source.GetData1Node(), nullptr);
    EXPECT_EQ(source.GetData1Node(), copy.GetData1Node());   // one variable, shared
    copy.CopyFrom(nullptr, nullptr);
    EXPECT_EQ(kActionNone, copy.GetActionKind());
    EXPECT_EQ("", copy.GetData1Text());
}

TEST_F(ActionTest, CheckTextCreatesNothing)
{
    CAction action(&m_panel, nullptr);
    // The second argument says whether a text is required: blank passes without it and fails with
    // it, leaving the "parameter missing" message. The error is cleared in between so that the
    // message can only come from the failing call.
    EXPECT_EQ(1, action.CheckText("  ", FALSE));
    EXPECT_EQ(1, action.CheckText(nullptr, FALSE));
    ClearFormulaError();
    EXPECT_EQ(0, action.CheckText(" ", TRUE));
    EXPECT_EQ(IDS_FORMULA_PARAMETER_MISSING, GetFormulaErrorMessage());
    EXPECT_EQ(1, action.CheckText("Vol * 2", TRUE));
    EXPECT_EQ(1, action.CheckText("Pan = 127 - Vol", FALSE));
    EXPECT_EQ(0, action.CheckText("Vol *", FALSE));
    EXPECT_EQ(0, m_panel.GetVariableCount());
    // Without a panel even the constant "1" is refused.
    CAction orphan(nullptr, nullptr);
    EXPECT_EQ(0, orphan.CheckText("1", FALSE));
}

TEST(ActionKinds, TargetsAndChecksumNames)
{
    for (int nKind : {1, 2, 8, 96, 112, 144, 160, 176, 192, 208, 224, 240, 260})
        EXPECT_EQ(1, ActionKindNeedsTarget(nKind)) << nKind;
    for (int nKind : {0, 3, 257, 258, 259, 261, 262})
        EXPECT_EQ(0, ActionKindNeedsTarget(nKind)) << nKind;
    // Case does not matter, but at least one digit must follow the underscore. -1 means that the
    // name is no checksum.
    EXPECT_EQ(5, ParseChecksumName("Checksum_5"));
    EXPECT_EQ(12, ParseChecksumName("CHECKSUM_12"));
    EXPECT_EQ(-1, ParseChecksumName("Checksum_"));
    EXPECT_EQ(-1, ParseChecksumName("Checksum_x"));
    EXPECT_EQ(-1, ParseChecksumName("Sum_5"));
}

TEST_F(ActionTest, MovingToAnotherPanelChangesRegistries)
{
    CPanel other(nullptr);
    // The counts are compared with their values before the action existed, so actions the panels
    // hold themselves do not matter. The move must take the action out of one registry and enter
    // it in the other.
    const int nOwnActions = m_panel.GetActionCount();
    const int nOtherActions = other.GetActionCount();
    CAction action(&m_panel, nullptr);
    EXPECT_EQ(nOwnActions + 1, m_panel.GetActionCount());
    action.SetPanel(&other, nullptr);
    EXPECT_EQ(nOwnActions, m_panel.GetActionCount());
    EXPECT_EQ(nOtherActions + 1, other.GetActionCount());
    EXPECT_EQ(&other, action.GetOwner());
    action.SetPanel(nullptr, nullptr);
}

}   // namespace
