#pragma once

// Marks what the wire library offers to other programs and libraries. The library
// is built with hidden visibility, so anything not marked stays inside it.
#define LURIEN_WIRE_EXPORT __attribute__((visibility("default")))
