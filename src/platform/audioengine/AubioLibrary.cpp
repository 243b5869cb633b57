/*
 * Hands out the aubio module's interface through one function-local static loader, which the first
 * call constructs and later calls share.
 */
#include "platform/audioengine/AubioLibrary.h"

#include "platform/base/LateLibrary.h"

IAubioLibrary* GetAubioLibrary()
{
    static CLateLibrary s_library("libzk_aubio.so", "aubio", "поиск атак и высоты тона в звуке",
                                  "finding the transients and the pitch of audio");
    return static_cast<IAubioLibrary*>(s_library.GetEntry());
}
