/*
 * Builds one table of id and text pairs and hands it to the program's resources under the name
 * "commands". An id declared in the header gets no text from this call unless it has a row in the
 * table.
 */
#include "commands/resources.h"

#include "platform/resources/Resources.h"

void RegisterCommandResources()
{
    // Row order does not follow the ids. The bare numbers 17163 to 17180 fill the span
    // IDS_TRACK_PROP_FIRST to IDS_TRACK_PROP_LAST, odd ids before their even partners, so 17165
    // goes with 17166. AudExtractTimingTest compares the tempo refusal word for word, so a
    // rewording must change both.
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
        {17163, "Трек:"},
        {17164, "Имя:"},
        {17165, "Ключ+"},
        {17166, "Количество:"},
        {17167, "Скорость+"},
        {17168, "Количество:"},
        {17169, "Время+"},
        {17170, "Количество:"},
        {17171, "Каналы"},
        {17172, "Канал:"},
        {17173, "Банк"},
        {17174, "Банк:"},
        {17175, "Патц"},
        {17176, "Патч:"},
        {17177, "Громкость"},
        {17178, "Грмк.:"},
        {17179, "Баланс"},
        {17180, "Бал.:"},
        {IDS_DRAG_MOVE, "Drag Move"},
        {IDS_INSERT_TRACK, "Insert Track"},
        {IDS_DELETE_TRACK, "Delete Track"},
        {IDS_CLONE_NOT_EMPTY, "Cannot clone events to a non-empty track."},
        {IDS_PORT_PREFIX_AUDIO, "<Audio> "},
        {IDS_PORT_PREFIX_MIDI, "<MIDI> "},
    };
    // The array goes in whole with no separate count, so a new row needs no other change here.
    GetResources().RegisterStrings("commands", kStrings);
}
