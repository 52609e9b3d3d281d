#pragma once
// A component class named like one of the test program's own, from a
// library of its own: the stand-in for a module that a program holding the
// module's classes loads.

#include <QObject>

#define TWIN_EXPORT __attribute__((visibility("default")))

extern "C" {
// An owner of the library's own class with the components of a definition
// naming "TwinQuery" and "TwinOnlyQuery", created as a child of parent.
TWIN_EXPORT QObject *twinLoadDefinition(QObject *parent);
// The component is an instance of the library's TwinQuery.
TWIN_EXPORT bool twinIsLibraryQuery(QObject *component);
}
