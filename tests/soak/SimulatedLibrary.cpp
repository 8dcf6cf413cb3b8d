/*
 * Expands one list of entry points twice, to declare the functions and then to bind each address.
 */
#include "tests/soak/SimulatedLibrary.h"

#include "device/NB800Api.h"

NB800_ENTRY_POINTS(NB800_DECLARE_EXPORT)

DeviceLibrary SimulatedLibrary() {
    DeviceLibrary library;
#define NB800_BIND_LINKED(name, params) library.name = &::name;
    NB800_ENTRY_POINTS(NB800_BIND_LINKED)
#undef NB800_BIND_LINKED
    return library;
}
