#pragma once

// Marks what the ui library offers to other programs and libraries. The library
// is built with hidden visibility, so anything not marked stays inside it.
#define LURIEN_UI_EXPORT __attribute__((visibility("default")))
