/*
 * Converts song file texts between the ANSI code page and UTF-8, and reshapes line breaks and
 * lyric syllables. Both code page functions try the whole text first and go piece by piece only
 * when that fails. IsAnsiCharacter tells both directions which bytes have no character, so a byte
 * escaped on reading is recognised on writing.
 */
#include "fileio/MidiText.h"

#include "platform/base/CodePage.h"

namespace {

// Whether the bytes are one character of the ANSI code page.
bool IsAnsiCharacter(std::string_view bytes)
{
    // Invalid bytes give 0 and two single-byte characters give 2, so only one whole character
    // passes.
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                               nullptr, 0) == 1;
}

void AppendCodePoint(std::string& out, unsigned nCode)
{
    out += static_cast<char>(0xC0 | nCode >> 6);
    out += static_cast<char>(0x80 | (nCode & 0x3F));
}

}   // namespace

std::string TextFromFile(std::string_view bytes)
{
    // The call gives 0 for empty text too, hence the separate test.
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                            0) > 0 || bytes.empty())
        return AnsiToUtf8(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (size_t i = 0; i < bytes.size();) {
        const auto nByte = static_cast<unsigned char>(bytes[i]);
        size_t nLength = 1;
        // Length 2 is a double-byte character, 0 a byte without one, which becomes the code point
        // of its own number: 0x98 gives C2 98.
        if (nByte >= 0x80 && !IsAnsiCharacter(bytes.substr(i, 1)))
            nLength = i + 1 < bytes.size() && IsAnsiCharacter(bytes.substr(i, 2)) ? 2 : 0;
        if (nLength == 0) {
            AppendCodePoint(out, nByte);
            ++i;
        } else {
            out += AnsiToUtf8(bytes.substr(i, nLength));
            i += nLength;
        }
    }
    return out;
}

std::string TextToFile(std::string_view utf8)
{
    BOOL bUsedDefault = FALSE;
    std::string out = Utf8ToAnsi(utf8, &bUsedDefault);
    if (!bUsedDefault)
        return out;
    out.clear();
    size_t nRunStart = 0;
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto nLead = static_cast<unsigned char>(utf8[i]);
        if (nLead != 0xC2 && nLead != 0xC3)
            continue;
        // C2 98 gives 0x98. The byte is written raw only if the code page lacks U+0098 and the
        // byte alone is no character; otherwise it would read back as a different one.
        const char chByte = static_cast<char>((nLead & 0x03) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        BOOL bLacks = FALSE;
        Utf8ToAnsi(utf8.substr(i, 2), &bLacks);
        if (!bLacks || IsAnsiCharacter(std::string_view(&chByte, 1)))
            continue;
        out += Utf8ToAnsi(utf8.substr(nRunStart, i - nRunStart));
        out += chByte;
        nRunStart = i + 2;
        ++i;
    }
    out += Utf8ToAnsi(utf8.substr(nRunStart));
    return out;
}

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
    // A push_back may move the strings and leave this reference dangling, so the syllable is
    // finished before breaks are added.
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
    // Here i still stands on the character that ended the syllable, so that break counts too:
    // "la\r\n" gives "la ", "\r", "\n".
    for (; i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n')
            out.push_back(out.size() == 1 ? "\r" : "\n");
    return out;
}
