#pragma once

// Marks what the db library offers to other programs and libraries. The library
// is built with hidden visibility, so anything not marked stays inside it.
#define LURIEN_DB_EXPORT __attribute__((visibility("default")))
