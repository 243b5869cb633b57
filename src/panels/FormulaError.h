#pragma once
// The one error record of formula compilation: the message and where in the text it arose.
// Callers clear it before they compile; a failed compile leaves it set for them to show and to
// select the offending part of the text. The first error at the furthest position wins, so the
// specific message of a deep level outlives the general ones its callers report at the same place.
// Thread: user-interface thread only (one record for the whole program).
#include <string>

#include "platform/base/Types.h"

class CExprScanner;

void ClearFormulaError();
// Records nMessageId (a string id) at pScanner's position; without a scanner, with no position.
void ReportFormulaError(const CExprScanner* pScanner, UINT nMessageId);
// The error flag; when set, the character offsets of the error and of the end of the token
// looked at there (-1 for none) go to the outputs that are given.
int GetFormulaError(int* pPosition, int* pEnd);
// The recorded message's string id; meaningful while the flag is set.
UINT GetFormulaErrorMessage();
// Shows the recorded message in a box captioned "Error" with the error icon.
void ShowFormulaError();
// The panels' error box: strText (the string nIDPrompt, ranges filled in) captioned "Error"
// with the error icon.
void ShowPanelError(UINT nIDPrompt, const std::string& strText);
