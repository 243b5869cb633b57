/*
 * Tests the dependency graph through which panel values travel: how links are recorded and
 * removed, how a changed node is queued, and how an update pass takes queued nodes through
 * BeginUpdate and then EndUpdate. Probe nodes write each phase into the fixture's log, and the
 * tests compare that log with the order they expect. Compiled formulas show the same passes at
 * work on a panel's variables. The queue is reached through static functions and shared between
 * tests, so each test has to leave it empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panels/Dependent.h"
#include "panels/ExprCompiler.h"
#include "panels/Expression.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/Variable.h"

namespace {

// A node that records the phases it goes through, and can act in phase two.
class CProbe : public CDependent
{
public:
    // Probes of one test share the log by reference, so its entries show the order of calls across
    // nodes. The log must outlive the probe.
    CProbe(std::vector<std::string>& log, std::string strName)
        : CDependent(nullptr), m_log(log), m_strName(std::move(strName))
    {
    }
    int GetKind() override { return kAction; }
    int BeginUpdate() override
    {
        // Logged before the base class runs, so anything the base call sets off would appear after
        // this entry.
        m_log.push_back("begin " + m_strName);
        return CDependent::BeginUpdate();
    }
    int EndUpdate(int nNow) override
    {
        m_log.push_back("end " + m_strName);
        // Runs after the log entry and before the base call, so whatever the hook queues or starts
        // happens while this node is still in phase two.
        if (m_onEnd)
            m_onEnd();
        return CDependent::EndUpdate(nNow);
    }
    std::function<void()> m_onEnd;

private:
    std::vector<std::string>& m_log;
    std::string m_strName;
};

class DependentTest : public ::testing::Test
{
protected:
    // The test body's local nodes are already destroyed here, so this also shows that none of them
    // stayed queued after its death.
    void TearDown() override { EXPECT_EQ(0, CDependent::GetQueueLength()); }

    CPanel m_panel{nullptr};
    std::vector<std::string> m_log;
};

TEST_F(DependentTest, AnUnchangedValueQueuesNothingAndRunsNoPass)
{
    CProbe node(m_log, "n");
    // FALSE as the second argument only queues the change: the call returns 1 and the node waits
    // for ProcessUpdates.
    EXPECT_EQ(1, node.SetValue(5, FALSE, nullptr, FALSE));
    EXPECT_EQ(1, CDependent::GetQueueLength());
    ASSERT_EQ(1, CDependent::ProcessUpdates(nullptr, nullptr));
    m_log.clear();

    // TRUE asks for a pass at once, but the value is already 5, so the call returns 0 before
    // anything is queued.
    EXPECT_EQ(0, node.SetValue(5, TRUE, nullptr, FALSE));
    EXPECT_EQ(0, CDependent::GetQueueLength());
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DependentTest, LinksAreRecordedOnBothSidesByDirection)
{
    // nHere is the direction as read from the linking node, nThere as read from the linked one. An
    // output link is one-sided: the other node has no entry at all, so nThere is not looked at in
    // that row.
    struct CCase
    {
        CDependent::EDependencyType nType;
        CDependent::EDependencyType nHere;
        int nThereCount;
        CDependent::EDependencyType nThere;
    };
    const CCase kCases[] = {
        {CDependent::kInput, CDependent::kInput, 1, CDependent::kOutput},
        {CDependent::kBoth, CDependent::kBoth, 1, CDependent::kBoth},
        {CDependent::kOutput, CDependent::kOutput, 0, CDependent::kRemoved},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nType);
        // "there" outlives "here": a one-sided link must not outlive the node it names.
        CProbe there(m_log, "there");
        CProbe here(m_log, "here");
        // Link returns the position of the new entry, counted from 1, which is the position
        // GetLink takes.
        EXPECT_EQ(1, here.Link(&there, c.nType));
        CDependent::EDependencyType nType = CDependent::kRemoved;
        EXPECT_EQ(&there, here.GetLink(1, &nType));
        EXPECT_EQ(c.nHere, nType);
        ASSERT_EQ(c.nThereCount, there.GetLinkCount());
        if (c.nThereCount) {
            EXPECT_EQ(&here, there.GetLink(1, &nType));
            EXPECT_EQ(c.nThere, nType);
        }
        // An input is never an output and the other way round.
        EXPECT_EQ((c.nHere & CDependent::kInput) ? &there : nullptr, here.GetInput(1));
        EXPECT_EQ((c.nHere & CDependent::kOutput) ? &there : nullptr, here.GetOutput(1));
    }
}

TEST_F(DependentTest, UnlinkLeavesANullEntryAndNewLinksGoToTheEnd)
{
    CProbe here(m_log, "here"), a(m_log, "a"), b(m_log, "b");
    here.Link(&a, CDependent::kInput);
    here.Unlink(&a);

    // Starts as a value the test does not expect, so kRemoved must have been written by GetLink.
    CDependent::EDependencyType nType = CDependent::kBoth;
    EXPECT_EQ(nullptr, here.GetLink(1, &nType));
    EXPECT_EQ(CDependent::kRemoved, nType);
    // The removed entry still counts, so positions of other links do not shift: a had position 1
    // and b gets 2.
    EXPECT_EQ(1, here.GetLinkCount());
    EXPECT_EQ(nullptr, a.GetLink(1));
    EXPECT_EQ(2, here.Link(&b, CDependent::kInput));
    // Valid positions are 1 and 2 here; those on either side give null.
    EXPECT_EQ(nullptr, here.GetLink(0));
    EXPECT_EQ(nullptr, here.GetLink(3));
    EXPECT_EQ(0, here.RemoveLink(&a));
}

TEST_F(DependentTest, AVariableLinkedTwiceDiesWithItsLastLinkAndLeavesThePanel)
{
    CProbe first(m_log, "first"), second(m_log, "second");
    // GetVariable makes the variable when the panel has none of that name, while FindVariable only
    // looks, ignoring case.
    CVariable* pVol = m_panel.GetVariable("Vol");
    first.Link(pVol, CDependent::kInput);
    second.Link(pVol, CDependent::kInput);
    EXPECT_EQ(2u, pVol->GetRefCount());

    first.Unlink(pVol);
    EXPECT_EQ(pVol, m_panel.FindVariable("vol"));
    EXPECT_EQ(1u, pVol->GetRefCount());

    // The last link takes the variable with it, so pVol must not be used from here on; only the
    // panel can be asked.
    second.Unlink(pVol);
    EXPECT_EQ(nullptr, m_panel.FindVariable("Vol"));
    EXPECT_EQ(0, m_panel.GetVariableCount());
}

TEST_F(DependentTest, AFormulaReadingItsOwnTargetEndsAfterOnePass)
{
    CFormula* pFormula = nullptr;
    ASSERT_EQ(1, CompileFormula(&m_panel, "Count = Count + 1", &pFormula));
    CVariable* pCount = m_panel.FindVariable("Count");
    // The pass stores 5 + 1 = 6 into Count. That changes the formula's own input, but the formula
    // is already queued in this pass and does not run again.
    pCount->SetValue(5, TRUE, nullptr, FALSE);
    EXPECT_EQ(6, pCount->GetValue());
    EXPECT_EQ(7, pFormula->GetValue());   // evaluated now, from the new Count

    // Two formulas feeding each other settle after one pass too, and react to the next change.
    CFormula* pX = nullptr;
    CFormula* pY = nullptr;
    ASSERT_EQ(1, CompileFormula(&m_panel, "x = y + 1", &pX));
    ASSERT_EQ(1, CompileFormula(&m_panel, "y = x + 1", &pY));
    CVariable* pVarY = m_panel.FindVariable("y");
    // x becomes 1 + 1 = 2, then y becomes 2 + 1 = 3; x is not worked out again from the 3.
    pVarY->SetValue(1, TRUE, nullptr, FALSE);
    EXPECT_EQ(2, m_panel.FindVariable("x")->GetValue());
    EXPECT_EQ(3, pVarY->GetValue());
    pVarY->SetValue(10, TRUE, nullptr, FALSE);
    EXPECT_EQ(11, m_panel.FindVariable("x")->GetValue());
    // The variables live through the formulas that use them, so deleting all three formulas
    // empties the panel.
    delete pX;
    delete pY;
    delete pFormula;
    EXPECT_EQ(0, m_panel.GetVariableCount());
}

TEST_F(DependentTest, APassStartedInsidePhaseTwoIsFoldedIntoTheOuterPass)
{
    CProbe outer(m_log, "outer"), inner(m_log, "inner");
    int nNested = -1;
    outer.m_onEnd = [&] {
        inner.SetValue(7, FALSE, nullptr, FALSE);
        // Returns 1 at once although inner has not begun: the outer pass picks inner up as its
        // next batch, after the hook has returned.
        nNested = CDependent::ProcessUpdates(nullptr, nullptr);
        m_log.push_back("nested returned");
    };
    outer.MarkPending();
    EXPECT_EQ(1, CDependent::ProcessUpdates(nullptr, nullptr));
    EXPECT_EQ(1, nNested);
    const std::vector<std::string> expected = {"begin outer", "end outer", "nested returned",
                                               "begin inner", "end inner"};
    EXPECT_EQ(expected, m_log);
    EXPECT_FALSE(inner.IsPending());
}

TEST_F(DependentTest, TheSourceOfAPassGetsNoEndUpdate)
{
    // The reader outlives the source: a one-sided link must not outlive the node it names.
    CProbe reader(m_log, "reader");
    CProbe source(m_log, "source");
    source.Link(&reader, CDependent::kOutput);
    // The third argument names the source. It still gets BeginUpdate, and its output goes through
    // both phases.
    source.SetValue(3, TRUE, &source, FALSE);
    const std::vector<std::string> expected = {"begin source", "begin reader", "end reader"};
    EXPECT_EQ(expected, m_log);
}

// An expression whose code overflows the evaluation stack (a right-grouped chain of 300 reads).
std::string DeepChain(const char* pszTarget)
{
    // Minus groups from the right, so no subtraction can run until the last x is read: 300 values
    // wait on the stack at once. The text compiles; evaluating it is what fails.
    std::string strText = pszTarget;
    for (int i = 0; i < 300; ++i)
        strText += i ? " - x" : "x";
    return strText;
}

// A node that has run stays in the queue until the pass ends, so a later batch cannot queue it
// again; once the queue is emptied, the next change queues it afresh.
TEST_F(DependentTest, ANodeThatRanJoinsNoLaterBatchButTheNextPass)
{
    CProbe a(m_log, "a");
    CProbe b(m_log, "b");
    a.m_onEnd = [&] { b.MarkPending(); };
    b.m_onEnd = [&] {
        a.MarkPending();
        // a has run but is still queued, so marking it adds nothing: a and b make 2.
        EXPECT_EQ(2, CDependent::GetQueueLength());
    };
    a.MarkPending();
    ASSERT_EQ(1, CDependent::ProcessUpdates(nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"begin a", "end a", "begin b", "end b"}), m_log);
    EXPECT_EQ(0, CDependent::GetQueueLength());

    m_log.clear();
    a.m_onEnd = nullptr;
    a.MarkPending();
    EXPECT_EQ(1, CDependent::GetQueueLength());
    ASSERT_EQ(1, CDependent::ProcessUpdates(nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"begin a", "end a"}), m_log);
}

TEST_F(DependentTest, AFailingExpressionStopsThePassButAFailingFormulaDoesNot)
{
    CExpression* pExpression = nullptr;
    ASSERT_EQ(1, CompileExpression(&m_panel, DeepChain("").c_str(), &pExpression));
    CProbe later(m_log, "later");
    CVariable* pX = m_panel.FindVariable("x");
    pX->SetValue(1, FALSE, nullptr, FALSE);
    later.MarkPending();
    // The failure ends the pass before later begins, and the queue is emptied all the same.
    EXPECT_EQ(0, CDependent::ProcessUpdates(&m_panel, nullptr));
    EXPECT_EQ(0, CDependent::GetQueueLength());
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(0, pExpression->GetValue());
    // The nodes of the failed pass are idle again: the next change reaches them.
    later.MarkPending();
    EXPECT_EQ(1, CDependent::GetQueueLength());
    delete pExpression;
    EXPECT_EQ(1, CDependent::ProcessUpdates(&m_panel, nullptr));
    m_log.clear();

    CFormula* pFormula = nullptr;
    ASSERT_EQ(1, CompileFormula(&m_panel, DeepChain("y = ").c_str(), &pFormula));
    // Looked up again because the earlier x went with the deleted expression, which leaves pX
    // dangling.
    m_panel.FindVariable("x")->SetValue(2, FALSE, nullptr, FALSE);
    later.MarkPending();
    EXPECT_EQ(1, CDependent::ProcessUpdates(&m_panel, nullptr));
    EXPECT_EQ(0, m_panel.FindVariable("y")->GetValue());
    const std::vector<std::string> expected = {"begin later", "end later"};
    EXPECT_EQ(expected, m_log);
    delete pFormula;
}

}  // namespace
