#include "platform/hwmixer/tests/QrvxProtocolFuzzInput.h"

#include <cmath>
#include <memory>

#include "platform/hwmixer/QrvxProtocol.h"

bool RunQrvxProtocolFuzzInput(const uint8_t* pData, size_t nSize)
{
    // A copy of exactly nSize bytes, so that a read past the end is caught by the sanitizer.
    std::unique_ptr<BYTE[]> pCopy(new BYTE[nSize ? nSize : 1]);
    for (size_t i = 0; i < nSize; ++i)
        pCopy[i] = pData[i];
    const std::optional<QrvxProtocol::CMessage> message = QrvxProtocol::Read(pCopy.get(), nSize);
    if (!message)
        return true;
    const std::vector<BYTE> rebuilt = QrvxProtocol::Build(*message);
    const std::optional<QrvxProtocol::CMessage> again = QrvxProtocol::Read(rebuilt.data(), rebuilt.size());
    // NaN values compare unequal to themselves; the bytes must still agree.
    return again && QrvxProtocol::Build(*again) == rebuilt;
}
