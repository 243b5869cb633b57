#pragma once
// The registry's tree in memory and its text form on disk, the registry-export format:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Zentrick Reruv Software]
//   "ProjectDir"="/home/anna/Projects"
//   "Count"=dword:0000000a
//   @=hex:01,02,03
//
// Strings (REG_SZ holding UTF-8 text and one terminating zero) are written in quotes, with
// backslashes and quotes escaped by a backslash; a 4-byte REG_DWORD as dword:; everything
// else, and strings that are not plain text, as hex: (REG_BINARY) or hex(<type>): with the
// value's bytes exactly as stored (UTF-8 for texts, not UTF-16 as Windows' own exports), so
// every value reads back with its type and bytes. Long hex lists are continued on the next
// line after a trailing backslash. Keys appear in enumeration order, each with its values in
// their order; every key is written, so empty keys survive a reload too.
// Thread: plain data; the registry store guards it with its own lock.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

struct CRegValue
{
    std::string strName;                    // "" is the key's default value
    DWORD dwType = 0;
    std::vector<BYTE> data;
};

struct CRegNode : std::enable_shared_from_this<CRegNode>
{
    std::string strName;                    // spelled as when the key was created
    CRegNode* pParent = nullptr;            // null for a root; the parent owns this node
    bool bDeleted = false;                  // set when deleted while a handle still refers to it
    std::vector<CRegValue> values;          // in the order they were first set
    // Keyed by UpperCaseUtf8(name), so sub-keys enumerate sorted by name ignoring case.
    std::map<std::string, std::shared_ptr<CRegNode>> subKeys;

    CRegValue* FindValue(std::string_view strName);
    // The sub-key of that name ignoring case, or null.
    CRegNode* FindSubKey(std::string_view strName) const;
    // The sub-key of that name, created (with this spelling) when missing.
    CRegNode* AddSubKey(std::string_view strName);
};

// The three hives, in the order the file lists them.
enum ERegRoot { kClassesRoot, kCurrentUser, kLocalMachine, kRootCount };

struct CRegTree
{
    CRegTree();
    std::shared_ptr<CRegNode> roots[kRootCount];
};

std::string FormatRegistryText(const CRegTree& tree);

// Adds the keys and values of text to tree. Lines that are neither the header, a comment
// (';'), blank, a key line with a known hive nor a value line of the forms above are skipped;
// so are value lines under a skipped key line and lines that are not valid UTF-8 text. Their
// 1-based numbers are appended to damagedLines.
void ParseRegistryText(std::string_view text, CRegTree& tree, std::vector<int>& damagedLines);
