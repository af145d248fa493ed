// Every function the platform's public headers declare is defined and exported by the platform
// library under its own name, so a host calling any of them links and reaches it.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <set>
#include <string>

#include "DeclaredFunctions.h"

namespace {

// A symbol's name as declared: C names as they stand, C++ names without their parameters.
std::string DeclaredName(const char* symbol) {
    int status = 0;
    char* const demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || demangled == nullptr) return symbol;
    std::string name(demangled);
    std::free(demangled);
    return name.substr(0, name.find('('));
}

TEST(DeclaredFunctions, EachIsExportedByThePlatformLibrary) {
    std::set<std::string> names;
    for (size_t i = 0; i < kDeclaredFunctionCount; ++i) {
        const DeclaredFunction& function = kDeclaredFunctions[i];
        SCOPED_TRACE(function.name);
        names.insert(function.name);
        Dl_info info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(function.address), &info), 0);
        ASSERT_NE(info.dli_fname, nullptr);
        EXPECT_NE(std::string(info.dli_fname).find("libDravikPlatform.so"), std::string::npos)
            << info.dli_fname;
        ASSERT_NE(info.dli_sname, nullptr);
        EXPECT_EQ(DeclaredName(info.dli_sname), function.name);
    }
    // The table is read from every header: calls of kernel32, user32 and gdi32, the JPEG
    // library and the resource registry are in it.
    for (const char* name : {"GlobalAlloc", "CreateWindowExA", "TextOutA", "ijlRead",
                             "DvRegisterResources", "DvProgramInstance"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
