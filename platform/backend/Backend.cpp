// Choosing the display back end of the process.
#include "backend/Backend.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "win32/kernel/Settings.h"

namespace dvplatform {
namespace {

std::map<std::string, BackendFactory>& Factories() {
    static std::map<std::string, BackendFactory> factories;
    return factories;
}

std::unique_ptr<Backend> ChooseBackend() {
    const std::string wanted = CurrentSettings().backend;
    if (wanted == "headless") return std::unique_ptr<Backend>(CreateHeadlessBackend());
    if (!wanted.empty() && Factories().count(wanted) == 0) {
        std::fprintf(stderr, "dravik: no display back end named %s; running headless\n",
                     wanted.c_str());
        return std::unique_ptr<Backend>(CreateHeadlessBackend());
    }
    // gtk when asked for, or by default when a display can be opened.
    for (auto& [name, factory] : Factories()) {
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

bool RegisterBackend(const char* name, BackendFactory factory) {
    if (name != nullptr && factory != nullptr) Factories()[name] = factory;
    return true;
}

Backend& CurrentBackend() {
    static std::unique_ptr<Backend> backend = ChooseBackend();
    return *backend;
}

int DefaultMessageBoxAnswer(UINT type) {
    switch (type & 0x0F) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        case 0x02:  // abort, retry, ignore
            return IDABORT;
        case 0x05:  // retry, cancel
            return IDRETRY;
        default:
            return IDOK;
    }
}

int ClosedMessageBoxAnswer(UINT type) {
    switch (type & 0x0F) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case 0x05:  // retry, cancel
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

}  // namespace dvplatform
