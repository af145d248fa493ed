// Little-endian records over the file operations of CGameDataIO, the one way the game data files
// are read and written. A record is decoded from (encoded into) a byte array of its size in the
// file, field by field in file order, so no struct's memory layout reaches a file (but where it
// is checked to be the stored form, as for map cells on a little-endian machine):
//
//     uint8_t head[kDataTableHeadBytes];
//     if (!in.Read(head)) return 0;           // the message was shown, the stream closed
//     CFieldReader fields(head);
//     const int32_t count = fields.I32();
//
// Each record's size is pinned against its fields with dvrecord::kWidth (GameDataRecords.h).
// Every read is checked against the bytes the file still holds before anything is read, so a
// count from the file can never make a loader read (or allocate for) more than the file has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CEngineObject;

namespace dvrecord {

// The width in the file of a record made of these fields: fixed-width integers and byte arrays.
template <typename... Fields>
inline constexpr size_t kWidth = (size_t{0} + ... + sizeof(Fields));

}  // namespace dvrecord

// Decodes the fields of one record in file order. A field past the record's end reads as 0.
class CFieldReader {
  public:
    template <size_t N>
    explicit CFieldReader(const uint8_t (&record)[N]) : m_at(record), m_end(record + N) {}

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Copies the next size bytes unchanged (zeros past the end).
    void Bytes(void* out, size_t size);
    void Skip(size_t size);
    size_t Left() const { return static_cast<size_t>(m_end - m_at); }

  private:
    // Inline, so that a field of a known width becomes one load.
    uint64_t Take(size_t size) {
        uint64_t value = 0;
        if (size <= Left()) {
            for (size_t i = 0; i < size; ++i) value |= uint64_t{m_at[i]} << (8 * i);
            m_at += size;
            return value;
        }
        for (size_t i = 0; m_at < m_end; ++i) value |= uint64_t{*m_at++} << (8 * i);
        return value;
    }
    const uint8_t* m_at;
    const uint8_t* m_end;
};

// Encodes the fields of one record in file order. A field past the record's end is dropped.
class CFieldWriter {
  public:
    template <size_t N>
    explicit CFieldWriter(uint8_t (&record)[N]) : m_at(record), m_end(record + N) {}

    void U8(uint8_t value) { Put(value, 1); }
    void U16(uint16_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Bytes(const void* data, size_t size);
    void Zeros(size_t size);
    size_t Left() const { return static_cast<size_t>(m_end - m_at); }

  private:
    void Put(uint64_t value, size_t size) {
        const size_t put = size <= Left() ? size : Left();
        for (size_t i = 0; i < put; ++i) m_at[i] = static_cast<uint8_t>(value >> (8 * i));
        m_at += put;
    }
    uint8_t* m_at;
    uint8_t* m_end;
};

// Reads a file opened for reading. Every failure is one of the file operations': the reading
// message captioned with the path, the stream closed, false; after it every read fails at once
// without a further message, so a loader returns 0 on the first false.
class CRecordReader {
  public:
    // Takes the stream over (null: nothing to read, and the first read fails silently, since
    // the opening already showed its message). The path is the messages' caption.
    CRecordReader(const CEngineObject& reporter, FILE* stream, const char* path);
    ~CRecordReader();  // closes a stream still open
    CRecordReader(const CRecordReader&) = delete;
    CRecordReader& operator=(const CRecordReader&) = delete;

    bool IsOpen() const { return m_stream != nullptr; }
    // Bytes of the file not read yet.
    uint64_t Remaining() const { return m_remaining; }

    template <size_t N>
    bool Read(uint8_t (&record)[N]) {
        return ReadBlock(record, 1, N);
    }
    // Reads count elements of elementSize bytes into out, which holds them. A block that the
    // rest of the file does not hold fails before anything of it is read. A count of 0
    // succeeds without reading.
    bool ReadBlock(void* out, size_t elementSize, uint64_t count);
    // Fails the read for data that the file holds but that cannot be taken (a count out of
    // range): the reading message, the stream closed. Always false.
    bool Refuse();
    // Closes the stream after a complete read.
    void Close();

  private:
    const CEngineObject& m_reporter;
    FILE* m_stream;
    const char* m_path;
    uint64_t m_remaining = 0;
};

// Writes a file opened for writing: a save stream, which replaces the previous file only when
// the whole file was written (dravik_files.h). Every failure is one of the file operations':
// the writing message captioned with the path, the stream closed and the save discarded, false;
// after it every write fails at once without a further message.
class CRecordWriter {
  public:
    // Takes the stream over (null: every write fails silently, as for the reader).
    CRecordWriter(const CEngineObject& reporter, FILE* stream, const char* path);
    ~CRecordWriter();  // discards a save not finished: the previous file stays as it was
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;

    template <size_t N>
    bool Write(const uint8_t (&record)[N]) {
        return WriteBlock(record, 1, N);
    }
    // Writes count elements of elementSize bytes; a null data writes zeros in their place.
    bool WriteBlock(const void* data, size_t elementSize, uint64_t count);
    // Closes the stream, which puts the file in place of the previous one; false with the
    // writing message when that failed (the previous file then stays).
    bool Finish();

  private:
    const CEngineObject& m_reporter;
    FILE* m_stream;
    const char* m_path;
};
