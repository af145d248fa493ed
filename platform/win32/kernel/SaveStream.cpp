// Save streams: every byte goes to a scratch file beside the target, which replaces the target
// with one rename only when the whole file was written, so a failed save never destroys the
// previous file. The streams are stdio streams of our own (fopencookie) over the scratch file.
#include "win32/kernel/SaveStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dravik_files.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "win32/kernel/Paths.h"

namespace dvplatform {
namespace {

std::atomic<FileCallHook> g_hook{nullptr};

int HookedError(FileCall call) {
    const FileCallHook hook = g_hook.load();
    return hook != nullptr ? hook(call) : 0;
}

struct SaveCookie {
    int fd = -1;
    std::string scratch;  // the scratch file, in the target's folder
    std::string target;   // the file the save replaces, symbolic links followed
    FILE* stream = nullptr;
    int error = 0;         // errno of the first failed write: the save cannot be completed
    bool discard = false;  // closed by DvDiscardStream: the save is abandoned
};

// The open save streams, so that DvDiscardStream finds a stream's save.
std::mutex g_savesMutex;
std::map<FILE*, SaveCookie*> g_saves;

// The file a path names once its symbolic links are followed (the link itself stays); a link
// that leads nowhere still names the file to create. Empty, with errno ELOOP, for a loop.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return path;
        const std::string text(link, static_cast<size_t>(length));
        const size_t slash = path.rfind('/');
        path = text.starts_with('/') || slash == std::string::npos
                   ? text
                   : path.substr(0, slash + 1) + text;
    }
    errno = ELOOP;
    return {};
}

// The permissions a file made with fopen would get: those of the file it replaces, else the
// usual 0666 less the process's file creation mask (read from /proc, since reading it with
// umask() changes it for a moment for every thread).
mode_t ModeOfNewFile(const struct stat* existing) {
    if (existing) return existing->st_mode & 07777;
    mode_t mask = 022;
    if (FILE* const status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// A failed write leaves the count of bytes that did reach the file (stdio then marks the
// stream's error); a negative count would be taken for a huge one.
ssize_t WriteScratch(void* cookie, const char* data, size_t size) {
    SaveCookie& save = *static_cast<SaveCookie*>(cookie);
    if (const int error = HookedError(FileCall::kWrite)) {
        save.error = errno = error;
        return 0;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(save.fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            save.error = errno = put == 0 ? EIO : errno;
            break;
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<ssize_t>(done);
}

// The end of a save: the flush to disk, the close and the rename, each checked. Anything short
// of a complete save removes the scratch file; the target is touched only by the rename.
int CloseScratch(void* cookie) {
    const std::unique_ptr<SaveCookie> save(static_cast<SaveCookie*>(cookie));
    {
        std::lock_guard lock(g_savesMutex);
        g_saves.erase(save->stream);
    }
    if (save->discard) {
        const bool closed = ::close(save->fd) == 0;
        ::unlink(save->scratch.c_str());
        return closed ? 0 : -1;
    }
    int error = save->error != 0 ? save->error : HookedError(FileCall::kSync);
    if (error == 0 && ::fsync(save->fd) != 0) error = errno;
    if (::close(save->fd) != 0 && error == 0) error = errno;
    if (error == 0) error = HookedError(FileCall::kRename);
    if (error == 0 && ::rename(save->scratch.c_str(), save->target.c_str()) != 0) error = errno;
    if (error == 0) return 0;
    ::unlink(save->scratch.c_str());
    errno = error;
    return -1;
}

}  // namespace

void SetFileCallHook(FileCallHook hook) {
    g_hook.store(hook);
}

}  // namespace dvplatform

extern "C" {

FILE* DvOpenSave(const char* path) {
    if (path == nullptr || *path == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    auto save = std::make_unique<dvplatform::SaveCookie>();
    save->target = dvplatform::FollowLinks(dvplatform::ResolvePath(path));
    if (save->target.empty() || save->target.ends_with('/')) {
        if (errno != ELOOP) errno = EISDIR;
        return nullptr;
    }
    struct stat existing {};
    const bool exists = ::stat(save->target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EACCES;
        return nullptr;
    }
    // A file that this process may not write stays as it is, as when it is opened for writing.
    if (exists && ::access(save->target.c_str(), W_OK) != 0) return nullptr;
    // A short name, so that a target of the longest name the file system takes can be saved.
    const size_t slash = save->target.rfind('/');
    save->scratch =
        (slash == std::string::npos ? "" : save->target.substr(0, slash + 1)) + ".dvXXXXXX";
    save->fd = ::mkostemp(save->scratch.data(), O_CLOEXEC);
    if (save->fd < 0) return nullptr;
    // mkostemp makes the file private to its owner; the saved file gets ordinary permissions.
    ::fchmod(save->fd, dvplatform::ModeOfNewFile(exists ? &existing : nullptr));
    const cookie_io_functions_t functions{nullptr, &dvplatform::WriteScratch, nullptr,
                                          &dvplatform::CloseScratch};
    FILE* const stream = ::fopencookie(save.get(), "wb", functions);
    if (stream == nullptr) {
        const int error = errno;
        ::close(save->fd);
        ::unlink(save->scratch.c_str());
        errno = error;
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    save->stream = stream;
    std::lock_guard lock(dvplatform::g_savesMutex);
    dvplatform::g_saves[stream] = save.release();
    return stream;
}

int DvDiscardStream(FILE* stream) {
    if (stream == nullptr) return EOF;
    {
        std::lock_guard lock(dvplatform::g_savesMutex);
        const auto it = dvplatform::g_saves.find(stream);
        if (it != dvplatform::g_saves.end()) it->second->discard = true;
    }
    return std::fclose(stream);
}

}  // extern "C"
