// Anchors the error classes' type information in the run-time library, so that
// an error raised in one library is caught by its class in another.
#include "rtl/Exception.h"
