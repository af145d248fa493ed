// Movable memory blocks. A block's storage is allocated once and never moves, so the address
// that GlobalLock returns stays the same for the block's life. Fixed blocks (GMEM_FIXED) are
// their own address, as on the original platform.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include "win32/kernel/Handles.h"
#include "win32/kernel/Memory.h"

namespace {

struct MemoryBlock {
    void* data = nullptr;
    size_t size = 0;
    unsigned lockCount = 0;
    bool fixed = false;
};

// The sound thread may lock blocks too, so the table is guarded.
std::mutex g_blocksMutex;
std::map<HGLOBAL, MemoryBlock> g_blocks;

// The original platform's address space ends far below this; a larger request is refused
// rather than handed to the allocator.
constexpr size_t kLargestBlock = 0x7FFFFFFF;

// A limit of the hook point (tests lower it to make larger requests fail).
std::atomic<size_t> g_allocationLimit{SIZE_MAX};

}  // namespace

namespace dvplatform {

void SetAllocationLimit(size_t bytes) {
    g_allocationLimit = bytes;
}

size_t LiveBlockCount() {
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    return g_blocks.size();
}

}  // namespace dvplatform

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (bytes > kLargestBlock || bytes > g_allocationLimit) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool fixed = (flags & GMEM_MOVEABLE) == 0;
    // A fixed block needs an address even when empty; a movable one of 0 bytes has none.
    const size_t allocated = (fixed && bytes == 0) ? 1 : bytes;
    void* data = nullptr;
    if (allocated > 0) {
        data = (flags & GMEM_ZEROINIT) ? std::calloc(allocated, 1) : std::malloc(allocated);
        if (data == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    HGLOBAL handle = fixed ? static_cast<HGLOBAL>(data) : dvplatform::NewHandle<HGLOBAL>();
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    g_blocks[handle] = MemoryBlock{data, bytes, 0, fixed};
    return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL block) {
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    auto it = g_blocks.find(block);
    if (it == g_blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!it->second.fixed && it->second.data != nullptr) ++it->second.lockCount;
    return it->second.data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL block) {
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    auto it = g_blocks.find(block);
    if (it == g_blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A fixed block has no lock count: TRUE. A movable one: TRUE while it stays locked, FALSE
    // with no error once it is unlocked, FALSE with ERROR_NOT_LOCKED when it was not locked.
    if (it->second.fixed) return TRUE;
    if (it->second.lockCount == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --it->second.lockCount;
    SetLastError(ERROR_SUCCESS);
    return it->second.lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL block) {
    void* data = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_blocksMutex);
        auto it = g_blocks.find(block);
        if (it == g_blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return block;
        }
        data = it->second.data;
        g_blocks.erase(it);
    }
    std::free(data);
    return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL block) {
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    auto it = g_blocks.find(block);
    if (it == g_blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return it->second.size;
}

}  // extern "C"
