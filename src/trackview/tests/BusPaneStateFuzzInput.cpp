/*
 * Drives the bus pane block through a full round trip and returns false at the first broken
 * promise. The input is loaded from a memory file into a block, the block is parsed, its entries
 * are checked and applied to five pretend strips, and then they are written and parsed again.
 * Entries point into the block they were parsed from, so that buffer has to outlive them.
 */
#include "trackview/tests/BusPaneStateFuzzInput.h"

#include <algorithm>
#include <vector>

#include "platform/base/CMemFile.h"
#include "trackview/BusPaneState.h"
#include "trackview/StripState.h"

namespace {

// A key's index here is its strip position, so 0x4100 is strip 2; kStrips and the order expected
// below must match this list.
const DWORD kKeys[] = {0x4000, 0x4001, 0x4100, 0x4101, 0x4102};
constexpr int kStrips = 5;

bool Inside(const BYTE* p, size_t n, const std::vector<BYTE>& block)
{
    return p >= block.data() && n <= static_cast<size_t>(block.data() + block.size() - p);
}

// The strips' side: the key's position, and a state record read from exactly the entry's bytes.
std::vector<int> ApplyToStrips(const CBusPaneBlock& parsed)
{
    // The first callback turns a key into a position, with -1 for a key no strip has; the second
    // receives the state bytes for a position.
    return ApplyBusPaneEntries(
        parsed.GetEntries(), kStrips,
        [](DWORD nKey) {
            const auto it = std::find(std::begin(kKeys), std::end(kKeys), nKey);
            return it == std::end(kKeys) ? -1 : static_cast<int>(it - std::begin(kKeys));
        },
        [](int, const BYTE* pState, UINT nBytes) {
            // The copy has exactly the entry's length, so a reader that runs on into the next
            // entry leaves the allocation, where a memory checker can see it.
            std::vector<BYTE> own(pState, pState + nBytes);
            CMemFile file(own.empty() ? nullptr : own.data(), static_cast<UINT>(own.size()));
            CStripStateRecord record;
            record.Read(&file);
            file.Detach();
        });
}

bool EntriesEqual(const std::vector<CBusPaneEntry>& a, const std::vector<CBusPaneEntry>& b)
{
    // States are compared by content, as the two lists point into different buffers. The
    // four-iterator form of std::equal also fails on differing counts or lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CBusPaneEntry& x, const CBusPaneEntry& y) {
        return x.nKey == y.nKey && std::equal(x.pState, x.pState + x.nStateBytes, y.pState, y.pState + y.nStateBytes);
    });
}

}  // namespace

bool RunBusPaneStateFuzzInput(const uint8_t* pData, size_t nSize)
{
    // A buffer of exactly the input's length, so a read past it is seen.
    std::vector<BYTE> bytes(pData, pData + nSize);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    std::vector<BYTE> block;
    const CBusPaneBlock::ELoad load = CBusPaneBlock::ReadFromFile(&file, block);
    const ULONGLONG nAfter = file.GetPosition();
    file.Detach();
    // Covers three promises: the position stays within the input, only a taken block leaves bytes
    // behind, and no more bytes are kept than came in.
    if (nAfter > nSize || (load != CBusPaneBlock::kTaken && !block.empty()) || block.size() > nSize)
        return false;
    CBusPaneBlock parsed;
    // Refusing damaged bytes is a correct outcome, so the input passes.
    if (!parsed.Parse(block.data(), block.size()))
        return true;
    for (const CBusPaneEntry& entry : parsed.GetEntries())
        if (!Inside(entry.pState, entry.nStateBytes, block))
            return false;
    std::vector<int> order = ApplyToStrips(parsed);
    std::sort(order.begin(), order.end());
    // An empty order is allowed and means the saved one was not usable. Otherwise, once sorted, it
    // must name each strip exactly once.
    if (!order.empty() && order != std::vector<int>{0, 1, 2, 3, 4})
        return false;
    // What the writer makes of the parsed block parses back the same.
    std::vector<CBusPaneStripWriter> writers;
    for (const CBusPaneEntry& entry : parsed.GetEntries())
        writers.push_back({entry.nKey, [&entry](CFile* pFile) {
                               // The entry is captured by reference, so parsed must stay alive and
                               // unchanged until WriteBusPaneBlock has run.
                               pFile->Write(entry.pState, entry.nStateBytes);
                               return true;
                           }});
    CMemFile written;
    WriteBusPaneBlock(&written, parsed.GetMeters(), writers);
    std::vector<BYTE> again(static_cast<size_t>(written.GetLength()));
    written.SeekToBegin();
    written.Read(again.data(), static_cast<UINT>(again.size()));
    CBusPaneBlock reparsed;
    // Parsing may change a stored meter mode, so this compares two parsed results: a mode already
    // changed once must come through the second pass unchanged.
    if (!reparsed.Parse(again.data(), again.size()) || !(reparsed.GetMeters() == parsed.GetMeters()))
        return false;
    return EntriesEqual(reparsed.GetEntries(), parsed.GetEntries());
}
