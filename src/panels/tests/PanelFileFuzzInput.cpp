/*
 * Feeds one input to the panel reader in both read modes, requires whatever reads to survive
 * writing and rereading unchanged, then drains the shared update queue and checks that it is
 * empty.
 */
#include "panels/tests/PanelFileFuzzInput.h"

#include <string>

#include "panels/Dependent.h"
#include "panels/Panel.h"
#include "panels/tests/PanelBodyBytes.h"

namespace {

bool RunMode(const std::string& input, CPanel::EReadMode mode)
{
    CPanel panel(nullptr);
    // A refused body passes only if the panel is no longer reading or suspended.
    if (!ReadBodyBytes(panel, input, mode))
        return !panel.IsReading() && !panel.IsUpdateSuspended();
    // What was read writes a body that reads back into the same bytes.
    const std::string written = BodyBytes(panel);
    CPanel again(nullptr);
    return !written.empty() && ReadBodyBytes(again, written, mode) && BodyBytes(again) == written;
}

}   // namespace

bool RunPanelFileFuzzInput(const uint8_t* pData, size_t nSize)
{
    const std::string input(reinterpret_cast<const char*>(pData), nSize);
    const bool bOk = RunMode(input, CPanel::kReadInstance) && RunMode(input, CPanel::kReadPanelFile);
    CDependent::ProcessUpdates(nullptr, nullptr);
    return bOk && CDependent::GetQueueLength() == 0;
}
