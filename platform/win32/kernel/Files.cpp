// Files: path resolution, the stream opener, CreateFileA and its handles, and the current
// directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win32/kernel/Handles.h"
#include "win32/kernel/Paths.h"

namespace dvplatform {
namespace {

// stat follows symbolic links, so a link whose target is gone counts as missing.
bool Exists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool EqualCaseless(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded. Bytes from 0x80 up must be equal, so the accented or
        // Hangul parts of a UTF-8 name have to match exactly.
        if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y))) {
            return false;
        }
    }
    return true;
}

// The entry of a directory whose name matches without regard to case; the first by byte order
// when several do, so the choice does not depend on the directory's order.
bool FindCaseless(const std::string& directory, const std::string& name, std::string* found) {
    // An empty directory stands for the current one, which is how ResolvePath passes the first
    // component of a relative path.
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return false;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        if (EqualCaseless(name, entry->d_name)) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // Without a match, found is left untouched.
    if (matches.empty()) return false;
    *found = *std::min_element(matches.begin(), matches.end());
    return true;
}

}  // namespace

// Turns a path with backslashes and loose letter case into one that fits the disk. With
// data/map.txt on disk, "Data\MAP.TXT" becomes "data/map.txt". It does not report failure: a path
// with no match comes back with its unmatched part as written, and the caller's open then fails or
// creates the file.
std::string ResolvePath(const char* path) {
    if (path == nullptr) return {};
    std::string translated(path);
    std::replace(translated.begin(), translated.end(), '\\', '/');
    // A path that exists as written wins over names that differ only in case, and skips the
    // directory scans.
    if (Exists(translated)) return translated;

    // Walk the components, matching each one that does not exist as written.
    std::string resolved = translated.starts_with('/') ? "/" : "";
    size_t position = 0;
    bool matching = true;
    // The last component sets position to size + 1, which ends the loop; an empty path takes one
    // turn and stays empty.
    while (position <= translated.size()) {
        size_t end = translated.find('/', position);
        if (end == std::string::npos) end = translated.size();
        std::string component = translated.substr(position, end - position);
        position = end + 1;
        // Skips doubled slashes and the leading one, which resolved already holds.
        if (component.empty()) continue;
        const std::string directory = resolved.empty() ? "" : resolved;
        std::string candidate = directory;
        if (!candidate.empty() && !candidate.ends_with('/')) candidate += '/';
        // "." and ".." are kept as written and never looked up as names.
        if (matching && component != "." && component != ".." && !Exists(candidate + component)) {
            std::string found;
            if (FindCaseless(directory, component, &found)) {
                component = found;
            } else {
                // Nothing below a missing component can exist, so the rest is appended unchanged.
                // This is what lets a new file be created in a folder found by another case:
                // "SAVE/new.dat" becomes "save/new.dat" when only save exists.
                matching = false;
            }
        }
        resolved = candidate + component;
    }
    // The walk drops a trailing slash, so it is put back.
    if (translated.ends_with('/') && !resolved.ends_with('/')) resolved += '/';
    return resolved;
}

namespace {

std::mutex g_filesMutex;
// Maps each open file handle to the descriptor it owns. Every access holds g_filesMutex.
std::map<HANDLE, int> g_files;

// Gives -1 for an unknown handle. The lock covers the lookup only, so a slow read or write does
// not hold up work on other handles.
int FileOf(HANDLE file) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_files.find(file);
    return it == g_files.end() ? -1 : it->second;
}

// open reports ENOENT for a missing folder as well as a missing file, so both become
// ERROR_FILE_NOT_FOUND; ERROR_PATH_NOT_FOUND comes from a component that is not a directory.
DWORD ErrorOfErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace

// Opens a regular file and nothing else: a named pipe, a device or a directory fails as a file
// that cannot be opened (errno EACCES, EISDIR for a directory) instead of blocking until a
// writer comes or reading a device. The check before opening keeps devices from being opened
// at all; the one after it, on the descriptor, holds even when the name changed in between.
int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
    struct stat info {};
    const auto refuse = [](const struct stat& found) {
        errno = S_ISDIR(found.st_mode) ? EISDIR : EACCES;
        return -1;
    };
    // A failed stat is not an error yet: the file may be about to be created, and otherwise open
    // sets errno itself.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return refuse(info);
    // O_NONBLOCK matters when a pipe takes the name after the check above: opening it for reading
    // would otherwise wait for a writer. The flag is cleared again once the descriptor is known to
    // be a regular file.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // refuse runs after close, so close cannot overwrite the errno that the caller reads.
        return refuse(info);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace dvplatform

extern "C" {

// Returns the length without the terminator, so a size of 8 holds at most 7 characters. When the
// result does not fit, it returns 0 and writes nothing. An empty path also gives 0, but with the
// terminator written.
size_t DvResolvePath(const char* path, char* out, size_t size) {
    if (path == nullptr || out == nullptr) return 0;
    const std::string resolved = dvplatform::ResolvePath(path);
    if (resolved.size() + 1 > size) return 0;
    std::memcpy(out, resolved.c_str(), resolved.size() + 1);
    return resolved.size();
}

FILE* DvOpenStream(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    const std::string resolved = dvplatform::ResolvePath(path);
    const bool plus = std::strchr(mode, '+') != nullptr;
    // Plain write modes go to DvOpenSave, which gets the path as the caller wrote it. "w+" and the
    // append modes go to fopen with the resolved path, and the read modes go through the
    // regular-file check.
    if (mode[0] == 'w' && !plus) return DvOpenSave(path);
    if (mode[0] != 'r') return std::fopen(resolved.c_str(), mode);
    const int fd = dvplatform::OpenRegularFile(resolved, plus ? O_RDWR : O_RDONLY, 0);
    if (fd < 0) return nullptr;
    FILE* const stream = ::fdopen(fd, mode);
    // fdopen takes over the descriptor only on success; after a failure it must be closed here.
    if (stream == nullptr) ::close(fd);
    return stream;
}

// The unnamed parameters are ignored. The result is a handle that owns a descriptor until
// CloseHandle, or INVALID_HANDLE_VALUE with the last error set.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, void*, DWORD disposition, DWORD,
                          HANDLE) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    // With neither access bit set the file is opened for reading, which is enough for GetFileSize.
    int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            // O_EXCL makes an existing file fail with ERROR_FILE_EXISTS. Since the path is
            // resolved first, a file whose name differs only in case counts as existing too.
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            // Refused before the file is opened, so its contents stay as they are.
            if (!write) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            flags |= O_TRUNC;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    const std::string path = dvplatform::ResolvePath(name);
    const int fd = dvplatform::OpenRegularFile(path, flags, 0644);
    if (fd < 0) {
        SetLastError(dvplatform::ErrorOfErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = dvplatform::NewHandle<HANDLE>();
    std::lock_guard<std::mutex> lock(dvplatform::g_filesMutex);
    dvplatform::g_files[handle] = fd;
    return handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void*) {
    // Cleared first, so the early failures below report 0 bytes.
    if (read != nullptr) *read = 0;
    const int fd = dvplatform::FileOf(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (buffer == nullptr && toRead > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD total = 0;
    // read may return less than asked, so it is repeated until the request is filled or the file
    // ends. Asking for 4096 bytes with 1000 left gives 1000, then 0, and the call succeeds with a
    // count of 1000.
    while (total < toRead) {
        const ssize_t got = ::read(fd, static_cast<char*>(buffer) + total, toRead - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Bytes read before the error are still reported.
            if (read != nullptr) *read = total;
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        if (got == 0) break;  // end of file: success with fewer bytes
        total += static_cast<DWORD>(got);
    }
    if (read != nullptr) *read = total;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void*) {
    if (written != nullptr) *written = 0;
    const int fd = dvplatform::FileOf(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (buffer == nullptr && toWrite > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD total = 0;
    while (total < toWrite) {
        const ssize_t put = ::write(fd, static_cast<const char*>(buffer) + total, toWrite - total);
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a fault, since repeating it could loop forever. errno is
        // looked at only for a negative result, the only case that sets it.
        if (put <= 0) {
            if (written != nullptr) *written = total;
            SetLastError(put < 0 && errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            return FALSE;
        }
        total += static_cast<DWORD>(put);
    }
    if (written != nullptr) *written = total;
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD high) {
    const int fd = dvplatform::FileOf(file);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (high != nullptr) *high = 0;
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (high != nullptr) {
        *high = static_cast<DWORD>(size >> 32);
    } else if (size >= INVALID_FILE_SIZE) {
        // Without a high word a size that does not fit cannot be reported.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_SIZE;
    }
    // A low word of 0xFFFFFFFF can be a real size: 0x1FFFFFFFF gives high 1 and that low word.
    // Clearing the last error lets the caller tell it from INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL WINAPI CloseHandle(HANDLE object) {
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(dvplatform::g_filesMutex);
        auto it = dvplatform::g_files.find(object);
        if (it != dvplatform::g_files.end()) {
            fd = it->second;
            // The entry is removed under the lock before the descriptor is closed, so a second
            // close of the same handle finds nothing and cannot close a descriptor number that has
            // since been reused.
            dvplatform::g_files.erase(it);
        }
    }
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The handle is gone even when close reports a failure.
    return ::close(fd) == 0 ? TRUE : FALSE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    // The whole directory name, however long: grow until getcwd fits.
    std::vector<char> name(256);
    while (::getcwd(name.data(), name.size()) == nullptr) {
        // ERANGE alone means the buffer was too small. It doubles from 256 bytes, and the last
        // attempt is made with 2 MiB.
        if (errno != ERANGE || name.size() > (1u << 20)) {
            SetLastError(dvplatform::ErrorOfErrno(errno));
            return 0;
        }
        name.resize(name.size() * 2);
    }
    const size_t length = std::strlen(name.data());
    // The two results differ by the terminator: for "/home" a buffer of 5 bytes returns 6 and
    // stays untouched, while one of 6 returns 5.
    if (buffer == nullptr || bufferLength < length + 1) {
        // Too small: the size needed, terminator included.
        return static_cast<DWORD>(length + 1);
    }
    std::memcpy(buffer, name.data(), length + 1);
    return static_cast<DWORD>(length);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The change holds for the whole process, so relative paths given to ResolvePath and the file
    // calls start from the new directory afterwards.
    if (::chdir(dvplatform::ResolvePath(path).c_str()) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : dvplatform::ErrorOfErrno(errno));
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
