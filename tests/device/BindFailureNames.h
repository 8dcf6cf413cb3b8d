// Binding failures by name in test failure messages.
#pragma once

#include <ostream>

#include "device/LibraryLoader.h"

namespace nb800 {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BindFailure. A value that matches no case falls out of the switch and prints as its number;
// with no default label, compilers can warn about an enumerator that lacks a case.
inline void PrintTo(BindFailure failure, std::ostream* os) {
    switch (failure) {
        case BindFailure::None:
            *os << "None";
            return;
        case BindFailure::NoVersionInformation:
            *os << "NoVersionInformation";
            return;
        case BindFailure::BadVersionBlock:
            *os << "BadVersionBlock";
            return;
        case BindFailure::ModuleNotFound:
            *os << "ModuleNotFound";
            return;
        case BindFailure::ModuleNotLoaded:
            *os << "ModuleNotLoaded";
            return;
        case BindFailure::IncompatibleVersion:
            *os << "IncompatibleVersion";
            return;
        case BindFailure::MissingEntryPoint:
            *os << "MissingEntryPoint";
            return;
    }
    *os << static_cast<int>(failure);
}

}  // namespace nb800
