#pragma once
// Cutting a program text into top-level expressions. Lines are joined until an expression's
// parentheses balance: carriage returns and ";" comments are dropped, and a line's own leading
// white space is all that separates its first word from the line before (an empty or comment
// line adds one blank). Reading problems are reported in warning boxes, not as script errors.
// Thread: user-interface thread.
#include <cstddef>
#include <string>

#include "platform/base/Types.h"

// Reads the expression that starts at or after nPos (a byte offset that advances past the
// lines read) into strExpression. FALSE for none: at the end of the text ("Unexpected end of
// file" first when bRequired) or when the text ends inside an expression ("missing one or
// more closing parentheses").
BOOL ReadZelTopLevelExpression(const char* pszText, size_t& nPos, BOOL bRequired,
                               std::string& strExpression);
