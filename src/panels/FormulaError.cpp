/*
 * Keeps one record of the formula error found furthest into the text and shows it in a message
 * box. The record is cleared before a compile, filled by the levels that fail, then read back as
 * flag, offsets and message. Record() is the one way to it and checks the thread each time.
 */
#include "panels/FormulaError.h"

#include "foundation/ResString.h"
#include "panels/ExprScanner.h"
#include "panels/PanelThread.h"
#include "panels/resources.h"
#include "platform/base/MessageBox.h"

namespace {

struct CFormulaError
{
    int bError = 0;
    UINT nMessageId = 0;
    int nPosition = -1;
    int nEnd = -1;
};

CFormulaError& Record()
{
    AssertPanelThread();
    static CFormulaError s_record;
    return s_record;
}

}  // namespace

void ClearFormulaError()
{
    CFormulaError& record = Record();
    record.bError = 0;
    record.nPosition = -1;
    record.nEnd = -1;
}

void ReportFormulaError(const CExprScanner* pScanner, UINT nMessageId)
{
    CFormulaError& record = Record();
    const int nPosition = pScanner ? pScanner->GetPosition() : -1;
    // Strictly greater, so the first report at a place stays: after one at 4, another at 4 is
    // ignored and one at 7 replaces it. A report without a scanner has -1 and never displaces an
    // earlier error.
    if (nPosition > record.nPosition) {
        record.nMessageId = nMessageId;
        record.nPosition = nPosition;
        record.nEnd = pScanner->GetTokenEnd();
    } else if (nPosition < 0 && !record.bError) {
        record.nMessageId = nMessageId;
    }
    record.bError = 1;
}

int GetFormulaError(int* pPosition, int* pEnd)
{
    const CFormulaError& record = Record();
    if (record.bError) {
        if (pPosition)
            *pPosition = record.nPosition;
        if (pEnd)
            *pEnd = record.nEnd;
    }
    return record.bError;
}

UINT GetFormulaErrorMessage()
{
    return Record().nMessageId;
}

void ShowFormulaError()
{
    ShowPanelError(GetFormulaErrorMessage(), LoadResString(nullptr, GetFormulaErrorMessage()));
}

void ShowPanelError(UINT nIDPrompt, const std::string& strText)
{
    CMessageBoxCall call;
    call.nIDPrompt = nIDPrompt;
    call.strText = strText;
    call.strCaption = LoadResString(nullptr, IDS_PANEL_ERROR);
    call.nType = MB_OK | MB_ICONERROR;
    ShowMessageBox(call);
}
