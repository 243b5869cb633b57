#include "fileio/MidiText.h"

std::string NormalizeLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            out += ch;
            continue;
        }
        out += "\r\n";
        const char chOther = ch == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == chOther)
            ++i;
    }
    return out;
}

std::string LyricFromFile(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (char ch : text)
        if (ch != '-')
            out += ch;
    if (out.empty())
        return out;
    switch (out.back()) {
    case '\n':
        break;
    case '\r':
        out.back() = '\n';
        break;
    case ' ':
        out.pop_back();
        break;
    default:
        out += '-';
        break;
    }
    return out;
}

std::vector<std::string> LyricToFile(std::string_view text)
{
    std::vector<std::string> out(1);
    std::string& syllable = out[0];
    size_t i = 0;
    for (; i < text.size() && syllable.size() < 255; ++i) {
        const char ch = text[i];
        if (ch == '-')
            break;
        if (ch == '\0' || ch == '\r' || ch == '\n' || ch == ' ') {
            syllable += ' ';
            break;
        }
        syllable += ch;
    }
    if (i == text.size() && syllable.size() < 255)
        syllable += ' ';
    for (; i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n')
            out.push_back(out.size() == 1 ? "\r" : "\n");
    return out;
}
