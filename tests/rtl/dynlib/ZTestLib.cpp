// A suite library stand-in for the dynamic-library tests: each build of it
// answers which copy it is.
extern "C" __attribute__((visibility("default"))) int ztestVariant()
{
    return ZTESTLIB_VARIANT;
}
