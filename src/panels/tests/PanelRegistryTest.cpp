/*
 * Checks how a panel keeps the variables, expressions and formulas that belong to it. Lookups by
 * name ignore case and return the variable already there, compiled nodes are counted by their
 * panel until they are deleted, and a node that outlives the panel loses its owner. Each panel
 * lives on the stack, so the end of a scope is itself a step of the last test.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/ExprCompiler.h"
#include "panels/Expression.h"
#include "panels/Panel.h"
#include "panels/Variable.h"

namespace {

std::string NameAt(CPanel& panel, int i)
{
    return std::string(panel.GetVariableAt(i)->GetName());
}

TEST(PanelRegistry, KeepsVariablesInOrderOfNameWithoutRegardToCase)
{
    CPanel panel(nullptr);
    CVariable* pB = panel.GetVariable("b");
    CVariable* pA = panel.GetVariable("A");
    panel.GetVariable("a2");
    // Cyrillic names show that case is ignored beyond ASCII as well; the lookups below ask for
    // them in other cases.
    panel.GetVariable("Яр");
    panel.GetVariable("ёж");
    ASSERT_EQ(5, panel.GetVariableCount());
    EXPECT_EQ("A", NameAt(panel, 0));
    EXPECT_EQ("a2", NameAt(panel, 1));
    EXPECT_EQ("b", NameAt(panel, 2));
    EXPECT_EQ(nullptr, panel.GetVariableAt(5));

    // Another case names the same variable and creates nothing.
    EXPECT_EQ(pA, panel.GetVariable("a"));
    EXPECT_EQ(pB, panel.FindVariable("B"));
    EXPECT_EQ(panel.FindVariable("ЯР"), panel.GetVariable("яр"));
    EXPECT_EQ(panel.FindVariable("Ёж"), panel.GetVariable("ЁЖ"));
    EXPECT_EQ(5, panel.GetVariableCount());
    EXPECT_EQ(nullptr, panel.FindVariable("c"));
}

TEST(PanelRegistry, NodesEnterTheirRegistryAndLeaveItWhenDestroyed)
{
    CPanel panel(nullptr);
    // The root cluster's track number is an expression of its own.
    const int nRootExpressions = panel.GetExpressionCount();
    CExpression* pExpression = nullptr;
    CFormula* pFormula = nullptr;
    ASSERT_EQ(1, CompileExpression(&panel, "Vol + 1", &pExpression));
    ASSERT_EQ(1, CompileFormula(&panel, "Pan = 127 - Vol", &pFormula));
    EXPECT_EQ(nRootExpressions + 1, panel.GetExpressionCount());
    EXPECT_EQ(1, panel.GetFormulaCount());
    EXPECT_EQ(2, panel.GetVariableCount());

    delete pExpression;
    EXPECT_EQ(nRootExpressions, panel.GetExpressionCount());
    EXPECT_EQ(2, panel.GetVariableCount());   // the formula still reads Vol
    delete pFormula;
    EXPECT_EQ(0, panel.GetFormulaCount());
    // Nothing refers to Vol or Pan any more, so both are gone without having been deleted here.
    EXPECT_EQ(0, panel.GetVariableCount());
}

TEST(PanelRegistry, NodesOutlivingTheirPanelNoLongerReachIt)
{
    CExpression* pExpression = nullptr;
    {
        CPanel panel(nullptr);
        ASSERT_EQ(1, CompileExpression(&panel, "Vol * 2", &pExpression));
        // No node reads this one, so the panel is destroyed holding both a used and an unused
        // variable.
        panel.GetVariable("Unused");
    }
    EXPECT_EQ(nullptr, pExpression->GetOwner());
    EXPECT_EQ(0, pExpression->GetValue());
    delete pExpression;   // releases Vol, which deletes itself without its panel
}

}  // namespace
