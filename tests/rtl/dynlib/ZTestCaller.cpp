// A library that lives in its own folder beside a copy of libZTestLib.so: an
// address inside it stands for "the library that asks" in the tests.
extern "C" __attribute__((visibility("default"))) int ztestCallerAnchor()
{
    return 0;
}
