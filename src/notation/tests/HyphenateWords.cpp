// Hyphenates the words read from standard input, one a line, with the dictionary named by the
// first argument, and prints each hyphenated word on its line: for tests/tools/hyphen_crosscheck.py
// to compare with another reader of the same dictionary.
#include <cstdio>
#include <iostream>
#include <string>

#include "notation/LyricsHyphenator.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const auto pHyphenator = CLyricsHyphenator::Load(argv[1]);
    if (!pHyphenator)
        return 1;
    std::string strWord;
    while (std::getline(std::cin, strWord))
        std::printf("%s\n", pHyphenator->HyphenateWord(strWord).c_str());
    return 0;
}
