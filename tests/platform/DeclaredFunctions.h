// The table of every function that the platform's public headers declare, each with its
// address as this program linked it (generated from the headers by DeclaredFunctions.cmake).
#pragma once

#include <cstddef>

struct DeclaredFunction {
    using Address = void (*)();
    const char* name;
    Address address;
};

extern const DeclaredFunction kDeclaredFunctions[];
extern const size_t kDeclaredFunctionCount;
