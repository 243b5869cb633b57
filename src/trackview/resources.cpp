#include "trackview/resources.h"

#include "platform/resources/Resources.h"

void RegisterTrackViewResources()
{
    static const CStringResource kStrings[] = {
        {IDS_INSERT_AUDIO_TRACK, "Вставить Аудио Трек"},
        {IDS_INSERT_MIDI_TRACK, "Вставить MIDI Трек"},
    };
    GetResources().RegisterStrings("trackview", kStrings);
}
