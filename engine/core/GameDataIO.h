// CGameDataIO: the game data files' readers and writers and the file operations that every
// engine object (the image loader too, without an engine) opens and reads files through. This
// is the minimal class the container needs; the readers, writers and file operations are
// completed with the game data files and the picture loaders.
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
    static FILE* OpenDataFile(const CEngineObject& reporter, FILE** stream, const char* folder,
                              const char* fileName, char* path, size_t pathSize, bool read);
    static FILE* OpenFile(const CEngineObject& reporter, FILE** stream, const char* path,
                          bool read);
    static bool ReadBlock(const CEngineObject& reporter, FILE* stream, void* buffer,
                          size_t elementSize, size_t count, const char* path);
    static bool WriteBlock(const CEngineObject& reporter, FILE* stream, const void* buffer,
                           size_t elementSize, size_t count, const char* path);
};
