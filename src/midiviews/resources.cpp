/*
 * Passes a fixed table of string ids and texts to the shared resource registry in one call, under
 * one group name.
 */
#include "midiviews/resources.h"

#include "platform/resources/Resources.h"

void RegisterMidiViewsResources()
{
    // Static storage keeps the table alive after the return. The entries with % are printf-style
    // patterns, so their conversions must keep matching the arguments.
    static const CStringResource kStrings[] = {
        {IDS_CELL_METHOD_NORMAL, "Норма"},
        {IDS_CELL_METHOD_CONTROLLER_32, "Контроллер 32"},
        {IDS_CELL_METHOD_CONTROLLER_0, "Контроллер 0"},
        {IDS_CELL_METHOD_PATCH_100, "Патч 100.."},
        {IDS_CELL_CRESCENDO, "Crescendo"},
        {IDS_CELL_DECRESCENDO, "Decrescendo"},
        {IDS_CELL_SHAPE_JUMP, "Jump"},
        {IDS_CELL_SHAPE_LINEAR, "Линейное"},
        {IDS_CELL_SHAPE_SLOW, "Slow"},
        {IDS_CELL_SHAPE_FAST, "Быстро"},
        {IDS_CELL_SHAPE_SINE, "Sine"},
        {IDS_CELL_SHAPE_VALUES, "%.2f-%.2f"},
        {IDS_CELL_AUDIO_SAMPLES, "%ld samples"},
        {IDS_CELL_NO_CHANNEL, "нет"},
    };
    GetResources().RegisterStrings("midiviews-cells", kStrings);
}
