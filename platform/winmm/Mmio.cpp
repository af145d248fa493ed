// Multimedia file I/O: files opened for reading through a buffer of their own, and the RIFF
// chunk descent and ascent over them. Chunk ends are computed in 64 bits and held to the end of
// the parent chunk and of the file, so no size read from a file moves the position past what
// the file and its parent hold; the sizes themselves are reported as the file states them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "win32/kernel/Handles.h"
#include "win32/kernel/Paths.h"

namespace dvplatform {
namespace {

// mmio offsets are LONGs: nothing past this offset is read or reached.
constexpr int64_t kLargestOffset = INT32_MAX;

// Share modes are accepted and ignored (the layer's files are not locked).
constexpr DWORD kShareModes = MMIO_EXCLUSIVE | MMIO_DENYWRITE | MMIO_DENYREAD | MMIO_DENYNONE;
constexpr DWORD kWritingModes = MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE | MMIO_PARSE |
                                MMIO_DELETE | MMIO_EXIST | MMIO_GETTEMP;

DWORD LittleEndian32(const uint8_t* bytes) {
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
           static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
}

// One open file. The buffer holds `filled_` bytes of the file from `bufferOffset_` on, and the
// file's position is `next_` bytes into it. An unbuffered file has an empty buffer, so its
// position is `bufferOffset_`.
class MmioFile {
  public:
    MmioFile(int fd, size_t bufferSize, DWORD flags)
        : fd_(fd), flags_(flags), buffer_(bufferSize) {}
    ~MmioFile() { ::close(fd_); }
    MmioFile(const MmioFile&) = delete;
    MmioFile& operator=(const MmioFile&) = delete;

    bool Buffered() const { return !buffer_.empty(); }
    int64_t Position() const { return bufferOffset_ + static_cast<int64_t>(next_); }

    // The file's length as mmio can reach it, or -1 when it cannot be found.
    int64_t Length() const {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return -1;
        return std::min<int64_t>(info.st_size, kLargestOffset);
    }

    // Keeps the buffer when the position stays within what it holds.
    void SeekTo(int64_t position) {
        if (position >= bufferOffset_ &&
            position <= bufferOffset_ + static_cast<int64_t>(filled_)) {
            next_ = static_cast<size_t>(position - bufferOffset_);
        } else {
            bufferOffset_ = position;
            filled_ = next_ = 0;
        }
    }

    // Up to `bytes` bytes from the position on: the count read (short at the end of the
    // file), or -1 on a read error.
    LONG Read(char* out, LONG bytes) {
        if (bytes < 0 || (out == nullptr && bytes > 0)) return -1;
        LONG total = 0;
        while (total < bytes) {
            const size_t wanted = static_cast<size_t>(bytes - total);
            if (next_ < filled_) {
                const size_t run = std::min(filled_ - next_, wanted);
                std::memcpy(out + total, buffer_.data() + next_, run);
                next_ += run;
                total += static_cast<LONG>(run);
                continue;
            }
            if (!Buffered() || wanted >= buffer_.size()) {
                // Large requests (and unbuffered files) go straight into the caller's memory.
                const int64_t at = Position();
                const ssize_t got = ReadAt(out + total, wanted, at);
                if (got < 0) return -1;
                SeekTo(at + got);
                return total + static_cast<LONG>(got);
            }
            if (!Refill()) return -1;
            if (filled_ == 0) break;
        }
        return total;
    }

    // Fills the buffer from the position on; false on a read error (the buffer is then empty).
    bool Refill() {
        bufferOffset_ = Position();
        filled_ = next_ = 0;
        const ssize_t got = ReadAt(buffer_.data(), buffer_.size(), bufferOffset_);
        if (got < 0) return false;
        filled_ = static_cast<size_t>(got);
        return true;
    }

    void GetInfo(MMIOINFO* info, HMMIO handle) {
        *info = MMIOINFO{};
        info->dwFlags = flags_;
        info->hmmio = handle;
        ShowBuffer(info);
    }

    // The buffer's pointers and offsets as a caller's copy of the state shows them.
    void ShowBuffer(MMIOINFO* info) {
        char* const base = Buffered() ? buffer_.data() : nullptr;
        info->cchBuffer = static_cast<LONG>(buffer_.size());
        info->pchBuffer = base;
        info->pchNext = base ? base + next_ : nullptr;
        info->pchEndRead = base ? base + filled_ : nullptr;
        info->pchEndWrite = base ? base + buffer_.size() : nullptr;
        info->lBufOffset = static_cast<LONG>(bufferOffset_);
        info->lDiskOffset = static_cast<LONG>(bufferOffset_ + static_cast<int64_t>(filled_));
    }

    // Takes the next pointer of a caller's copy of the state; false when it points outside
    // the bytes that the buffer holds.
    bool TakeNext(const char* next) {
        if (!Buffered()) return next == nullptr;
        if (next < buffer_.data() || next > buffer_.data() + filled_) return false;
        next_ = static_cast<size_t>(next - buffer_.data());
        return true;
    }

  private:
    ssize_t ReadAt(char* out, size_t bytes, int64_t at) const {
        if (at >= kLargestOffset) return 0;
        bytes = static_cast<size_t>(
            std::min<int64_t>(static_cast<int64_t>(bytes), kLargestOffset - at));
        size_t total = 0;
        while (total < bytes) {
            const ssize_t got =
                ::pread(fd_, out + total, bytes - total, at + static_cast<int64_t>(total));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got == 0) break;
            total += static_cast<size_t>(got);
        }
        return static_cast<ssize_t>(total);
    }

    const int fd_;
    const DWORD flags_;
    std::vector<char> buffer_;
    int64_t bufferOffset_ = 0;
    size_t filled_ = 0;
    size_t next_ = 0;
};

std::mutex g_filesMutex;
std::map<HMMIO, std::unique_ptr<MmioFile>> g_files;

MmioFile* FileOf(HMMIO handle) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    const auto it = g_files.find(handle);
    return it == g_files.end() ? nullptr : it->second.get();
}

UINT OpenErrorOfErrno(int error) {
    switch (error) {
        case ENOENT:
            return MMIOERR_FILENOTFOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
            return MMIOERR_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return MMIOERR_ACCESSDENIED;
        case EMFILE:
        case ENFILE:
            return MMIOERR_TOOMANYOPENFILES;
        case ENOMEM:
            return MMIOERR_OUTOFMEMORY;
        default:
            return MMIOERR_CANNOTOPEN;
    }
}

// The buffer that the open flags and the caller's record ask for: MMIO_ALLOCBUF, or a size
// without a buffer of the caller's, gives one of that size (the default size when none).
size_t BufferSizeOf(const MMIOINFO* info, DWORD flags) {
    const LONG asked = info ? info->cchBuffer : 0;
    if (asked > 0) return static_cast<size_t>(asked);
    return (flags & MMIO_ALLOCBUF) ? MMIO_DEFAULTBUFFER : 0;
}

UINT CheckOpenRequest(LPCSTR name, const MMIOINFO* info, DWORD flags) {
    if (flags & kWritingModes) return MMSYSERR_NOTSUPPORTED;
    if (flags & ~(MMIO_ALLOCBUF | kShareModes)) return MMSYSERR_INVALFLAG;
    if (info && (info->fccIOProc != 0 || info->pIOProc != nullptr || info->pchBuffer != nullptr)) {
        return MMSYSERR_NOTSUPPORTED;
    }
    if (info && info->cchBuffer < 0) return MMSYSERR_INVALPARAM;
    if (name == nullptr) return MMSYSERR_INVALPARAM;
    if (*name == '\0') return MMIOERR_FILENOTFOUND;
    return MMSYSERR_NOERROR;
}

MMRESULT Descend(MmioFile& file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
    const UINT search = flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    if (flags != search || (search & (search - 1)) != 0) return MMSYSERR_INVALFLAG;
    FOURCC wantedId = chunk->ckid;
    const FOURCC wantedType = chunk->fccType;
    if (search == MMIO_FINDRIFF) wantedId = FOURCC_RIFF;
    if (search == MMIO_FINDLIST) wantedId = FOURCC_LIST;
    const bool typed = search == MMIO_FINDRIFF || search == MMIO_FINDLIST;

    int64_t limit = file.Length();
    if (limit < 0) return MMIOERR_CANNOTREAD;
    if (parent) {
        limit = std::min(limit, static_cast<int64_t>(parent->dwDataOffset) + parent->cksize);
    }
    int64_t position = file.Position();
    // Every step moves on by at least a header, so the walk ends at the limit.
    while (position + 8 <= limit) {
        file.SeekTo(position);
        uint8_t header[8];
        const LONG got = file.Read(reinterpret_cast<char*>(header), sizeof(header));
        if (got < 0) return MMIOERR_CANNOTREAD;
        if (got != static_cast<LONG>(sizeof(header))) break;
        const FOURCC id = LittleEndian32(header);
        const DWORD size = LittleEndian32(header + 4);
        const int64_t data = position + 8;
        if (search == 0 || id == wantedId) {
            const bool hasType = id == FOURCC_RIFF || id == FOURCC_LIST;
            FOURCC type = 0;
            if (hasType) {
                uint8_t typeBytes[4];
                if (data + 4 > limit || file.Read(reinterpret_cast<char*>(typeBytes), 4) != 4) {
                    break;
                }
                type = LittleEndian32(typeBytes);
            }
            if (!typed || type == wantedType) {
                *chunk = MMCKINFO{id, size, type, static_cast<DWORD>(data), 0};
                file.SeekTo(data + (hasType ? 4 : 0));
                return MMSYSERR_NOERROR;
            }
        }
        // Past the chunk and its pad byte; a chunk that runs past the limit ends the walk.
        position = data + size + (size & 1);
    }
    return MMIOERR_CHUNKNOTFOUND;
}

}  // namespace
}  // namespace dvplatform

using dvplatform::FileOf;
using dvplatform::MmioFile;

extern "C" {

HMMIO WINAPI mmioOpenA(LPCSTR fileName, LPMMIOINFO info, DWORD flags) {
    const auto fail = [info](UINT error) -> HMMIO {
        if (info) info->wErrorRet = error;
        return nullptr;
    };
    const UINT refused = dvplatform::CheckOpenRequest(fileName, info, flags);
    if (refused != MMSYSERR_NOERROR) return fail(refused);

    const int fd = dvplatform::OpenRegularFile(dvplatform::ResolvePath(fileName), O_RDONLY, 0);
    if (fd < 0) return fail(dvplatform::OpenErrorOfErrno(errno));
    std::unique_ptr<MmioFile> file;
    try {
        file = std::make_unique<MmioFile>(fd, dvplatform::BufferSizeOf(info, flags), flags);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return fail(MMIOERR_OUTOFMEMORY);
    }
    const HMMIO handle = dvplatform::NewHandle<HMMIO>();
    {
        std::lock_guard<std::mutex> lock(dvplatform::g_filesMutex);
        dvplatform::g_files.emplace(handle, std::move(file));
    }
    if (info) {
        info->wErrorRet = MMSYSERR_NOERROR;
        info->hmmio = handle;
    }
    return handle;
}

MMRESULT WINAPI mmioClose(HMMIO handle, UINT) {
    std::unique_ptr<MmioFile> file;
    {
        std::lock_guard<std::mutex> lock(dvplatform::g_filesMutex);
        const auto it = dvplatform::g_files.find(handle);
        if (it == dvplatform::g_files.end()) return MMSYSERR_INVALHANDLE;
        file = std::move(it->second);
        dvplatform::g_files.erase(it);
    }
    return MMSYSERR_NOERROR;
}

LONG WINAPI mmioRead(HMMIO handle, HPSTR buffer, LONG bytes) {
    MmioFile* const file = FileOf(handle);
    return file ? file->Read(buffer, bytes) : -1;
}

LONG WINAPI mmioSeek(HMMIO handle, LONG offset, int origin) {
    MmioFile* const file = FileOf(handle);
    if (!file) return -1;
    int64_t base = 0;
    switch (origin) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = file->Position();
            break;
        case SEEK_END:
            base = file->Length();
            if (base < 0) return -1;
            break;
        default:
            return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > dvplatform::kLargestOffset) return -1;
    file->SeekTo(target);
    return static_cast<LONG>(target);
}

MMRESULT WINAPI mmioGetInfo(HMMIO handle, LPMMIOINFO info, UINT flags) {
    MmioFile* const file = FileOf(handle);
    if (!file) return MMSYSERR_INVALHANDLE;
    if (!info) return MMSYSERR_INVALPARAM;
    if (flags != 0) return MMSYSERR_INVALFLAG;
    file->GetInfo(info, handle);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mmioSetInfo(HMMIO handle, LPCMMIOINFO info, UINT flags) {
    MmioFile* const file = FileOf(handle);
    if (!file) return MMSYSERR_INVALHANDLE;
    if (!info) return MMSYSERR_INVALPARAM;
    if (flags != 0) return MMSYSERR_INVALFLAG;
    return file->TakeNext(info->pchNext) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

MMRESULT WINAPI mmioAdvance(HMMIO handle, LPMMIOINFO info, UINT flags) {
    MmioFile* const file = FileOf(handle);
    if (!file) return MMSYSERR_INVALHANDLE;
    if (flags & ~static_cast<UINT>(MMIO_WRITE)) return MMSYSERR_INVALFLAG;
    if (!file->Buffered()) return MMIOERR_UNBUFFERED;
    if (flags & MMIO_WRITE) return MMIOERR_CANNOTWRITE;
    if (info && !file->TakeNext(info->pchNext)) return MMSYSERR_INVALPARAM;
    const bool read = file->Refill();
    if (info) file->ShowBuffer(info);
    return read ? MMSYSERR_NOERROR : MMIOERR_CANNOTREAD;
}

MMRESULT WINAPI mmioDescend(HMMIO handle, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
    MmioFile* const file = FileOf(handle);
    if (!file) return MMSYSERR_INVALHANDLE;
    if (!chunk) return MMSYSERR_INVALPARAM;
    return dvplatform::Descend(*file, chunk, parent, flags);
}

MMRESULT WINAPI mmioAscend(HMMIO handle, LPMMCKINFO chunk, UINT) {
    MmioFile* const file = FileOf(handle);
    if (!file) return MMSYSERR_INVALHANDLE;
    if (!chunk) return MMSYSERR_INVALPARAM;
    // A chunk written through this handle would need its size written back; none can be.
    if (chunk->dwFlags & MMIO_DIRTY) return MMIOERR_CANNOTWRITE;
    const int64_t length = file->Length();
    if (length < 0) return MMIOERR_CANNOTSEEK;
    const int64_t end =
        static_cast<int64_t>(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
    file->SeekTo(std::min(end, length));
    return MMSYSERR_NOERROR;
}

}  // extern "C"
