/* LV2 plug-ins of our own with the atom ports that plug-ins use to talk with their windows: a
 * control input and a notify output, both atom sequences. "Test atom gain" is a stereo gain
 * (one control, 0..2, 0.5 unless set) that plays only while its host wires those ports as a
 * host must: the input an atom sequence, the output a chunk of at least the room its
 * description asks for (rsz:minimumSize); otherwise it plays silence. Each run it writes an
 * empty sequence to the output, as such plug-ins do. "Test needy gain" is the same plug-in
 * requiring a feature no host gives. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#define TEST_URI "urn:tonvale:lv2:test:"
#define NOTIFY_MINIMUM_SIZE 20000

typedef struct {
    const LV2_Atom_Sequence* control;
    LV2_Atom_Sequence* notify;
    const float* in[2];
    float* out[2];
    const float* gain;
    LV2_URID sequence;
    LV2_URID chunk;
} AtomGain;

static LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundle,
                              const LV2_Feature* const* features)
{
    (void)descriptor;
    (void)rate;
    (void)bundle;
    const LV2_URID_Map* map = NULL;
    for (int i = 0; features && features[i]; ++i)
        if (!strcmp(features[i]->URI, LV2_URID__map))
            map = (const LV2_URID_Map*)features[i]->data;
    if (!map)
        return NULL;
    AtomGain* self = (AtomGain*)calloc(1, sizeof(AtomGain));
    if (self) {
        self->sequence = map->map(map->handle, LV2_ATOM__Sequence);
        self->chunk = map->map(map->handle, LV2_ATOM__Chunk);
    }
    return self;
}

static void connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    AtomGain* self = (AtomGain*)instance;
    switch (port) {
    case 0: self->control = (const LV2_Atom_Sequence*)data; break;
    case 1: self->notify = (LV2_Atom_Sequence*)data; break;
    case 2: case 3: self->in[port - 2] = (const float*)data; break;
    case 4: case 5: self->out[port - 4] = (float*)data; break;
    case 6: self->gain = (const float*)data; break;
    default: break;
    }
}

static void run(LV2_Handle instance, uint32_t frames)
{
    AtomGain* self = (AtomGain*)instance;
    const int wired = self->control && self->control->atom.type == self->sequence &&
                      self->control->atom.size >= sizeof(LV2_Atom_Sequence_Body) && self->notify &&
                      self->notify->atom.type == self->chunk &&
                      self->notify->atom.size + sizeof(LV2_Atom) >= NOTIFY_MINIMUM_SIZE;
    const float gain = wired ? *self->gain : 0.0f;
    for (int c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            self->out[c][i] = self->in[c][i] * gain;
    if (self->notify && wired) {
        self->notify->atom.type = self->sequence;
        self->notify->atom.size = sizeof(LV2_Atom_Sequence_Body);
        self->notify->body.unit = 0;
        self->notify->body.pad = 0;
    }
}

static void cleanup(LV2_Handle instance)
{
    free(instance);
}

static const LV2_Descriptor descriptors[] = {
    {TEST_URI "atom-gain", instantiate, connect_port, NULL, run, NULL, cleanup, NULL},
    {TEST_URI "needy-gain", instantiate, connect_port, NULL, run, NULL, cleanup, NULL},
};

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index < sizeof descriptors / sizeof descriptors[0] ? &descriptors[index] : NULL;
}
