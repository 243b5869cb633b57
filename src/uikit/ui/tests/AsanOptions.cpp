// The font library keeps its caches until the process ends, which the leak checker would
// report; only out-of-bounds access matters to these tests.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
