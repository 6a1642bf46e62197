// Code for test bundles: tests copy this file into Contents/MacOS of bundles
// they lay out and load it through CFBundle.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

TEST_EXPORT int QuellixTestBundleAnswer()
{
    return 42;
}
