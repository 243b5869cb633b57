/*
 * Test plug-ins with user interfaces. Plug-ins: a stereo gain (ports 0, 1 audio in, 2, 3 audio
 * out, 4 the gain, 5 an output control giving the gain back), twice: one with an X11 interface,
 * one described with a GTK interface only (never loaded), one whose X11 interface this library
 * does not have (so that it fails to start); and "Test UI echo", a stereo wire with an atom
 * control input and an atom notify output that sends back on its output every event it is sent
 * on its input. The X11 interface opens a window of
 * 321 x 123 inside the host's parent window and asks the host for that size; it records every
 * control value it is told (port_event), and every whole number (atom:Int) it is sent as an atom
 * event; when a test asks, it touches or lets go of a port, writes a value to it or sends it a
 * whole number as an atom event (atom:eventTransfer), one request per idle call (the host's
 * user-interface thread), in the order asked. Tests reach the
 * record through the tonvale_test_ui_* functions (dlopen of the same file gives the same copy).
 */
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Xlib.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#define TEST_URI "urn:tonvale:lv2:test:"
#define TEST_EXPORT __attribute__((visibility("default")))
#define PORTS 6

enum { UI_WIDTH = 321, UI_HEIGHT = 123 };

/* --- the plug-in ---------------------------------------------------------------------- */

typedef struct {
    const float* in[2];
    float* out[2];
    const float* gain;
    float* level;
} Gain;

static LV2_Handle gain_instantiate(const LV2_Descriptor* d, double rate, const char* path, const LV2_Feature* const* f)
{
    (void)d, (void)rate, (void)path, (void)f;
    return calloc(1, sizeof(Gain));
}

static void gain_connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    Gain* self = (Gain*)instance;
    if (port < 2)
        self->in[port] = (const float*)data;
    else if (port < 4)
        self->out[port - 2] = (float*)data;
    else if (port == 4)
        self->gain = (const float*)data;
    else if (port == 5)
        self->level = (float*)data;
}

static void gain_run(LV2_Handle instance, uint32_t frames)
{
    Gain* self = (Gain*)instance;
    const float gain = *self->gain;
    for (int c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            self->out[c][i] = self->in[c][i] * gain;
    if (self->level)
        *self->level = gain;
}

static void gain_cleanup(LV2_Handle instance)
{
    free(instance);
}

typedef struct {
    const LV2_Atom_Sequence* in;
    LV2_Atom_Sequence* out;
} Through;

static LV2_Handle through_instantiate(const LV2_Descriptor* d, double rate, const char* path,
                                      const LV2_Feature* const* f)
{
    (void)d, (void)rate, (void)path, (void)f;
    return calloc(1, sizeof(Through));
}

static void through_connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    Through* self = (Through*)instance;
    if (port == 0)
        self->in = (const LV2_Atom_Sequence*)data;
    else if (port == 1)
        self->out = (LV2_Atom_Sequence*)data;
}

static void through_run(LV2_Handle instance, uint32_t frames)
{
    (void)frames;
    Through* self = (Through*)instance;
    const uint32_t capacity = self->out->atom.size;
    if (self->in->atom.size <= capacity) {
        memcpy(self->out, self->in, sizeof(LV2_Atom) + self->in->atom.size);
    } else {
        self->out->atom.type = self->in->atom.type;
        self->out->atom.size = sizeof(LV2_Atom_Sequence_Body);
        self->out->body = self->in->body;
    }
}

typedef struct {
    const LV2_Atom_Sequence* control;
    LV2_Atom_Sequence* notify;
    const float* in[2];
    float* out[2];
} Echo;

static LV2_Handle echo_instantiate(const LV2_Descriptor* d, double rate, const char* path, const LV2_Feature* const* f)
{
    (void)d, (void)rate, (void)path, (void)f;
    return calloc(1, sizeof(Echo));
}

static void echo_connect_port(LV2_Handle instance, uint32_t port, void* data)
{
    Echo* self = (Echo*)instance;
    if (port == 0)
        self->control = (const LV2_Atom_Sequence*)data;
    else if (port == 1)
        self->notify = (LV2_Atom_Sequence*)data;
    else if (port < 4)
        self->in[port - 2] = (const float*)data;
    else if (port < 6)
        self->out[port - 4] = (float*)data;
}

static void echo_run(LV2_Handle instance, uint32_t frames)
{
    Echo* self = (Echo*)instance;
    for (int c = 0; c < 2; ++c)
        memcpy(self->out[c], self->in[c], frames * sizeof(float));
    /* The output's room, as the host gave it; then a sequence of the same kind as the input. */
    const uint32_t capacity = self->notify->atom.size;
    self->notify->atom.type = self->control->atom.type;
    self->notify->atom.size = sizeof(LV2_Atom_Sequence_Body);
    self->notify->body = self->control->body;
    LV2_ATOM_SEQUENCE_FOREACH (self->control, event)
        if (!lv2_atom_sequence_append_event(self->notify, capacity, event))
            break;
}

static const LV2_Descriptor descriptors[] = {
    {TEST_URI "ui-gain", gain_instantiate, gain_connect_port, NULL, gain_run, NULL, gain_cleanup, NULL},
    {TEST_URI "gtk-gain", gain_instantiate, gain_connect_port, NULL, gain_run, NULL, gain_cleanup, NULL},
    {TEST_URI "broken-ui-gain", gain_instantiate, gain_connect_port, NULL, gain_run, NULL, gain_cleanup, NULL},
    {TEST_URI "own-ui-gain", gain_instantiate, gain_connect_port, NULL, gain_run, NULL, gain_cleanup, NULL},
    {TEST_URI "ui-midi-through", through_instantiate, through_connect_port, NULL, through_run, NULL, gain_cleanup, NULL},
    {TEST_URI "ui-echo", echo_instantiate, echo_connect_port, NULL, echo_run, NULL, gain_cleanup, NULL},
};

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index < sizeof descriptors / sizeof descriptors[0] ? &descriptors[index] : NULL;
}

/* --- the X11 interface ------------------------------------------------------------------ */

typedef struct {
    Display* display;
    Window window;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    LV2_URID event_transfer;    /* 0 without the host's URID map */
    LV2_URID atom_int;
} Ui;

static int g_instances;
static int g_events[PORTS];
static float g_values[PORTS];
static unsigned long g_window;
static unsigned long g_own_window;
static int g_atoms;
static int32_t g_last_atom;

/* What the tests asked the interface to do, in order. */
typedef struct {
    enum { TOUCH, RELEASE, WRITE, SEND } kind;
    uint32_t port;
    float value;
    int32_t number;
} Request;
enum { MAX_REQUESTS = 16 };
static Request g_requests[MAX_REQUESTS];
static int g_next_request;
static int g_request_count;

static void ask(Request request)
{
    if (g_request_count < MAX_REQUESTS)
        g_requests[g_request_count++] = request;
}

TEST_EXPORT int tonvale_test_ui_instances(void) { return g_instances; }
TEST_EXPORT int tonvale_test_ui_event_count(int port) { return port >= 0 && port < PORTS ? g_events[port] : 0; }
TEST_EXPORT float tonvale_test_ui_last_value(int port) { return port >= 0 && port < PORTS ? g_values[port] : 0.0f; }
TEST_EXPORT unsigned long tonvale_test_ui_window(void) { return g_window; }
/* The top-level window of the interface with a window of its own while it is shown; 0 otherwise. */
TEST_EXPORT unsigned long tonvale_test_ui_own_window(void) { return g_own_window; }
TEST_EXPORT void tonvale_test_ui_request_write(int port, float value) { ask((Request){WRITE, (uint32_t)port, value, 0}); }
TEST_EXPORT void tonvale_test_ui_request_touch(int port, int grabbed)
{
    ask((Request){grabbed ? TOUCH : RELEASE, (uint32_t)port, 0.0f, 0});
}
TEST_EXPORT void tonvale_test_ui_request_send(int port, int number) { ask((Request){SEND, (uint32_t)port, 0.0f, number}); }
/* How many whole numbers the interface was sent as atom events, and the last of them. */
TEST_EXPORT int tonvale_test_ui_atom_count(void) { return g_atoms; }
TEST_EXPORT int tonvale_test_ui_last_atom(void) { return g_last_atom; }
/* Whether every request was carried out. */
TEST_EXPORT int tonvale_test_ui_requests_done(void) { return g_next_request == g_request_count; }
TEST_EXPORT void tonvale_test_ui_reset(void)
{
    memset(g_events, 0, sizeof g_events);
    memset(g_values, 0, sizeof g_values);
    g_atoms = 0;
    g_last_atom = 0;
    g_next_request = g_request_count = 0;
}

static const void* feature_data(const LV2_Feature* const* features, const char* uri)
{
    for (; features && *features; ++features)
        if (!strcmp((*features)->URI, uri))
            return (*features)->data;
    return NULL;
}

/* An interface's state with its own display connection; NULL without an X server. */
static Ui* ui_new(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features)
{
    Ui* self = (Ui*)calloc(1, sizeof(Ui));
    self->display = XOpenDisplay(NULL);
    if (!self->display) {
        free(self);
        return NULL;
    }
    self->write = write;
    self->controller = controller;
    self->touch = (const LV2UI_Touch*)feature_data(features, LV2_UI__touch);
    const LV2_URID_Map* map = (const LV2_URID_Map*)feature_data(features, LV2_URID__map);
    if (map) {
        self->event_transfer = map->map(map->handle, LV2_ATOM__eventTransfer);
        self->atom_int = map->map(map->handle, LV2_ATOM__Int);
    }
    return self;
}

static LV2UI_Handle ui_instantiate(const LV2UI_Descriptor* d, const char* plugin, const char* bundle,
                                   LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                   const LV2_Feature* const* features)
{
    (void)d, (void)plugin, (void)bundle;
    const void* parent = feature_data(features, LV2_UI__parent);
    const LV2UI_Resize* resize = (const LV2UI_Resize*)feature_data(features, LV2_UI__resize);
    if (!parent)
        return NULL;
    Ui* self = ui_new(write, controller, features);
    if (!self)
        return NULL;
    self->window = XCreateSimpleWindow(self->display, (Window)(uintptr_t)parent, 0, 0, UI_WIDTH, UI_HEIGHT, 0, 0, 0);
    XMapWindow(self->display, self->window);
    XSync(self->display, False);
    if (resize)
        resize->ui_resize(resize->handle, UI_WIDTH, UI_HEIGHT);
    *widget = (LV2UI_Widget)(uintptr_t)self->window;
    g_window = self->window;
    ++g_instances;
    return self;
}

static void ui_cleanup(LV2UI_Handle handle)
{
    Ui* self = (Ui*)handle;
    XDestroyWindow(self->display, self->window);
    XCloseDisplay(self->display);
    free(self);
    g_window = 0;
    --g_instances;
}

static void ui_port_event(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    const Ui* self = (const Ui*)handle;
    if (port < PORTS && protocol == 0 && size == sizeof(float)) {
        ++g_events[port];
        memcpy(&g_values[port], buffer, sizeof(float));
    }
    const LV2_Atom_Int* atom = (const LV2_Atom_Int*)buffer;
    if (self->event_transfer && protocol == self->event_transfer && size >= sizeof(LV2_Atom_Int) &&
        atom->atom.type == self->atom_int && atom->atom.size == sizeof(int32_t)) {
        ++g_atoms;
        g_last_atom = atom->body;
    }
}

static int ui_idle(LV2UI_Handle handle)
{
    Ui* self = (Ui*)handle;
    if (g_next_request < g_request_count) {
        const Request request = g_requests[g_next_request++];
        if (request.kind == WRITE) {
            self->write(self->controller, request.port, sizeof(float), 0, &request.value);
        } else if (request.kind == SEND) {
            const LV2_Atom_Int atom = {{sizeof(int32_t), self->atom_int}, request.number};
            self->write(self->controller, request.port, sizeof atom, self->event_transfer, &atom);
        } else if (self->touch)
            self->touch->touch(self->touch->handle, request.port, request.kind == TOUCH);
    }
    return 0;
}

static const void* ui_extension_data(const char* uri)
{
    static const LV2UI_Idle_Interface idle = {ui_idle};
    return strcmp(uri, LV2_UI__idleInterface) ? NULL : &idle;
}

/* --- the interface with a window of its own ---------------------------------------------- */

static LV2UI_Handle own_instantiate(const LV2UI_Descriptor* d, const char* plugin, const char* bundle,
                                    LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                    const LV2_Feature* const* features)
{
    (void)d, (void)plugin, (void)bundle;
    Ui* self = ui_new(write, controller, features);
    if (!self)
        return NULL;
    *widget = NULL;
    ++g_instances;
    return self;
}

static int own_show(LV2UI_Handle handle)
{
    Ui* self = (Ui*)handle;
    if (!self->window) {
        self->window = XCreateSimpleWindow(self->display, DefaultRootWindow(self->display), 0, 0, UI_WIDTH, UI_HEIGHT,
                                           0, 0, 0);
        XStoreName(self->display, self->window, "Test own window");
        XMapWindow(self->display, self->window);
        XSync(self->display, False);
        g_own_window = self->window;
    }
    return 0;
}

static int own_hide(LV2UI_Handle handle)
{
    Ui* self = (Ui*)handle;
    if (self->window) {
        XDestroyWindow(self->display, self->window);
        XSync(self->display, False);
        self->window = 0;
        g_own_window = 0;
    }
    return 0;
}

static void own_cleanup(LV2UI_Handle handle)
{
    Ui* self = (Ui*)handle;
    own_hide(handle);
    XCloseDisplay(self->display);
    free(self);
    --g_instances;
}

static const void* own_extension_data(const char* uri)
{
    static const LV2UI_Show_Interface show = {own_show, own_hide};
    return strcmp(uri, LV2_UI__showInterface) ? ui_extension_data(uri) : &show;
}

static const LV2UI_Descriptor ui_descriptors[] = {
    {TEST_URI "ui-gain#ui", ui_instantiate, ui_cleanup, ui_port_event, ui_extension_data},
    {TEST_URI "own-ui-gain#ui", own_instantiate, own_cleanup, ui_port_event, own_extension_data},
    {TEST_URI "ui-midi-through#ui", ui_instantiate, ui_cleanup, ui_port_event, ui_extension_data},
    {TEST_URI "ui-echo#ui", ui_instantiate, ui_cleanup, ui_port_event, ui_extension_data},
};

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index < sizeof ui_descriptors / sizeof ui_descriptors[0] ? &ui_descriptors[index] : NULL;
}
