// CGameDataIO: the game data files' readers and writers and the file operations that every
// engine object (the image loader too, without an engine) opens and reads files through. The
// files are read and written through the record reader and writer (RecordIO.h), whose every
// read is checked against the bytes the file still holds; a file opened for writing is a save
// stream, so a save that fails at any point leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <cstdio>

#include "FrameControl.h"

struct COMPONENTTABLE;

class CGameDataIO : public CFrameControl {
  public:
    CGameDataIO() = default;
    // Keeps the record, without a container.
    explicit CGameDataIO(_ENGINE* engine);
    ~CGameDataIO() override = default;

    // The loaders in file order (name lists, patterns, maps, data table, sprites); every one
    // runs. 1 when all gave 1, else the result of the last one that did not.
    int LoadAll(const char* folder, COMPONENTTABLE* data);
    // The savers in the same order, every one run; 1 when all of them succeeded.
    int SaveAll(const char* folder, COMPONENTTABLE* data);

    // A loader gives -1 when the record names no file (nothing else happens), 0 when the file
    // cannot be opened, is short or holds a value out of range (after the message, the stream
    // closed; what was read before stays) or when there is nothing to load it into, 1 when it
    // was read. A saver gives true when the file was written, or when the record names no file
    // (nothing is written then); a failed write shows its message and leaves the previous file.
    //
    // Name-list file: the game-data area's counts and tile size, then lists B, C and A, the
    // single name and list A's values. The lists are replaced by new ones of the counts read.
    int LoadNameListFile(const char* folder, COMPONENTTABLE* data);
    bool SaveNameListFile(const char* folder, COMPONENTTABLE* data);
    // Pattern file: the table head (its first field bounds the rows that may bring commands),
    // then every row of component 2's table with its commands. A row keeps only the commands
    // its array holds, and its count says so; the row at which the head's bound is reached
    // has a count of 0. Without a table (and rows asked for) nothing is read or written.
    int LoadPatternFile(const char* folder, COMPONENTTABLE* data);
    bool SavePatternFile(const char* folder, COMPONENTTABLE* data);
    // Data-table file: the entry count, the 20 names and the entries of component 16. A
    // negative count is refused; at most as many entries as the table holds are read, and
    // dataEntries becomes that count before the names are read. The saver writes at most the
    // table's size, and the count it writes is the entries written.
    // Map file: the map count, then each map's record and cells, made in the current map view's
    // store (empty, as at creation) one after another. A negative count is refused; a full
    // store or a map of no cells fails with the store's message. The saver stores every map
    // that has cells, in index order.
    int LoadMapFile(const char* folder, COMPONENTTABLE* data);
    bool SaveMapFile(const char* folder, COMPONENTTABLE* data);
    int LoadDataTableFile(const char* folder, COMPONENTTABLE* data);
    bool SaveDataTableFile(const char* folder, COMPONENTTABLE* data);
    // Sprite file: the stored depth, the count of sprites stored, then the slots from 0 up to
    // the last sprite stored. Only sprites of the engine's depth, with a positive size and the
    // byte size of that size, are taken; each is added at its slot, counted. A sprite that is
    // refused or cannot be added fails the load. The saver stores every slot that has pixels.
    int LoadSpriteFile(const char* folder, COMPONENTTABLE* data);
    bool SaveSpriteFile(const char* folder, COMPONENTTABLE* data);
    // Event file: the header of the input hub's event table, taken as it stands (the table
    // keeps its own sizes). A short file shows the reading message and then the event
    // message. Nothing saves it.
    int LoadEventFile(const char* folder, COMPONENTTABLE* data);

    // File operations. Each failure shows a message captioned with the path, owned by the
    // reporter's window (none without a record), closes the stream and returns null or false.
    // Paths may be Windows paths ('\\' separators, any letter case).
    //
    // Opens folder\fileName (for reading, else a save stream), the joined path written into path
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
    // A block that is not transferred (one the file cannot hold, a value out of range): the
    // reading or writing message, the stream closed (a save discarded). Always false.
    static bool RefuseBlock(const CEngineObject& reporter, FILE* stream, const char* path,
                            bool read);
    // Closes a stream opened for writing, which puts the saved file in place of the previous
    // one; false with the writing message when that failed (the previous file then stays).
    static bool CloseWritten(const CEngineObject& reporter, FILE* stream, const char* path);
};
