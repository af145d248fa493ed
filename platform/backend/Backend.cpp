// Choosing the display back end of the process.
#include "backend/Backend.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "backend/Core.h"

namespace dvplatform {
namespace {

// Built on the first call, so a static initialiser in another source can register its factory
// whatever order the sources are initialised in.
std::map<std::string, BackendFactory>& Factories() {
    static std::map<std::string, BackendFactory> factories;
    return factories;
}

std::unique_ptr<Backend> ChooseBackend() {
    const std::string wanted = CurrentSettings().backend;
    if (wanted == "headless") return std::unique_ptr<Backend>(CreateHeadlessBackend());
    // An unregistered name is caught here because the loop below would skip every entry and reach
    // headless without a message.
    if (!wanted.empty() && Factories().count(wanted) == 0) {
        std::fprintf(stderr, "dravik: no display back end named %s; running headless\n",
                     wanted.c_str());
        return std::unique_ptr<Backend>(CreateHeadlessBackend());
    }
    // gtk when asked for, or by default when a display can be opened.
    for (auto& [name, factory] : Factories()) {
        // With no name set, factories are tried in the map's name order and the first that gives a
        // back end wins; one that gives null is passed over silently.
        if (!wanted.empty() && name != wanted) continue;
        if (Backend* backend = factory()) return std::unique_ptr<Backend>(backend);
        if (!wanted.empty()) {
            std::fprintf(stderr,
                         "dravik: the %s back end cannot open a display; running "
                         "headless\n",
                         name.c_str());
        }
    }
    return std::unique_ptr<Backend>(CreateHeadlessBackend());
}

}  // namespace

// A null name or factory is ignored, and a name registered again replaces its earlier factory.
bool RegisterBackend(const char* name, BackendFactory factory) {
    if (name != nullptr && factory != nullptr) Factories()[name] = factory;
    return true;
}

// The choice is made once and kept, so a factory registered after the first call is not
// considered.
Backend& CurrentBackend() {
    static std::unique_ptr<Backend> backend = ChooseBackend();
    return *backend;
}

}  // namespace dvplatform
