// CGameDataIO: the game data files' readers and writers and the file operations that every
// engine object (the image loader too, without an engine) opens and reads files through. The
// readers and writers are completed with the game data files.
#pragma once

#include <cstddef>
#include <cstdio>

#include "FrameControl.h"

struct COMPONENTTABLE;

class CGameDataIO : public CFrameControl {
  public:
    CGameDataIO() = default;
    ~CGameDataIO() override = default;

    // Reads (writes) the game data files named by the record from (into) the folder; 1 when
    // every file was handled.
    int LoadAll(const char* folder, COMPONENTTABLE* data);
    int SaveAll(const char* folder, COMPONENTTABLE* data);

    // File operations. Each failure shows a message captioned with the path, owned by the
    // reporter's window (none without a record), closes the stream and returns null or false.
    // Paths may be Windows paths ('\\' separators, any letter case).
    //
    // Opens folder\fileName ("rb" when read, else "wb"), the joined path written into path
    // (pathSize bytes); a null folder opens the name alone. A null name gives null without a
    // message; a joined path that does not fit fails with the opening message. The stream
    // argument is not read.
    static FILE* OpenDataFile(const CEngineObject& reporter, FILE** stream, const char* folder,
                              const char* fileName, char* path, size_t pathSize, bool read);
    // The same for a full path; a null path gives null without a message.
    static FILE* OpenFile(const CEngineObject& reporter, const char* path, bool read);
    // Transfers count elements; on a short transfer (or a null stream) the message, the stream
    // closed, false. A count of 0 succeeds. The path is only the message's caption.
    static bool ReadBlock(const CEngineObject& reporter, FILE* stream, void* buffer,
                          size_t elementSize, size_t count, const char* path);
    static bool WriteBlock(const CEngineObject& reporter, FILE* stream, const void* buffer,
                           size_t elementSize, size_t count, const char* path);
};
