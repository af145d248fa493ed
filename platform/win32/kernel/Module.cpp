// The running program's file name.
#include <unistd.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {

DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::vector<char> name(4096);
    const ssize_t length = ::readlink("/proc/self/exe", name.data(), name.size() - 1);
    if (length <= 0) {
        buffer[0] = '\0';
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // As on the original platform: a name that does not fit is cut and terminated.
    const size_t copied = std::min(static_cast<size_t>(length), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    if (copied < static_cast<size_t>(length)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(copied);
}

}  // extern "C"
