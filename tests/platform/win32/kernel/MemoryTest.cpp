// Movable memory blocks.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

// Checks the handle rules of GlobalAlloc blocks: a movable block has to be locked to get its
// address and counts its locks, while a fixed block's handle is the address itself. It also covers
// stale handles, blocks of size zero and sizes that cannot be allocated.
TEST(MemoryTest, MovableBlockIsZeroedAndKeepsItsAddress) {
    const HGLOBAL block = GlobalAlloc(GHND, 1068);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 1068u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 1068; ++i) ASSERT_EQ(bytes[i], 0) << i;
    bytes[1067] = 9;
    // FALSE here means the lock count fell from 1 to 0, not that the call failed; only the last
    // error tells the two apart.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block));  // still locked once
    // Plants an error so that ERROR_SUCCESS afterwards proves the final unlock reset it.
    SetLastError(ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GlobalUnlock(block));  // unlocked now, without an error
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(block));  // not locked at all
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(block))[1067], 9);
    EXPECT_EQ(GlobalFree(block), nullptr);
    // A freed handle is stale: refused, not reused.
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    // GlobalFree returns null on success and hands the handle back on failure.
    EXPECT_EQ(GlobalFree(block), block);
}

TEST(MemoryTest, EmptyBlockHasAHandleButNoAddress) {
    const HGLOBAL block = GlobalAlloc(GHND, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryTest, FixedBlockIsItsOwnAddress) {
    const HGLOBAL block = GlobalAlloc(GPTR, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(static_cast<uint8_t*>(block)[15], 0);
    EXPECT_TRUE(GlobalUnlock(block));  // a fixed block has no lock count
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryTest, AbsurdSizesFailWithNull) {
    // The last two sizes lie so close to the maximum that adding a 16-byte header would wrap
    // around to a tiny allocation: ~0 - 15 plus 16 is 0.
    for (SIZE_T size : {SIZE_T{0x80000000u}, ~SIZE_T{0}, ~SIZE_T{0} - 15}) {
        EXPECT_EQ(GlobalAlloc(GHND, size), nullptr) << size;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    }
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}
