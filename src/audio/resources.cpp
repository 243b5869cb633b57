/*
 * Puts the wording of the audio messages into the program's string resources under the group name
 * "audio", pairing ids from the header with their text. Code that shows a message holds just the
 * id, so this registration has to come before the first lookup.
 */
#include "audio/resources.h"

#include "platform/resources/Resources.h"

void RegisterAudioResources()
{
    // Two texts are templates, and their placeholders must keep their order and type. The heading
    // takes a name and then a 32-bit code padded to eight hex digits, as in "DirectShow Error
    // [0x8004022A]"; %1 takes the ratio as ready text, as in "Using 25%".
    static const CStringResource kStrings[] = {
        {IDS_AUDIO_INCOMPATIBLE_FORMAT,
         "Unable to import wave file.  The file's audio format is incompatible with the current project."},
        {IDS_AUDIO_DISK_FULL, "Unable to write output file.  The audio disk may be full."},
        {IDS_AUDIO_FILTER_FORMAT,
         "This filter does not support the current audio format.  It may require a different number of "
         "channels (e.g., stereo instead of mono) or a different sample rate."},
        {IDS_AUDIO_UNKNOWN_ERROR,
         "An unknown error occurred during processing, possibly caused by an invalid parameter."},
        {IDS_AUDIO_ERROR_HEADING, "%s Error [0x%08lX]\n\n"},
        {IDS_AUDIO_OUT_OF_MEMORY, "Out of memory."},
        {IDS_AUDIO_RATIO_OUT_OF_RANGE, "Value out of range. Using %1"},
        {IDS_AUDIO_CLEARS_UNDO_WARNING, "Внимание: Выполнение этой команды приведет к очистке буфера обмена и истории "
                                        "Отмен.\n\nВы хотите продолжить?"},
        {IDS_AUDIO_STRETCH_TOO_EXTREME, "The requested tempo change is too extreme to allow audio to be stretched.  "
                                        "All audio has been left at its original length."},
        {IDS_WMA_NO_LIBRARY, "Windows-Media Dynamic-Load-Library failed to load."},
        {IDS_MP3_NO_ENCODER, "Unable to launch MP3 encoder application."},
        {IDS_REALAUDIO_NO_LIBRARY, "RealAudio DLL's did not initialize properly.\nCheck installation for PNC3250.dll."},
        {IDS_REALAUDIO_SETTINGS, "RealAudio Settings"},
        {IDS_REALAUDIO_NO_TARGET, "Choose a least one target."},
    };
    // The array goes in whole, so a new entry needs no count changed here.
    GetResources().RegisterStrings("audio", kStrings);
}
