// libFuzzer entry: any bytes as a project's window-instance record, read as a song's stored record
// and as a layout file, the windows it opened closed again. Built only with -DTONVALE_FUZZ=ON
// under clang (scripts/fuzz); its corpus is replayed by zk_uikit_ui_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "uikit/ui/tests/ViewTestWorld.h"

namespace {

class CRecordFuzzWorld : public CViewTestWorld
{
public:
    CRecordFuzzWorld()
    {
        if (!Start())
            std::abort();
    }
    void Read(const std::vector<BYTE>& bytes)
    {
        for (BOOL bFromLayout : {FALSE, TRUE}) {
            ReadRecord(bytes, bFromLayout);
            CloseAll();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Windows are made off screen: the fuzzer runs without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CRecordFuzzWorld world;
    world.Read(std::vector<BYTE>(pData, pData + nSize));
    return 0;
}
