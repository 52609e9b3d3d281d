#pragma once

namespace soap
{

// The kinds of value a message property, parameter or result may hold.
enum class ValueKind {
    Int32,
    Int64,
    Text,
    Bytes,       // written as xsd:base64Binary
    Enumeration, // held as the value's ordinal, written as its name
    Object,      // a remotable object, owned by its holder
};

} // namespace soap
