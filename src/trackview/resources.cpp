/*
 * Registers the track view's texts by id, then calls the registration of the envelope editor and
 * of the automation library. One call therefore makes all three groups available to code that runs
 * without windows.
 */
#include "trackview/resources.h"

#include "automation/resources.h"
#include "platform/resources/Resources.h"
#include "trackview/EnvelopeEditor.h"

void RegisterTrackViewResources()
{
    // The table is static, so it and its literals last until the program ends. Texts with %d, %s
    // or %.1f hold printf-style placeholders: a changed wording must keep their kind and order to
    // fit the arguments, as the trim tip takes a floating-point number and the velocity tip an
    // integer. IDS_STRIP_NONE, IDS_STRIP_NO_PATCH and IDS_STRIP_NO_CHANNEL have the same text
    // under separate ids, so changing one leaves the other two.
    static const CStringResource kStrings[] = {
        {IDS_INSERT_AUDIO_TRACK, "Вставить Аудио Трек"},
        {IDS_INSERT_MIDI_TRACK, "Вставить MIDI Трек"},
        {IDS_SLIDER_VOLUME, "Грмк"},
        {IDS_SLIDER_PAN, "Бал"},
        {IDS_SLIDER_TRIM, "Урв"},
        {IDS_SLIDER_VELOCITY, "Скр+"},
        {IDS_SLIDER_AUX_PAN_TIP, "Aux %d Баланс"},
        {IDS_SLIDER_VELOCITY_TIP, "Скорость (порог) = %d"},
        {IDS_SLIDER_TRIM_TIP, "Громкость (порог) = %.1f dB"},
        {IDS_SLIDER_AUX_LEVEL_TIP, "Aux %d Уровень"},
        {IDS_SLIDER_SEND, "Звк"},
        {IDS_SLIDER_AUX_RETURN_BALANCE_TIP, "Aux %d Master Return Balance"},
        {IDS_SLIDER_BALANCE, "Bal"},
        {IDS_SLIDER_AUX_MASTER_SEND_TIP, "Aux %d Send Master"},
        {IDS_SLIDER_AUX_RETURN_TIP, "Aux %d Return Master"},
        {IDS_SLIDER_MAIN_BALANCE_TIP, "Main Balance = %s"},
        {IDS_SLIDER_AUX_SEND_BALANCE_TIP, "Aux %d Master Send Balance"},
        {IDS_SLIDER_MASTER_SEND, "Звк"},
        {IDS_SLIDER_RETURN, "Rtn"},
        {IDS_STRIP_NO_PORTS, "Вывод"},
        {IDS_STRIP_OUTPUT_TIP, "Выход на: "},
        {IDS_STRIP_SOURCE_TIP, "Источник: "},
        {IDS_STRIP_MIDI_OUTPUT_TIP, "Output: "},
        {IDS_STRIP_MIDI_CHANNEL, "Кнл: %d"},
        {IDS_STRIP_NONE, "Нет"},
        {IDS_STRIP_KEY_LABEL, "Нот+"},
        {IDS_STRIP_TIME_LABEL, "Врм+"},
        {IDS_STRIP_CHANNEL_LABEL, "Кнл"},
        {IDS_STRIP_BANK_LABEL, "Банк"},
        {IDS_STRIP_PATCH_LABEL, "Пат"},
        {IDS_STRIP_PATCH_TIP, "Patch: "},
        {IDS_STRIP_NO_BANK, "Банк: ---"},
        {IDS_STRIP_NO_PATCH, "Нет"},
        {IDS_STRIP_CHANNEL_TIP, "Канал MIDI"},
        {IDS_STRIP_BANK_TIP, "Bank: %s"},
        {IDS_STRIP_NO_CHANNEL, "Нет"},
        {IDS_STRIP_KEY_TIP, "Key+: %d"},
        {IDS_STRIP_TIME_TIP, "Time+: %s"},
        {IDS_STRIP_MIDI_CHANNEL_ITEM, "MIDI Кнл. %d"},
        {IDS_BUS_AUX_NAME, "Aux Bus %d"},
        {IDS_CLIP_PROPERTIES_NAME, "Свойства клипа"},
        {IDS_CLIP_PROPERTIES_TITLE, "Свойства клипа"},
    };
    GetResources().RegisterStrings("trackview", kStrings);
    RegisterEnvelopeEditResources();
    // The bus strips' binding names and kind names are the automation library's.
    RegisterAutomationResources();
}
