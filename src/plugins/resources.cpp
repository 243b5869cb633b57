/*
 * Registers the English texts for the SoundFont message ids. The loading text is used as a format
 * with the file's path as its one argument, so it must keep exactly one %s.
 */
#include "platform/resources/Resources.h"
#include "plugins/SoundFontBanks.h"

void RegisterPluginsResources()
{
    static const CStringResource kStrings[] = {
        {IDS_SF_INVALID_DEVICE, "Invalid device."},
        {IDS_SF_DEVICE_IN_USE, "The SoundFont device is in use by another application."},
        {IDS_SF_INVALID_PATH, "Invalid pathname."},
        {IDS_SF_INVALID_BANK, "Invalid bank number."},
        {IDS_SF_NO_MEMORY, "Not enough memory."},
        {IDS_SF_NO_SYSTEM_MEMORY, "Not enough system memory."},
        {IDS_SF_NO_SOUNDFONT_MEMORY, "Not enough SoundFont memory to load the SoundFonts."},
        {IDS_SF_UNDEFINED_ERROR, "Undefined SoundFont error."},
        {IDS_SF_LOADING, "Loading SoundFonts and patch names from %s..."},
    };
    GetResources().RegisterStrings("plugins", kStrings);
}
