/*
 * Gives the tests an address inside the separate caller library.
 */
#pragma once

extern "C" int ztestCallerAnchor();
