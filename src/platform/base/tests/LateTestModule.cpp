// A module for the late-library tests: its entry answers with a number the tests know.
extern "C" __attribute__((visibility("default"))) void* ZkLateLibraryEntry()
{
    static int s_nAnswer = 42;
    return &s_nAnswer;
}
