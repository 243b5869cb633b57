/*
 * Turns a tree of registry keys into registry-export text and reads such text back. Writing walks
 * each root depth first, one section per key. Reading goes line by line and keeps the key of the
 * latest section line, under which the value lines that follow are stored. Look-ups ignore case in
 * both values and sub-keys, so reading into a tree that already holds keys merges: a known value
 * is overwritten, a new one appended. A line that cannot be read is noted by its number and
 * reading goes on.
 */
#include "platform/base/RegistryText.h"

#include <cstdio>

#include "platform/base/PlainNumber.h"
#include "platform/base/TextCase.h"

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr DWORD kRegSz = 1;
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegDword = 4;
constexpr size_t kHexLineWidth = 76;   // continue a hex list on a new line past this column

const char* const kRootNames[kRootCount] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
};

// Inverse of ParseQuoted: each backslash or quote gets a backslash before it, so C:\x is written
// as "C:\\x".
std::string Quote(std::string_view text)
{
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '\\' || ch == '"')
            quoted += '\\';
        quoted += ch;
    }
    return quoted + '"';
}

// A REG_SZ whose bytes are readable text and exactly one terminating zero.
bool IsQuotableString(const CRegValue& value)
{
    if (value.dwType != kRegSz || value.data.empty() || value.data.back() != 0)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1);
    // An inner zero rules quoting out, because ParseData puts back exactly one terminator. The
    // bytes 41 00 00 therefore go out as hex(1): and keep both zeros.
    return text.find('\0') == std::string_view::npos && IsPlainText(text);
}

void AppendValue(std::string& out, const CRegValue& value)
{
    // The default value is an unquoted @; ParseValueLine refuses an empty name in quotes.
    std::string line = value.strName.empty() ? "@" : Quote(value.strName);
    line += '=';
    if (IsQuotableString(value)) {
        line += Quote(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    } else if (value.dwType == kRegDword && value.data.size() == 4) {
        // The bytes are stored low byte first, so 0a 00 00 00 gives dword:0000000a. The top byte
        // is widened before its shift, since 80 shifted by 24 would not fit a signed int.
        const DWORD dw = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16)
            | (static_cast<DWORD>(value.data[3]) << 24);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", dw);
        line += "dword:";
        line += digits;
    } else {
        // Also reached by a REG_DWORD whose size is not 4 and by a REG_SZ that cannot be quoted.
        // The type in the brackets keeps them apart from REG_BINARY. A value without data ends
        // right after the colon, which ParseHexBytes reads as no bytes.
        char prefix[24];
        if (value.dwType == kRegBinary)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", value.dwType);
        line += prefix;
        for (size_t i = 0; i < value.data.size(); ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, "%02x", value.data[i]);
            line += byte;
            if (i + 1 < value.data.size()) {
                line += ',';
                // Breaks come only after a comma with another byte to follow, so the list never
                // ends in a dangling backslash. A continuation line starts with two blanks and
                // takes three characters a byte: after 25 bytes it holds 77, passes the limit and
                // is broken.
                if (line.size() > kHexLineWidth) {
                    out += line + "\\\n";
                    line = "  ";
                }
            }
        }
    }
    out += line + '\n';
}

void AppendKey(std::string& out, const CRegNode& node, const std::string& strPath, bool bRoot)
{
    // A root without values gets no section, as CRegTree always creates the roots. Any other key
    // is written even when empty, or it would be lost on reload.
    if (!bRoot || !node.values.empty()) {
        out += "\n[" + strPath + "]\n";
        for (const CRegValue& value : node.values)
            AppendValue(out, value);
    }
    // The path is built from the child's own spelling; the map key is folded to upper case and
    // serves only for order and look-up.
    for (const auto& [folded, pChild] : node.subKeys)
        AppendKey(out, *pChild, strPath + "\\" + pChild->strName, false);
}

// A carriage return is dropped only at the end, so text with CR LF line ends reads like text with
// LF. The result points into the caller's text and must not outlive it.
std::string_view TrimBlanksAndCr(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// 1 to 8 hex digits, the whole of text.
bool ParseHexNumber(std::string_view text, DWORD& value)
{
    // Eight digits fill the 32 bits, so the shifts below cannot push a digit out.
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char ch : text) {
        const int digit = HexDigitValue(ch);
        if (digit < 0)
            return false;
        // For 1f the value goes from 0 to 1 to 31. A bad digit later on leaves a partial number
        // behind, so callers use it only on success.
        value = (value << 4) | static_cast<DWORD>(digit);
    }
    return true;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
// A backslash escapes only a backslash or a quote; before any other character it is kept,
// so a hand-written "C:\Audio" reads as written.
bool ParseQuoted(std::string_view text, size_t& pos, std::string& out)
{
    if (pos >= text.size() || text[pos] != '"')
        return false;
    ++pos;
    out.clear();
    while (pos < text.size()) {
        const char ch = text[pos++];
        if (ch == '"')
            return true;
        // A backslash at the very end of text has nothing to escape and is kept. Both C:\\Audio
        // and C:\Audio read as C:\Audio.
        if (ch == '\\' && pos < text.size() && (text[pos] == '\\' || text[pos] == '"'))
            out += text[pos++];
        else
            out += ch;
    }
    return false;
}

bool ParseHexBytes(std::string_view text, std::vector<BYTE>& bytes)
{
    bytes.clear();
    text = TrimBlanksAndCr(text);
    if (text.empty())
        return true;
    size_t pos = 0;
    for (;;) {
        const size_t comma = text.find(',', pos);
        const std::string_view item = TrimBlanksAndCr(text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
        // An empty item fails the whole list, as in 01,,02 or after a closing comma. In the latter
        // case pos equals the length, which substr still accepts, giving an empty view.
        if (item.empty() || item.size() > 2)
            return false;
        DWORD value = 0;
        if (!ParseHexNumber(item, value))
            return false;
        bytes.push_back(static_cast<BYTE>(value));
        if (comma == std::string_view::npos)
            return true;
        pos = comma + 1;
    }
}

bool ParseData(std::string_view text, CRegValue& value)
{
    if (!text.empty() && text.front() == '"') {
        size_t pos = 0;
        std::string str;
        // The closing quote must end the text; anything after it makes the line unreadable.
        if (!ParseQuoted(text, pos, str) || pos != text.size())
            return false;
        value.dwType = kRegSz;
        value.data.assign(str.begin(), str.end());
        // Puts back the terminator that AppendValue left out of the quotes.
        value.data.push_back(0);
        return true;
    }
    if (text.starts_with("dword:")) {
        DWORD dw = 0;
        if (!ParseHexNumber(text.substr(6), dw))
            return false;
        value.dwType = kRegDword;
        value.data = {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw >> 16),
                      static_cast<BYTE>(dw >> 24)};
        return true;
    }
    if (text.starts_with("hex:")) {
        value.dwType = kRegBinary;
        return ParseHexBytes(text.substr(4), value.data);
    }
    if (text.starts_with("hex(")) {
        // The search cannot hit inside the four-character prefix, so close - 4 does not wrap. In
        // hex(1):41,00 close is 5, the type is the one digit at 4 and the bytes start at 7.
        const size_t close = text.find("):");
        return close != std::string_view::npos && ParseHexNumber(text.substr(4, close - 4), value.dwType)
            && ParseHexBytes(text.substr(close + 2), value.data);
    }
    return false;
}

// Needs a line that is trimmed and not empty, because front() is read at once. Blanks around the
// equals sign are accepted.
bool ParseValueLine(std::string_view line, CRegValue& value)
{
    size_t pos = 0;
    if (line.front() == '@') {
        value.strName.clear();
        pos = 1;
    } else if (!ParseQuoted(line, pos, value.strName) || value.strName.empty()) {
        return false;
    }
    const std::string_view rest = TrimBlanksAndCr(line.substr(pos));
    return !rest.empty() && rest.front() == '=' && ParseData(TrimBlanksAndCr(rest.substr(1)), value);
}

// The key of a "[HKEY_...\a\b]" line, created when missing; null when the line is not one.
CRegNode* ParseKeyLine(std::string_view line, CRegTree& tree)
{
    if (line.size() < 2 || line.back() != ']')
        return nullptr;
    const std::string_view path = line.substr(1, line.size() - 2);
    // Without a backslash pos is npos: the whole path is the root's name, the loop below is
    // skipped and the root itself is returned.
    size_t pos = path.find('\\');
    const std::string_view rootName = path.substr(0, pos);
    CRegNode* pNode = nullptr;
    for (int nRoot = 0; nRoot < kRootCount; ++nRoot) {
        if (NamesEqualNoCase(rootName, kRootNames[nRoot]))
            pNode = tree.roots[nRoot].get();
    }
    if (!pNode)
        return nullptr;
    // All names are checked before the first key is made, so a path with an empty part, such as a
    // doubled or closing backslash, leaves the tree as it was.
    std::vector<std::string_view> names;
    while (pos != std::string_view::npos) {
        const size_t next = path.find('\\', pos + 1);
        const std::string_view name = path.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
        if (name.empty())
            return nullptr;
        names.push_back(name);
        pos = next;
    }
    for (std::string_view name : names)
        pNode = pNode->AddSubKey(name);
    return pNode;
}

void SetValue(CRegNode& node, CRegValue&& value)
{
    // When a name comes twice the later line wins, but the value keeps its place in the order and
    // its first spelling.
    if (CRegValue* pExisting = node.FindValue(value.strName)) {
        pExisting->dwType = value.dwType;
        pExisting->data = std::move(value.data);
    } else {
        node.values.push_back(std::move(value));
    }
}

}

// The pointer leads into the values vector, so adding or removing values can invalidate it.
CRegValue* CRegNode::FindValue(std::string_view strValueName)
{
    for (CRegValue& value : values) {
        if (NamesEqualNoCase(value.strName, strValueName))
            return &value;
    }
    return nullptr;
}

CRegNode* CRegNode::FindSubKey(std::string_view strKeyName) const
{
    const auto found = subKeys.find(UpperCaseUtf8(strKeyName));
    return found == subKeys.end() ? nullptr : found->second.get();
}

CRegNode* CRegNode::AddSubKey(std::string_view strKeyName)
{
    // Indexing inserts an empty pointer for a missing name, which is filled at once. The folded
    // name is the map key, so Audio and AUDIO reach the same node.
    std::shared_ptr<CRegNode>& pChild = subKeys[UpperCaseUtf8(strKeyName)];
    if (!pChild) {
        pChild = std::make_shared<CRegNode>();
        pChild->strName = strKeyName;
        // A plain pointer, since a shared one back to the owner would form a cycle that is never
        // freed.
        pChild->pParent = this;
    }
    return pChild.get();
}

CRegTree::CRegTree()
{
    for (int nRoot = 0; nRoot < kRootCount; ++nRoot) {
        roots[nRoot] = std::make_shared<CRegNode>();
        roots[nRoot]->strName = kRootNames[nRoot];
    }
}

std::string FormatRegistryText(const CRegTree& tree)
{
    std::string text(kHeader);
    text += '\n';
    for (int nRoot = 0; nRoot < kRootCount; ++nRoot)
        AppendKey(text, *tree.roots[nRoot], kRootNames[nRoot], true);
    return text;
}

void ParseRegistryText(std::string_view text, CRegTree& tree, std::vector<int>& damagedLines)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Null until a key line is read, and again after an unreadable one, so that values below it do
    // not land in the previous key.
    CRegNode* pKey = nullptr;
    int nLine = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++nLine;
        // A continued list that turns out unreadable is reported once, under the number of its
        // first line.
        const int nFirstLine = nLine;
        size_t end = text.find('\n', pos);
        std::string line(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? text.size() : end + 1;
        bool bPlain = IsPlainText(TrimBlanksAndCr(line));
        // A hex list continues on the next line after a trailing backslash.
        while (bPlain && TrimBlanksAndCr(line).ends_with('\\') && line.find("=hex") != std::string::npos && pos < text.size()) {
            // The trimmed view points into line itself, so it is copied to a new string before the
            // assignment.
            line = std::string(TrimBlanksAndCr(line));
            line.pop_back();
            ++nLine;
            end = text.find('\n', pos);
            const std::string_view next = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end == std::string_view::npos ? text.size() : end + 1;
            bPlain = IsPlainText(TrimBlanksAndCr(next));
            line += TrimBlanksAndCr(next);
        }
        const std::string_view trimmed = TrimBlanksAndCr(line);
        // The header is skipped wherever it stands and its absence is not reported.
        if (bPlain && (trimmed.empty() || trimmed.front() == ';' || trimmed == kHeader))
            continue;
        if (bPlain && trimmed.front() == '[') {
            pKey = ParseKeyLine(trimmed, tree);
            if (!pKey)
                damagedLines.push_back(nFirstLine);
            continue;
        }
        // Parsed into a value of its own, so a line that fails halfway changes nothing in the
        // tree.
        CRegValue value;
        if (bPlain && pKey && ParseValueLine(trimmed, value))
            SetValue(*pKey, std::move(value));
        else
            damagedLines.push_back(nFirstLine);
    }
}
