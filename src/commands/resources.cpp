#include "commands/resources.h"

#include "platform/resources/Resources.h"

void RegisterCommandResources()
{
    static const CStringResource kStrings[] = {
        {IDS_TEMPO_OUT_OF_RANGE, "Required tempo exceeds available range."},
        {IDS_NOTE_WHOLE, "Целиком"},
        {IDS_NOTE_HALF, "Половина"},
        {IDS_NOTE_QUARTER, "Четверть"},
        {IDS_NOTE_EIGHTH, "Восьмая"},
        {IDS_NOTE_EIGHTH_TRIPLET, "1/8 Триплета"},
        {IDS_NOTE_SIXTEENTH, "Шестнадцатая"},
        {IDS_NOTE_SIXTEENTH_TRIPLET, "1/16 Триплета"},
        {IDS_NOTE_THIRTY_SECOND, "1/32"},
        {IDS_NOTE_THIRTY_SECOND_TRIPLET, "1/32 Триплета"},
        {IDS_NOTE_HALF_TRIPLET, "1/2 Триплеты"},
        {IDS_NOTE_QUARTER_TRIPLET, "1/4 Триплета"},
        {IDS_SLIDE_LOCKED_MARKERS, "Slide locked markers too?"},
        {IDS_COMMAND_OUT_OF_MEMORY, "Out of memory."},
        {IDS_CUT_CAPTION, "Вырезать"},
        {IDS_DELETE_CAPTION, "Удалить"},
        {IDS_SOURCE_NONE, "-none-"},
        {IDS_SOURCE_MIDI_CHANNELS, "MIDI Кнл."},
        {IDS_SOURCE_MIDI_OMNI, "MIDI Omni"},
        {IDS_PASTE_NAME, "Insert Clipboard contents\nВставить"},
        {IDS_DRAG_MOVE, "Drag Move"},
        {IDS_DRAG_COPY, "Drag Copy"},
        {IDS_PASTE_AUDIO_FORMAT,
         "The clipboard Audio format does not match the current Project format (Sample Rate or Bit Depth)."},
    };
    GetResources().RegisterStrings("commands", kStrings);
}
