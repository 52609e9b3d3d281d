#pragma once

// Marks what the soap library offers to other programs and libraries. The library
// is built with hidden visibility, so anything not marked stays inside it.
#define LURIEN_SOAP_EXPORT __attribute__((visibility("default")))
