#pragma once

// Marks what the report library offers to other programs and libraries. The library
// is built with hidden visibility, so anything not marked stays inside it.
#define LURIEN_REPORT_EXPORT __attribute__((visibility("default")))
