#pragma once
// Runs a test body in the C locale and again with LC_NUMERIC from de_DE.UTF-8 (a decimal
// comma; scripts/setup generates it), then puts the locale back: numbers as text must read and
// show the same under both.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

template <typename F>
void InEachNumericLocale(F body)
{
    const std::string strOld = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* pszLocale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(pszLocale);
        ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, pszLocale)) << "scripts/setup generates it";
        body();
    }
    std::setlocale(LC_NUMERIC, strOld.c_str());
}
