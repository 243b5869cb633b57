/* LV2 plug-ins of our own for the tests, so that they never depend on what the machine has
 * installed. A MIDI transposer (notes and key aftertouch move by a control's whole amount, every
 * other event passes unchanged), the same transposer with an on/off and a listed control that
 * change nothing (there to be shown), a MIDI sink that has no output, which a MIDI-effect host must refuse, and a time
 * probe that answers each time position with controllers 20 (beats per minute), 21 (bar, from 0)
 * and 22 (beats per bar). Audio ones: a stereo gain (one control, 0..2), the same gain on one
 * channel, a stereo delay of a fixed 100 ms with one echo at the level of its control, whose tail
 * outlasts its input, and a sine instrument that plays each held key at its equal-tempered
 * frequency. */
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <lv2/atom/util.h>
#include <lv2/time/time.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

/* Joined to a plug-in's name by the compiler, since neighbouring string literals become one. The
   full URIs have to match those in the bundle's description, by which a host finds the plug-ins. */
#define TEST_URI "urn:tonvale:lv2:test:"

/* Shared by the transposers, the sink and the time probe. The probe does not read the amount, and
   the sink's run uses none of it. */
typedef struct {
    const LV2_Atom_Sequence* in;
    LV2_Atom_Sequence* out;
    const float* amount;
    LV2_URID midi_event;
    LV2_URID position;
    LV2_URID bar;
    LV2_URID beats_per_bar;
    LV2_URID beats_per_minute;
} Transposer;

/* The host's URID map; null when it gives none. */
static const LV2_URID_Map* find_map(const LV2_Feature* const* features)
{
    /* The list of features ends with a null entry, and a host may also pass no list at all. */
    for (int i = 0; features && features[i]; ++i)
        if (!strcmp(features[i]->URI, LV2_URID__map))
            return (const LV2_URID_Map*)features[i]->data;
    return NULL;
}

static LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundle,
                              const LV2_Feature* const* features)
{
    (void)descriptor;
    (void)rate;
    (void)bundle;
    const LV2_URID_Map* map = find_map(features);
    /* Without the map MIDI events could not be told from others, so the plug-in refuses to start. */
    if (!map)
        return NULL;
    Transposer* self = (Transposer*)calloc(1, sizeof(Transposer));
    if (self) {
        /* The URIs are turned into numbers once, here, because the map need not be fit for the
           audio thread. The run functions then just compare integers. */
        self->midi_event = map->map(map->handle, LV2_MIDI__MidiEvent);
        self->position = map->map(map->handle, LV2_TIME__Position);
        self->bar = map->map(map->handle, LV2_TIME__bar);
        self->beats_per_bar = map->map(map->handle, LV2_TIME__beatsPerBar);
        self->beats_per_minute = map->map(map->handle, LV2_TIME__beatsPerMinute);
    }
    return self;
}

static void connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    Transposer* self = (Transposer*)instance;
    /* Further ports, such as the extra controls of the modes plug-in, fall through to the default
       and have no effect. */
    switch (port) {
    case 0: self->in = (const LV2_Atom_Sequence*)data; break;
    case 1: self->out = (LV2_Atom_Sequence*)data; break;
    case 2: self->amount = (const float*)data; break;
    default: break;
    }
}

static void run(LV2_Handle instance, uint32_t frames)
{
    (void)frames;
    Transposer* self = (Transposer*)instance;
    /* The host leaves the room of the output buffer in its size field. It must be read before the
       clear, which overwrites the field with the size of an empty sequence. */
    const uint32_t capacity = self->out->atom.size;
    lv2_atom_sequence_clear(self->out);
    /* The host hands over the output as a plain chunk. Taking the input's type marks it as a
       sequence without mapping another URI. */
    self->out->atom.type = self->in->atom.type;
    /* Cut towards zero: 2.9 moves by 2 and -2.9 by -2. */
    const int amount = (int)*self->amount;
    LV2_ATOM_SEQUENCE_FOREACH(self->in, ev)
    {
        /* The input belongs to the host and is read-only, so an event is changed in a copy. The
           bytes come directly after the header, as in a sequence, so the copy can be appended as
           it is. */
        struct {
            LV2_Atom_Event event;
            uint8_t bytes[1024];
        } copy;
        /* Keeps the copy below within its 1024 bytes; an event with a larger body is not passed
           on. */
        if (ev->body.size > sizeof copy.bytes)
            continue;
        memcpy(&copy, ev, sizeof(LV2_Atom_Event) + ev->body.size);
        /* Drops the channel, so 0x93 is seen as the note on 0x90. */
        const uint8_t status = copy.bytes[0] & 0xF0;
        if (ev->body.type == self->midi_event && ev->body.size == 3
            && (status == 0x80 || status == 0x90 || status == 0xA0)) {
            const int key = copy.bytes[1] + amount;
            /* A key moved out of range is left out rather than wrapped: 120 moved by 12 would be
               132. Its note off goes the same way while the amount stays the same, so no note is
               left hanging. */
            if (key < 0 || key > 127)
                continue;
            copy.bytes[1] = (uint8_t)key;
        }
        /* Null means that the output is full. What was written so far remains a valid sequence. */
        if (!lv2_atom_sequence_append_event(self->out, capacity, &copy.event))
            break;
    }
}

static void append_controller(LV2_Atom_Sequence* out, uint32_t capacity, LV2_URID type, int64_t frames,
                              uint8_t number, double value)
{
    /* A control change on the first channel, laid out as header and bytes like an event in a
       sequence. The value loses its fraction and is kept to seven bits: 120.5 is sent as 120, and
       130 would arrive as 2. */
    struct {
        LV2_Atom_Event event;
        uint8_t bytes[3];
    } message = {{{frames}, {3, type}}, {0xB0, number, (uint8_t)((int)value & 0x7F)}};
    lv2_atom_sequence_append_event(out, capacity, &message.event);
}

static void probe_run(LV2_Handle instance, uint32_t frames)
{
    (void)frames;
    Transposer* self = (Transposer*)instance;
    const uint32_t capacity = self->out->atom.size;
    lv2_atom_sequence_clear(self->out);
    self->out->atom.type = self->in->atom.type;
    LV2_ATOM_SEQUENCE_FOREACH(self->in, ev)
    {
        const LV2_Atom_Object* object = (const LV2_Atom_Object*)&ev->body;
        /* The order matters: the object's type may be read only once the body is known to be large
           enough to hold it. */
        if (ev->body.type == self->midi_event || ev->body.size < sizeof(LV2_Atom_Object_Body)
            || object->body.otype != self->position)
            continue;
        /* A property the position lacks leaves its pointer null, and then no controller is sent
           for it. */
        const LV2_Atom* bar = NULL;
        const LV2_Atom* beats_per_bar = NULL;
        const LV2_Atom* bpm = NULL;
        /* The closing 0 ends the list of key and pointer pairs; without it the function would read
           past its arguments. */
        lv2_atom_object_get(object, self->bar, &bar, self->beats_per_bar, &beats_per_bar, self->beats_per_minute,
                            &bpm, 0);
        if (bpm)
            append_controller(self->out, capacity, self->midi_event, ev->time.frames, 20, ((const LV2_Atom_Float*)bpm)->body);
        /* The bar is read as a 64-bit integer, while tempo and beats per bar are read as floats. A
           host must send these atom types for the probe's answers to be right. */
        if (bar)
            append_controller(self->out, capacity, self->midi_event, ev->time.frames, 21,
                              (double)((const LV2_Atom_Long*)bar)->body);
        if (beats_per_bar)
            append_controller(self->out, capacity, self->midi_event, ev->time.frames, 22,
                              ((const LV2_Atom_Float*)beats_per_bar)->body);
    }
}

static void sink_run(LV2_Handle instance, uint32_t frames)
{
    (void)instance;
    (void)frames;
}

static void cleanup(LV2_Handle instance)
{
    /* The instance is a single block from calloc. The port buffers belong to the host and are not
       freed. */
    free(instance);
}


/* Stereo audio plug-ins: ports 0, 1 audio in (left, right), 2, 3 audio out, 4 their control. */
typedef struct {
    /* The gain uses just the ports and the control. Its line, length and head stay zero. */
    const float* in[2];
    float* out[2];
    const float* control;
    float* line;       /* the delay's ring of 100 ms per channel, interleaved */
    uint32_t length;   /* frames in the ring */
    uint32_t head;
} Stereo;

static LV2_Handle stereo_instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundle,
                                     const LV2_Feature* const* features)
{
    (void)bundle;
    (void)features;
    Stereo* self = (Stereo*)calloc(1, sizeof(Stereo));
    /* Gain and delay share this function, and the URI decides whether a ring is needed. */
    if (self && !strcmp(descriptor->URI, TEST_URI "delay")) {
        /* 100 ms in frames: 4800 at 48000 a second. A rate below 10 would give 0, which is refused
           below because delay_run takes the head modulo this length. */
        self->length = (uint32_t)(rate / 10.0);
        self->line = (float*)calloc(2 * (size_t)self->length, sizeof(float));
        if (!self->line || !self->length) {
            free(self->line);
            free(self);
            return NULL;
        }
    }
    return self;
}

static void stereo_connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    Stereo* self = (Stereo*)instance;
    if (port < 2)
        self->in[port] = (const float*)data;
    else if (port < 4)
        self->out[port - 2] = (float*)data;
    else if (port == 4)
        self->control = (const float*)data;
}

static void gain_run(LV2_Handle instance, uint32_t frames)
{
    Stereo* self = (Stereo*)instance;
    /* Read once, so the gain is constant within a run. */
    const float gain = *self->control;
    for (int c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            self->out[c][i] = self->in[c][i] * gain;
}

/* The mono gain: port 0 audio in, 1 audio out, 2 its control. */
typedef struct {
    const float* in;
    float* out;
    const float* control;
} Mono;

static LV2_Handle mono_instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundle,
                                   const LV2_Feature* const* features)
{
    (void)descriptor;
    (void)rate;
    (void)bundle;
    (void)features;
    /* When memory runs out the null handle itself tells the host that the start failed. */
    return calloc(1, sizeof(Mono));
}

static void mono_connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    Mono* self = (Mono*)instance;
    if (port == 0)
        self->in = (const float*)data;
    else if (port == 1)
        self->out = (float*)data;
    else if (port == 2)
        self->control = (const float*)data;
}

static void mono_gain_run(LV2_Handle instance, uint32_t frames)
{
    Mono* self = (Mono*)instance;
    for (uint32_t i = 0; i < frames; ++i)
        self->out[i] = self->in[i] * *self->control;
}

static void delay_activate(LV2_Handle instance)
{
    Stereo* self = (Stereo*)instance;
    /* A host calls this before the first run and after a pause, so the echo of earlier sound does
       not come back. */
    memset(self->line, 0, 2 * (size_t)self->length * sizeof(float));
    self->head = 0;
}

static void delay_run(LV2_Handle instance, uint32_t frames)
{
    Stereo* self = (Stereo*)instance;
    const float mix = *self->control;
    for (uint32_t i = 0; i < frames; ++i) {
        /* The slot at the head holds the frame stored one ring length ago, left and right side by
           side. It is read for the echo and then overwritten by the current frame. */
        float* slot = self->line + 2 * (size_t)self->head;
        for (int c = 0; c < 2; ++c) {
            /* Kept aside before the output is written, so input and output may be the same buffer.
               The ring stores this dry sample and not the sum, so there is a single echo: at 48000
               a second and a mix of 0.5, a 1.0 at frame 0 comes back as 0.5 at frame 4800 and not
               again. */
            const float dry = self->in[c][i];
            self->out[c][i] = dry + mix * slot[c];
            slot[c] = dry;
        }
        self->head = (self->head + 1) % self->length;
    }
}

static void stereo_cleanup(LV2_Handle instance)
{
    Stereo* self = (Stereo*)instance;
    /* Null for the gain, which free accepts. */
    free(self->line);
    free(self);
}

/* The sine instrument: port 0 MIDI in, 1 and 2 audio out; one voice, the last key pressed. */
typedef struct {
    const LV2_Atom_Sequence* in;
    float* out[2];
    LV2_URID midi_event;
    double rate;
    /* Counted in cycles from 0 up to 1, not in radians. */
    double phase;
    int key;   /* -1: silent */
} Sine;

static LV2_Handle sine_instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundle,
                                   const LV2_Feature* const* features)
{
    (void)descriptor;
    (void)bundle;
    const LV2_URID_Map* map = find_map(features);
    if (!map)
        return NULL;
    Sine* self = (Sine*)calloc(1, sizeof(Sine));
    if (self) {
        self->midi_event = map->map(map->handle, LV2_MIDI__MidiEvent);
        self->rate = rate;
        /* The zero from calloc would be a real key, so silence needs its own value. */
        self->key = -1;
    }
    return self;
}

static void sine_connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    Sine* self = (Sine*)instance;
    if (port == 0)
        self->in = (const LV2_Atom_Sequence*)data;
    else if (port < 3)
        self->out[port - 1] = (float*)data;
}

static void sine_render(Sine* self, uint32_t from, uint32_t to)
{
    /* Cycles per frame. Key 69 gives 440 Hz and key 81, twelve semitones higher, 880 Hz. */
    const double step = self->key < 0 ? 0.0 : 440.0 * pow(2.0, (self->key - 69) / 12.0) / self->rate;
    for (uint32_t i = from; i < to; ++i) {
        /* Silence is written out as zeros too, since the host's buffers may hold old data. */
        const float value = self->key < 0 ? 0.0f : (float)(0.5 * sin(2.0 * M_PI * self->phase));
        self->out[0][i] = self->out[1][i] = value;
        /* Keeping the phase below 1 keeps its precision however long a key is held. */
        self->phase = fmod(self->phase + step, 1.0);
    }
}

static void sine_run(LV2_Handle instance, uint32_t frames)
{
    Sine* self = (Sine*)instance;
    uint32_t done = 0;
    LV2_ATOM_SEQUENCE_FOREACH(self->in, ev)
    {
        if (ev->body.type != self->midi_event || ev->body.size != 3)
            continue;
        const uint8_t* bytes = (const uint8_t*)(ev + 1);
        /* Brought into the block, so an event stamped before or after it cannot make the rendering
           run outside the buffers. */
        const uint32_t at = ev->time.frames < 0 ? 0 : ev->time.frames > frames ? frames : (uint32_t)ev->time.frames;
        /* The frames up to the event still sound with the old key; after that the key may change.
           With events at frames 100 and 180 of 256, the block is rendered as 0 to 100, 100 to 180
           and 180 to 256. */
        sine_render(self, done, at);
        done = at;
        const uint8_t status = bytes[0] & 0xF0;
        /* A note on with velocity 0 is a note off in MIDI, so it goes to the other branch. */
        if (status == 0x90 && bytes[2]) {
            self->key = bytes[1];
            self->phase = 0.0;
        } else if (((status == 0x80 || status == 0x90) && bytes[1] == self->key) || (status == 0xB0 && bytes[1] == 123)) {
            self->key = -1;   /* its note off, or all notes off */
        }
    }
    sine_render(self, done, frames);
}

/* The functions in a row must agree on the struct behind the handle: a stereo plug-in, for
   example, needs stereo_cleanup to free its ring. The delay alone has an activate function, and a
   null there tells the host that there is nothing to call. */
static const LV2_Descriptor descriptors[] = {
    {TEST_URI "transposer", instantiate, connect_port, NULL, run, NULL, cleanup, NULL},
    {TEST_URI "modes", instantiate, connect_port, NULL, run, NULL, cleanup, NULL},
    {TEST_URI "midi-sink", instantiate, connect_port, NULL, sink_run, NULL, cleanup, NULL},
    {TEST_URI "time-probe", instantiate, connect_port, NULL, probe_run, NULL, cleanup, NULL},
    {TEST_URI "gain", stereo_instantiate, stereo_connect_port, NULL, gain_run, NULL, stereo_cleanup, NULL},
    {TEST_URI "mono-gain", mono_instantiate, mono_connect_port, NULL, mono_gain_run, NULL, cleanup, NULL},
    {TEST_URI "delay", stereo_instantiate, stereo_connect_port, delay_activate, delay_run, NULL, stereo_cleanup, NULL},
    {TEST_URI "sine", sine_instantiate, sine_connect_port, NULL, sine_run, NULL, cleanup, NULL},
};

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    /* A host counts up from 0 until it gets null, so the null past the end is what stops its
       search. */
    return index < sizeof descriptors / sizeof descriptors[0] ? &descriptors[index] : NULL;
}
