// Compiles and evaluates panel formula texts for formula_oracle.py, which computes the same
// texts independently. Reads one case per line from standard input:
//     name=value name=value ...<TAB>text
// and prints, per case, "OK value" or "ERR message position end" (the error record).
// The variables are set through the graph after compiling, as a widget would set them;
// "FAIL" is a text that compiles but cannot be evaluated (its stack overflows).
#include <iostream>
#include <sstream>
#include <string>

#include "panels/ExprCompiler.h"
#include "panels/Expression.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/Variable.h"

int main()
{
    std::string strLine;
    while (std::getline(std::cin, strLine)) {
        const size_t nTab = strLine.find('\t');
        const std::string strText = nTab == std::string::npos ? strLine : strLine.substr(nTab + 1);
        CPanel panel(nullptr);
        ClearFormulaError();
        CExpression* pExpression = nullptr;
        if (!CompileExpression(&panel, strText.c_str(), &pExpression)) {
            int nPosition = 0, nEnd = 0;
            GetFormulaError(&nPosition, &nEnd);
            std::cout << "ERR " << GetFormulaErrorMessage() << ' ' << nPosition << ' ' << nEnd << '\n';
            continue;
        }
        std::istringstream assignments(nTab == std::string::npos ? "" : strLine.substr(0, nTab));
        std::string strAssignment;
        while (assignments >> strAssignment) {
            const size_t nEquals = strAssignment.find('=');
            if (CVariable* pVariable = panel.FindVariable(strAssignment.substr(0, nEquals)))
                pVariable->SetValue(std::stoi(strAssignment.substr(nEquals + 1)), TRUE, nullptr, FALSE);
        }
        int nValue = 0;
        if (pExpression->GetCode()->Evaluate(nValue))
            std::cout << "OK " << nValue << '\n';
        else
            std::cout << "FAIL\n";
        delete pExpression;
    }
    return 0;
}
