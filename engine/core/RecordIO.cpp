/*
 * Moves bytes between record arrays in memory and an open stream, with each copy clamped or
 * checked beforehand. The reader measures the file when it is built and takes finished blocks off
 * that budget, so a count is tested against the bytes that exist before the transfer. In both
 * stream classes a null m_stream means failed or finished: a failing CGameDataIO call closes the
 * stream, and the pointer is then dropped so that no later call or destructor touches it. A save
 * has to reach Finish, since the writer's destructor discards a stream it still holds.
 */
#include "RecordIO.h"

#include <sys/stat.h>

#include <dravik_files.h>

#include <algorithm>
#include <cstring>

#include "GameDataIO.h"

void CFieldReader::Bytes(void* out, size_t size) {
    const size_t taken = std::min(size, Left());
    std::memcpy(out, m_at, taken);
    // Asking for 5 bytes with 3 left copies 3 and zeroes 2, so out is fully set even when the
    // record is short.
    std::memset(static_cast<uint8_t*>(out) + taken, 0, size - taken);
    m_at += taken;
}

void CFieldReader::Skip(size_t size) {
    m_at += std::min(size, Left());
}

void CFieldWriter::Bytes(const void* data, size_t size) {
    const size_t put = std::min(size, Left());
    std::memcpy(m_at, data, put);
    m_at += put;
}

void CFieldWriter::Zeros(size_t size) {
    const size_t put = std::min(size, Left());
    std::memset(m_at, 0, put);
    m_at += put;
}

namespace {

// The bytes of the file after the stream's position; 0 when they cannot be told.
uint64_t BytesLeftIn(FILE* stream) {
    struct stat info {};
    const int descriptor = stream ? fileno(stream) : -1;
    if (descriptor < 0 || fstat(descriptor, &info) != 0) return 0;
    const off_t position = ftello(stream);
    // A position past the end would make the difference below negative, and the unsigned cast
    // would turn that into a huge budget.
    if (position < 0 || info.st_size < position) return 0;
    return static_cast<uint64_t>(info.st_size - position);
}

// The byte count of a block, or false when it does not fit in 64 bits.
bool BlockBytes(size_t elementSize, uint64_t count, uint64_t* bytes) {
    return !__builtin_mul_overflow(count, uint64_t{elementSize}, bytes);
}

}  // namespace

CRecordReader::CRecordReader(const CEngineObject& reporter, FILE* stream, const char* path)
    : m_reporter(reporter), m_stream(stream), m_path(path), m_remaining(BytesLeftIn(stream)) {}

CRecordReader::~CRecordReader() {
    Close();
}

bool CRecordReader::ReadBlock(void* out, size_t elementSize, uint64_t count) {
    if (!m_stream) return false;
    uint64_t bytes = 0;
    // The multiplication is checked first, because a wrapped product could look small enough to
    // pass the comparison with m_remaining.
    if (!BlockBytes(elementSize, count, &bytes) || bytes > m_remaining) return Refuse();
    if (bytes == 0) return true;
    if (!CGameDataIO::ReadBlock(m_reporter, m_stream, out, elementSize, count, m_path)) {
        m_stream = nullptr;  // closed by the failed read
        return false;
    }
    m_remaining -= bytes;
    return true;
}

bool CRecordReader::Refuse() {
    if (m_stream) CGameDataIO::RefuseBlock(m_reporter, m_stream, m_path, true);
    m_stream = nullptr;
    return false;
}

void CRecordReader::Close() {
    if (m_stream) std::fclose(m_stream);
    m_stream = nullptr;
}

CRecordWriter::CRecordWriter(const CEngineObject& reporter, FILE* stream, const char* path)
    : m_reporter(reporter), m_stream(stream), m_path(path) {}

CRecordWriter::~CRecordWriter() {
    if (m_stream) DvDiscardStream(m_stream);
}

bool CRecordWriter::WriteBlock(const void* data, size_t elementSize, uint64_t count) {
    if (!m_stream) return false;
    if (data) {
        if (CGameDataIO::WriteBlock(m_reporter, m_stream, data, elementSize, count, m_path))
            return true;
        m_stream = nullptr;  // closed by the failed write
        return false;
    }
    static constexpr uint8_t kZeros[4096] = {};
    uint64_t left = 0;
    if (!BlockBytes(elementSize, count, &left)) {
        CGameDataIO::RefuseBlock(m_reporter, m_stream, m_path, false);
        m_stream = nullptr;
        return false;
    }
    while (left > 0) {
        // Zeros go out in pieces of the buffer's size: 10000 bytes are written as 4096, 4096 and
        // 1808.
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(left, sizeof kZeros));
        if (!CGameDataIO::WriteBlock(m_reporter, m_stream, kZeros, 1, chunk, m_path)) {
            m_stream = nullptr;
            return false;
        }
        left -= chunk;
    }
    return true;
}

bool CRecordWriter::Finish() {
    if (!m_stream) return false;
    FILE* const stream = m_stream;
    // Cleared before the close, whatever its result, so the destructor cannot discard a stream
    // that CloseWritten has already taken.
    m_stream = nullptr;
    return CGameDataIO::CloseWritten(m_reporter, stream, m_path);
}
