#pragma once
// The compile entry points of the formula language. A text is an expression (Vol * 2 + 1) or a
// formula assigning one to a variable (Pan = 127 - Vol); every identifier names a variable of
// the panel, found without regard to case or created. Operators of one level group from the
// right (10 - 3 - 2 is 9).
// Without an output a text is only checked: nothing is created and no variable is left behind.
// A failure leaves the output null and the error record (FormulaError.h) set; callers clear
// the record before they compile.
// Thread: user-interface thread only (one element buffer for every compilation).
class CExpression;
class CFormula;
class CPanel;

// Elements one text may compile to.
constexpr int kMaxExprElements = 1024;

// 1 on success (with a new expression of pPanel in *ppOut when ppOut is given), else 0.
int CompileExpression(CPanel* pPanel, const char* pszText, CExpression** ppOut);
// The text must be "name = expression"; the formula's target is the panel's variable name.
int CompileFormula(CPanel* pPanel, const char* pszText, CFormula** ppOut);
