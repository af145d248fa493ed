/*
 * Moves game data between the files of a folder and the engine's tables: name lists, motion
 * patterns, maps, the data table and sprites go both ways, while the event header is only read. A
 * loader or saver first checks that the engine record names its file and that the table it needs
 * exists, then opens the file through OpenDataFile inside a DataFileReader or DataFileWriter.
 * Loaders read a small head and use its counts to steer the rest; savers work out the same counts
 * beforehand and end with Finish. LoadAll and SaveAll run five of the kinds in one order. The
 * static functions at the end open, transfer and close, and report failures through the object
 * passed to them.
 */
#include "GameDataIO.h"

#include <dravik_files.h>
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "DataTable.h"
#include "EngineContainer.h"
#include "GameDataRecords.h"
#include "InputHub.h"
#include "MotionPattern.h"
#include "RecordIO.h"
#include "SurfaceBase.h"
#include "TileMap.h"

namespace {

constexpr const char* kOpenForReadFailed = "파일을 여는데 실패했습니다. 없거나 사용중입니다.";
constexpr const char* kOpenForWriteFailed =
    "파일을 저장하는데 실패했습니다. 사용중이거나 디스크용량이 모자랍니다.";
constexpr const char* kReadFailed = "파일을 읽어들이는데 실패했습니다. 데이터가 잘못되었습니다.";
constexpr const char* kWriteFailed = "파일이 사용중이거나 디스크용량이 부족합니다.";
constexpr const char* kEventReadFailed =
    "이벤트데이터를 읽는데 실패했습니다. 데이터가 잘못된것 같습니다.";

// The path buffer of every loader and saver.
constexpr size_t kPathSize = 260;

// Turns a null path into an empty caption, so the message functions below get a valid string even
// when the caller has no path.
const char* CaptionOf(const char* path) {
    return path ? path : "";
}

// Replaces the game-data area's lists with zeroed ones of its counts (none for a count of 0).
// False when one could not be had: every count is 0 then, with no list.
bool ReplaceNameLists(COMPONENTTABLE* data) {
    // The loader has already stored the new counts in the area when this runs, so releasing the
    // old lists must not depend on the counts matching them.
    FreeNameLists(data);
    // The trailing parentheses zero the new array, and nothrow turns exhausted memory into a null
    // pointer, which the check below looks for.
    const auto names = [](uint8_t count) {
        return count ? new (std::nothrow) DVNAME[count]() : nullptr;
    };
    data->namesA = names(data->countA);
    data->namesB = names(data->countB);
    data->namesC = names(data->countC);
    data->valuesA = data->countA ? new (std::nothrow) uint8_t[data->countA]() : nullptr;
    // A null list is acceptable only where its count is 0. With counts A 3, B 0 and C 2, namesB
    // may be null, but namesA, valuesA and namesC must all exist.
    const bool complete = (!data->countA || (data->namesA && data->valuesA)) &&
                          (!data->countB || data->namesB) && (!data->countC || data->namesC);
    if (complete) return true;
    // Some of the lists may have been allocated before one failed. They are released together and
    // the counts cleared, so no count is left standing for a list that is not there.
    FreeNameLists(data);
    data->countA = data->countB = data->countC = 0;
    return false;
}

// A game data file of the folder opened for reading, or as a save, and the path that captions
// its messages (the reader or writer refers to it). A name of no file gives no stream, with
// the opening message where the file could not be opened: then every read or write fails.
struct DataFileReader {
    // Must stay declared before the reader. Members are initialised in declaration order, so the
    // buffer is zeroed first and OpenDataFile then writes the joined path into it; the other way
    // round the zeroing would wipe the path. A copy of this struct would hold a reader that still
    // refers to the first one's buffer.
    char path[kPathSize];
    CRecordReader in;
    DataFileReader(const CEngineObject& io, const char* folder, const char* name)
        : path{},
          in(io, CGameDataIO::OpenDataFile(io, nullptr, folder, name, path, sizeof path, true),
             path) {}
};
struct DataFileWriter {
    // Declared before the writer for the same reason as in DataFileReader.
    char path[kPathSize];
    CRecordWriter out;
    DataFileWriter(const CEngineObject& io, const char* folder, const char* name)
        : path{},
          out(io, CGameDataIO::OpenDataFile(io, nullptr, folder, name, path, sizeof path, false),
              path) {}
};

}  // namespace

// With no container, the pattern, map, data-table and event loaders find no table and give 0 once
// the record names their file; the name lists work from the area passed in and need none.
CGameDataIO::CGameDataIO(_ENGINE* engine) {
    SetEngine(engine, nullptr);
}

// Each result other than 1 replaces the one before it: results of 1, 0, 1, -1, 1 give -1. The
// event file is not in the list, so LoadEventFile has to be called on its own.
int CGameDataIO::LoadAll(const char* folder, COMPONENTTABLE* data) {
    int result = 1;
    for (const auto loader :
         {&CGameDataIO::LoadNameListFile, &CGameDataIO::LoadPatternFile, &CGameDataIO::LoadMapFile,
          &CGameDataIO::LoadDataTableFile, &CGameDataIO::LoadSpriteFile}) {
        const int loaded = (this->*loader)(folder, data);
        if (loaded != 1) result = loaded;
    }
    return result;
}

int CGameDataIO::SaveAll(const char* folder, COMPONENTTABLE* data) {
    bool saved = true;
    for (const auto saver :
         {&CGameDataIO::SaveNameListFile, &CGameDataIO::SavePatternFile, &CGameDataIO::SaveMapFile,
          &CGameDataIO::SaveDataTableFile, &CGameDataIO::SaveSpriteFile})
        saved = (this->*saver)(folder, data) && saved;
    return saved ? 1 : 0;
}

// The head gives the counts in the order A, B, C, but the lists themselves follow as B, C, A.
// Loader and saver have to keep both orders alike, since nothing in the file marks where a list
// begins.
int CGameDataIO::LoadNameListFile(const char* folder, COMPONENTTABLE* data) {
    if (!m_engine || !m_engine->nameFile) return -1;
    if (!data) return 0;
    DataFileReader file(*this, folder, m_engine->nameFile);
    CRecordReader& in = file.in;
    uint8_t head[dvrecord::kNameListHeadBytes];
    if (!in.Read(head)) return 0;
    CFieldReader fields(head);
    // The counts go straight into the area and ReplaceNameLists then makes lists to match them. If
    // a later read fails, the area keeps the new lists, with zeroes in the entries that were not
    // reached.
    data->countA = fields.U8();
    data->countB = fields.U8();
    data->countC = fields.U8();
    data->tileSize = fields.U8();
    if (!ReplaceNameLists(data)) return in.Refuse();
    using dvrecord::kNameBytes;
    if (!in.ReadBlock(data->namesB, kNameBytes, data->countB) ||
        !in.ReadBlock(data->namesC, kNameBytes, data->countC) ||
        !in.ReadBlock(data->namesA, kNameBytes, data->countA) ||
        !in.ReadBlock(data->singleName, kNameBytes, 1) ||
        !in.ReadBlock(data->valuesA, 1, data->countA))
        return 0;
    in.Close();
    return 1;
}

bool CGameDataIO::SaveNameListFile(const char* folder, COMPONENTTABLE* data) {
    if (!m_engine || !m_engine->nameFile) return true;
    if (!data) return false;
    DataFileWriter file(*this, folder, m_engine->nameFile);
    CRecordWriter& out = file.out;
    uint8_t head[dvrecord::kNameListHeadBytes];
    CFieldWriter fields(head);
    fields.U8(data->countA);
    fields.U8(data->countB);
    fields.U8(data->countC);
    fields.U8(data->tileSize);
    // A list that the area counts but does not hold is saved as zero bytes.
    using dvrecord::kNameBytes;
    // The chain stops at the first block that fails, and Finish is reached only when the blocks
    // before it were written, so an incomplete save does not replace the previous file.
    return out.Write(head) && out.WriteBlock(data->namesB, kNameBytes, data->countB) &&
           out.WriteBlock(data->namesC, kNameBytes, data->countC) &&
           out.WriteBlock(data->namesA, kNameBytes, data->countA) &&
           out.WriteBlock(data->singleName, kNameBytes, 1) &&
           out.WriteBlock(data->valuesA, 1, data->countA) && out.Finish();
}

int CGameDataIO::LoadDataTableFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->dataTableFile) return -1;
    // Without the data table there is nothing to load into.
    CDataTable* const table = m_container ? m_container->GetDataTable() : nullptr;
    if (!table) return 0;
    DataFileReader file(*this, folder, m_engine->dataTableFile);
    CRecordReader& in = file.in;
    uint8_t head[dvrecord::kDataTableHeadBytes];
    if (!in.Read(head)) return 0;
    const int32_t count = CFieldReader(head).I32();
    // Has to come before the count is used as a size: std::min would let a negative value through,
    // and the cast to uint64_t below would make -1 an enormous entry count.
    if (count < 0) return in.Refuse();
    // The entries beyond the table's own size stay unread.
    const int32_t kept = std::min(count, table->GetEntryCount());
    // With 250 entries in the file and room for 100, this becomes 100 and the other 150 are left
    // in the file. SaveDataTableFile starts from this value, so a save made afterwards writes 100
    // entries.
    m_engine->dataEntries = kept;
    if (!in.ReadBlock(table->GetNameArea(), 1, dvrecord::kDataTableNameBytes) ||
        !in.ReadBlock(table->GetEntries(), dvrecord::kDataEntryBytes, static_cast<uint64_t>(kept)))
        return 0;
    in.Close();
    return 1;
}

bool CGameDataIO::SaveDataTableFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->dataTableFile) return true;
    CDataTable* const table = m_container ? m_container->GetDataTable() : nullptr;
    if (!table) return false;
    DataFileWriter file(*this, folder, m_engine->dataTableFile);
    CRecordWriter& out = file.out;
    // The record's count is not trusted as an array size: with a table of 100 entries, 120 becomes
    // 100 and -5 becomes 0. The clamped value goes into the head and also sets the size of the
    // entry block, so the two agree.
    const int32_t count = std::clamp(m_engine->dataEntries, 0, table->GetEntryCount());
    uint8_t head[dvrecord::kDataTableHeadBytes];
    CFieldWriter(head).I32(count);
    return out.Write(head) &&
           out.WriteBlock(table->GetNameArea(), 1, dvrecord::kDataTableNameBytes) &&
           out.WriteBlock(table->GetEntries(), dvrecord::kDataEntryBytes,
                          static_cast<uint64_t>(count)) &&
           out.Finish();
}

namespace {

// Commands are read and written in blocks of this many.
constexpr size_t kCommandsPerBlock = 512;

// Component 2 and its table; false when the record asks for rows and there is no table to
// hold them (the table is null then, and the pattern file is neither read nor written).
bool FindPatternTable(const CEngineContainer* container, const _ENGINE& engine,
                      CMotionPattern** patterns, PATTERNTABLE** table) {
    *patterns = container ? container->GetMotionPatterns() : nullptr;
    *table = *patterns ? (*patterns)->GetPatternTable() : nullptr;
    // A table without a row array counts as no table, which lets the callers index rows without
    // testing the pointer again.
    if (*table && !(*table)->rows) *table = nullptr;
    // True with a null table is a valid result when no rows are asked for. The callers then work
    // with zero rows: loading reads just the head, and saving writes a head of zeroes.
    return *patterns && (*table || engine.patternRows <= 0);
}

// The commands of a row that its array really holds.
uint16_t StoredCommands(const PATTERNROW& row, const PATTERNTABLE& table) {
    // A count is worth nothing without an array behind it, so a row with no array reports 0
    // whatever its count says. With an array, a count of 300 and a capacity of 256 give 256.
    if (!row.commands || table.commandCapacity <= 0) return 0;
    return static_cast<uint16_t>(std::min<int32_t>(row.commandCount, table.commandCapacity));
}

}  // namespace

int CGameDataIO::LoadPatternFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->patternFile) return -1;
    CMotionPattern* patterns = nullptr;
    PATTERNTABLE* table = nullptr;
    if (!FindPatternTable(m_container, *m_engine, &patterns, &table)) return 0;
    DataFileReader file(*this, folder, m_engine->patternFile);
    CRecordReader& in = file.in;
    uint8_t head[dvrecord::kPatternHeadBytes];
    if (!in.Read(head)) return 0;
    // Only this many rows may bring commands; the rest of the head has no meaning.
    const uint16_t limit = CFieldReader(head).U16();
    // Counts the rows that bring commands, not the rows read; it is compared with the head's bound
    // below.
    int32_t seen = 0;
    const int32_t rows = table ? table->rowCount : 0;
    for (int32_t j = 0; j < rows; ++j) {
        uint8_t stored[dvrecord::kPatternRowBytes];
        if (!in.Read(stored)) return 0;
        PATTERNROW& row = table->rows[j];
        CFieldReader fields(stored);
        for (int32_t& child : row.children) child = fields.I32();
        row.startFrame = fields.U8();
        row.speed = fields.U8();
        const uint16_t count = fields.U16();
        // The count is what the row's array comes to hold, set once its commands are read.
        row.commandCount = 0;
        // A row without commands moves on before the bound is tested, so it does not use up any of
        // it.
        if (count == 0) continue;
        // With a bound of 2 and rows of 4, 0, 3 and 5 commands, the first and third rows are read
        // in full. The fourth has taken its children, start frame and speed but keeps a count of
        // 0, and the rows after it stay as they were. The load still ends with 1.
        if (seen >= limit) break;
        ++seen;
        // A count of 1300 is read as blocks of 512, 512 and 276. The position needs more than 16
        // bits: for a count of 65535 the last block starts at 65024 and the next step gives 65536,
        // which ends the loop, while a 16-bit value would wrap to 0 and go round forever.
        for (uint32_t first = 0; first < count; first += kCommandsPerBlock) {
            const size_t block = std::min<size_t>(kCommandsPerBlock, count - first);
            uint8_t bytes[kCommandsPerBlock * dvrecord::kPatternCommandBytes];
            // The whole block is read even where the row's array is too short for it, because the
            // next row's record starts right after the last command in the file.
            if (!in.ReadBlock(bytes, dvrecord::kPatternCommandBytes, block)) return 0;
            CFieldReader commandFields(bytes);
            for (size_t k = 0; k < block; ++k) {
                PATTERNCOMMAND command{};
                command.kind = commandFields.U8();
                command.op = commandFields.U8();
                commandFields.Bytes(command.args, sizeof command.args);
                // Commands past the row's array are dropped.
                const int position = static_cast<int>(first + k);
                if (position < table->commandCapacity)
                    patterns->SetPatternCommand(j, &command, position);
            }
        }
        // Set first because StoredCommands caps the row's own count: 300 commands in the file with
        // a capacity of 256 end as 256. A read that fails inside the loop above returns before
        // this, leaving the count at 0.
        row.commandCount = count;
        row.commandCount = StoredCommands(row, *table);
    }
    in.Close();
    return 1;
}

bool CGameDataIO::SavePatternFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->patternFile) return true;
    CMotionPattern* patterns = nullptr;
    PATTERNTABLE* table = nullptr;
    if (!FindPatternTable(m_container, *m_engine, &patterns, &table)) return false;
    DataFileWriter file(*this, folder, m_engine->patternFile);
    CRecordWriter& out = file.out;
    const int32_t rows = table ? table->rowCount : 0;
    // The head bounds the rows that bring commands: never below the rows saved with some, so
    // that the file is always read whole.
    int32_t withCommands = 0;
    for (int32_t j = 0; j < rows; ++j)
        if (StoredCommands(table->rows[j], *table)) ++withCommands;
    uint8_t head[dvrecord::kPatternHeadBytes];
    CFieldWriter headFields(head);
    // Takes the larger of the table's own figure and the rows counted above. If the table says 3
    // but five rows have commands, 5 is written; a 3 would make the loader stop at the fourth of
    // them. The cap keeps 65536 rows from wrapping to 0 in the cast.
    headFields.U16(table ? std::max<uint16_t>(
                               table->rowsWithCommands,
                               static_cast<uint16_t>(std::min<int32_t>(withCommands, UINT16_MAX)))
                         : 0);
    headFields.U16(table ? table->reserved : 0);
    headFields.U32(0);
    if (!out.Write(head)) return false;
    for (int32_t j = 0; j < rows; ++j) {
        const PATTERNROW& row = table->rows[j];
        // The capped count is used for the row's stored count and for the loop below, so the file
        // holds exactly as many commands as the row announces and the array is not read past its
        // end.
        const uint16_t count = StoredCommands(row, *table);
        uint8_t stored[dvrecord::kPatternRowBytes];
        CFieldWriter fields(stored);
        for (const int32_t child : row.children) fields.I32(child);
        fields.U8(row.startFrame);
        fields.U8(row.speed);
        fields.U16(count);
        if (!out.Write(stored)) return false;
        for (uint32_t first = 0; first < count; first += kCommandsPerBlock) {
            const size_t block = std::min<size_t>(kCommandsPerBlock, count - first);
            uint8_t bytes[kCommandsPerBlock * dvrecord::kPatternCommandBytes];
            CFieldWriter commandFields(bytes);
            for (size_t k = 0; k < block; ++k) {
                const PATTERNCOMMAND& command = row.commands[first + k];
                commandFields.U8(command.kind);
                commandFields.U8(command.op);
                commandFields.Bytes(command.args, sizeof command.args);
            }
            if (!out.WriteBlock(bytes, dvrecord::kPatternCommandBytes, block)) return false;
        }
    }
    return out.Finish();
}

namespace {

// Cells are read and written in blocks of this many.
constexpr size_t kCellsPerBlock = 1024;

// The cells of a map record as the store holds them.
size_t CellsOf(const MAPRECORD& record) {
    // The first factor is widened so that the product is formed in size_t. A width or height of 0
    // gives 0 cells, which SaveMapFile takes as a map not worth storing.
    return size_t{record.width} * record.height;
}

// A cell in memory is its stored form on a little-endian machine: its fields in file order,
// without gaps. There the cells go in and out as one block; elsewhere field by field.
constexpr bool kCellsAsStored = std::endian::native == std::endian::little &&
                                sizeof(MAPCELL) == dvrecord::kMapCellBytes &&
                                offsetof(MAPCELL, tile0) == 0 && offsetof(MAPCELL, tile1) == 2 &&
                                offsetof(MAPCELL, attribute) == 4;

// Fills cells in file order, either straight into the array or, where the memory layout differs
// from the file's, through a stack buffer. A 255 by 255 map has 65025 cells, which the second way
// reads as 63 blocks of 1024 and one of 513. On failure the cells filled so far keep their values.
bool ReadCells(CRecordReader& in, MAPCELL* cells, size_t count) {
    if constexpr (kCellsAsStored) return in.ReadBlock(cells, dvrecord::kMapCellBytes, count);
    for (size_t first = 0; first < count; first += kCellsPerBlock) {
        const size_t block = std::min(kCellsPerBlock, count - first);
        uint8_t bytes[kCellsPerBlock * dvrecord::kMapCellBytes];
        if (!in.ReadBlock(bytes, dvrecord::kMapCellBytes, block)) return false;
        CFieldReader fields(bytes);
        for (size_t k = 0; k < block; ++k) {
            MAPCELL& cell = cells[first + k];
            cell.tile0 = fields.U16();
            cell.tile1 = fields.U16();
            cell.attribute = fields.U16();
        }
    }
    return true;
}

// The counterpart of ReadCells. The two ways must produce the same bytes, so the field order here
// has to match the order of the fields in MAPCELL that kCellsAsStored checks.
bool WriteCells(CRecordWriter& out, const MAPCELL* cells, size_t count) {
    if constexpr (kCellsAsStored) return out.WriteBlock(cells, dvrecord::kMapCellBytes, count);
    for (size_t first = 0; first < count; first += kCellsPerBlock) {
        const size_t block = std::min(kCellsPerBlock, count - first);
        uint8_t bytes[kCellsPerBlock * dvrecord::kMapCellBytes];
        CFieldWriter fields(bytes);
        for (size_t k = 0; k < block; ++k) {
            const MAPCELL& cell = cells[first + k];
            fields.U16(cell.tile0);
            fields.U16(cell.tile1);
            fields.U16(cell.attribute);
        }
        if (!out.WriteBlock(bytes, dvrecord::kMapCellBytes, block)) return false;
    }
    return true;
}

}  // namespace

int CGameDataIO::LoadMapFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->mapFile) return -1;
    CTileMap* const store = m_container ? m_container->GetMapView(m_engine->currentMap) : nullptr;
    if (!store) return 0;
    DataFileReader file(*this, folder, m_engine->mapFile);
    CRecordReader& in = file.in;
    uint8_t head[dvrecord::kMapCountBytes];
    if (!in.Read(head)) return 0;
    const int32_t maps = CFieldReader(head).I32();
    // A negative count would otherwise just skip the loop and pass for a file of no maps.
    if (maps < 0) return in.Refuse();
    for (int32_t i = 0; i < maps; ++i) {
        // A full store refuses the map with its message before the record is read.
        MAPRECORD header{};
        if (store->GetMapCount() < store->GetMapCapacity()) {
            uint8_t stored[dvrecord::kMapRecordBytes];
            if (!in.Read(stored)) return 0;
            CFieldReader fields(stored);
            header.id = fields.I32();
            header.width = fields.U8();
            header.height = fields.U8();
            fields.Bytes(header.info, sizeof header.info);
            // The stored pointer's place has no meaning.
        }
        // The map goes where the store puts it, with a zeroed buffer of its own cells.
        const int index = store->GetNextMapIndex();
        // The index is asked for before this call, while the slot the map goes into is still the
        // next one; it is then used to find the new map's cells.
        if (!store->CreateMap(header.width, header.height, &header, nullptr)) return 0;
        MAPCELL* const cells = store->GetMapCells(index);
        const size_t count = CellsOf(header);
        // Covers a map that was created but has no cell buffer to read into. Refuse shows the
        // reading message and closes the stream, as for a value out of range.
        if (!cells) return in.Refuse();
        if (!ReadCells(in, cells, count)) return 0;
    }
    in.Close();
    return 1;
}

bool CGameDataIO::SaveMapFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->mapFile) return true;
    CTileMap* const store = m_container ? m_container->GetMapView(m_engine->currentMap) : nullptr;
    if (!store) return false;
    // Every map that has cells, wherever it lies in the store: each reads back.
    const auto stored = [store](int map) {
        // Gives the record itself when the map can be stored and null when it cannot, so one test
        // serves both the count and the writing loop. If the two used different tests, the count
        // in the head would not match the records after it.
        const MAPRECORD* const record = store->GetMapInfo(map);
        return record && CellsOf(*record) > 0 && store->GetMapCells(map) ? record : nullptr;
    };
    int32_t maps = 0;
    // Goes over the whole capacity rather than the number of maps, since there may be gaps. Maps
    // at indexes 0, 2 and 5 are written as three records without their indexes, so loading them
    // into an empty store puts them one after another; the id is what still tells them apart.
    for (int map = 0; map < store->GetMapCapacity(); ++map)
        if (stored(map)) ++maps;
    DataFileWriter file(*this, folder, m_engine->mapFile);
    CRecordWriter& out = file.out;
    uint8_t head[dvrecord::kMapCountBytes];
    CFieldWriter(head).I32(maps);
    if (!out.Write(head)) return false;
    for (int map = 0; map < store->GetMapCapacity(); ++map) {
        const MAPRECORD* const record = stored(map);
        if (!record) continue;
        uint8_t bytes[dvrecord::kMapRecordBytes];
        CFieldWriter fields(bytes);
        fields.I32(record->id);
        fields.U8(record->width);
        fields.U8(record->height);
        fields.Bytes(record->info, sizeof record->info);
        // Fills the place of the stored pointer, which the loader ignores, so the record keeps its
        // length and no memory address gets into the file.
        fields.U32(0);
        if (!out.Write(bytes)) return false;
        if (!WriteCells(out, store->GetMapCells(map), CellsOf(*record))) return false;
    }
    return out.Finish();
}

int CGameDataIO::LoadSpriteFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->spriteFile) return -1;
    DataFileReader file(*this, folder, m_engine->spriteFile);
    CRecordReader& in = file.in;
    uint8_t head[dvrecord::kSpriteHeadBytes];
    if (!in.Read(head)) return 0;
    CFieldReader headFields(head);
    const uint8_t depth = headFields.U8();
    const int32_t stored = headFields.I32();
    const int64_t bytesPerPixel = CSurfaceBase::BytesPerPixel(depth);
    // Pixels stored at 16 bits are taken as 555 and are converted in the buffer, before the sprite
    // is added, when the display uses 565. Other depths go through unchanged.
    const bool convert565 = depth == 16 && IsRgb565();
    std::unique_ptr<uint8_t[]> pixels;
    uint32_t held = 0;
    int32_t added = 0;
    // Slots are bounded by the engine's own maximum, so a stored count larger than the sprites
    // found does not run past the table; the load then simply ends with the last slot.
    for (int32_t slot = 0; slot < m_engine->maxSprites; ++slot) {
        uint8_t slotHead[dvrecord::kSpriteSlotBytes];
        if (!in.Read(slotHead)) return 0;
        CFieldReader fields(slotHead);
        const uint32_t byteSize = fields.U32();
        const int32_t width = fields.I32();
        const int32_t height = fields.I32();
        // An empty slot consists of its head alone, and its width and height are not looked at.
        // The depth is tested inside this branch, so a file of another depth is refused at its
        // first sprite with pixels, not at the head.
        if (byteSize != 0) {
            // Only pixels of the engine's depth, exactly as many as the size asks for, and
            // no more than the file holds are taken.
            if (depth != m_engine->bitsPerPixel || width <= 0 || height <= 0 ||
                PixelBytes(width, height, bytesPerPixel) != int64_t{byteSize} ||
                byteSize > in.Remaining())
                return in.Refuse();
            // One buffer serves all the slots and grows when a sprite needs more: sizes of 800,
            // 500 and 1200 bytes allocate at 800 and 1200. The value of held must always be the
            // real size of the buffer, hence the 0 when the allocation fails. The new buffer is
            // made before the old one is released, so both exist for a moment.
            if (byteSize > held) {
                pixels.reset(new (std::nothrow) uint8_t[byteSize]);
                held = pixels ? byteSize : 0;
                if (!pixels) return in.Refuse();
            }
            if (!in.ReadBlock(pixels.get(), 1, byteSize)) return 0;
            if (convert565) CSurfaceBase::Convert555To565(width, height, pixels.get(), 1);
            // AddSprite takes the index by address; a copy is passed so that the loop's own
            // counter cannot be changed through it.
            int index = slot;
            if (AddSprite(width, height, pixels.get(), &index, 1) != 1) return in.Refuse();
            ++added;
        }
        // Tested after the slot has been read, so at least one slot head is read even for a stored
        // count of 0. With sprites in slots 0 and 3 and a count of 2, the heads of slots 0 to 3
        // are read and the loop stops there.
        if (added >= stored) break;
    }
    in.Close();
    return 1;
}

bool CGameDataIO::SaveSpriteFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->spriteFile) return true;
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    if (!sprites) return false;
    // A slot is stored with its pixels exactly when it has some.
    const auto slotData = [sprites](int32_t slot) {
        // Starts from zeroes and brings each form of an empty slot to a byte size of 0. The count,
        // the slot head and the pixel block rely on that one value, and the casts to unsigned
        // below need it not to be negative.
        SURFACEDATA data{};
        sprites->GetSurfaceInfo(&data, slot);
        if (data.byteSize <= 0 || !data.pixels) data.byteSize = 0;
        return data;
    };
    int32_t count = 0;
    for (int32_t slot = 0; slot < m_engine->maxSprites; ++slot)
        if (slotData(slot).byteSize) ++count;
    DataFileWriter file(*this, folder, m_engine->spriteFile);
    CRecordWriter& out = file.out;
    uint8_t head[dvrecord::kSpriteHeadBytes];
    CFieldWriter headFields(head);
    headFields.U8(m_engine->bitsPerPixel);
    headFields.I32(count);
    if (!out.Write(head)) return false;
    int32_t remaining = count;
    for (int32_t slot = 0; slot < m_engine->maxSprites; ++slot) {
        const SURFACEDATA data = slotData(slot);
        uint8_t slotHead[dvrecord::kSpriteSlotBytes];
        CFieldWriter fields(slotHead);
        fields.U32(static_cast<uint32_t>(data.byteSize));
        fields.I32(data.width);
        fields.I32(data.height);
        if (!out.Write(slotHead)) return false;
        if (data.byteSize) {
            if (!out.WriteBlock(data.pixels, 1, static_cast<uint64_t>(data.byteSize))) return false;
            --remaining;
        }
        // Comes after the slot is written, to match the loader's test: with no sprites at all, the
        // empty head of slot 0 is still written, because the loader reads one before it stops.
        if (remaining <= 0) break;
    }
    return out.Finish();
}

int CGameDataIO::LoadEventFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->eventFile) return -1;
    CInputHub* const hub = m_container ? m_container->GetInputHub() : nullptr;
    if (!hub) return 0;
    DataFileReader file(*this, folder, m_engine->eventFile);
    CRecordReader& in = file.in;
    // A failed open has already shown its own message; leaving here keeps the event message from
    // following it.
    if (!in.IsOpen()) return 0;
    uint8_t stored[dvrecord::kEventHeaderBytes];
    // Read into a local buffer first, so a short file leaves the hub's header as it was.
    if (!in.Read(stored)) {
        ShowError(0, kEventReadFailed, CaptionOf(file.path));
        return 0;
    }
    CFieldReader fields(stored);
    EVENTHEADER& header = *hub->GetEventHeader();
    header.rows = fields.U16();
    header.pagesPerRow = fields.U16();
    header.rowsInUse = fields.U16();
    in.Close();
    return 1;
}

// The path buffer is filled even when the open itself then fails, because the readers and writers
// caption their later messages with it.
FILE* CGameDataIO::OpenDataFile(const CEngineObject& reporter, FILE**, const char* folder,
                                const char* fileName, char* path, size_t pathSize, bool read) {
    if (!fileName) return nullptr;
    const char* const failure = read ? kOpenForReadFailed : kOpenForWriteFailed;
    // Stays at -1 when the caller gives no buffer, which leads into the same failure as a path
    // that does not fit.
    int length = -1;
    if (path && pathSize > 0)
        length = folder ? std::snprintf(path, pathSize, "%s\\%s", folder, fileName)
                        : std::snprintf(path, pathSize, "%s", fileName);
    // snprintf returns the length the full path would have had. A folder of 250 characters and a
    // name of 20 make 271 with the separator, too long for 260 bytes, so the call fails instead of
    // opening a cut-off name. The caption is the file name, since the joined path may be
    // incomplete or absent.
    if (length < 0 || static_cast<size_t>(length) >= pathSize) {
        reporter.ShowError(0, failure, fileName);
        return nullptr;
    }
    return OpenFile(reporter, path, read);
}

FILE* CGameDataIO::OpenFile(const CEngineObject& reporter, const char* path, bool read) {
    if (!path) return nullptr;
    // Binary mode matters on Windows, where text mode would change line-end bytes and could take a
    // data byte for the end of the file.
    FILE* const stream = read ? DvOpenStream(path, "rb") : DvOpenSave(path);
    if (!stream) reporter.ShowError(0, read ? kOpenForReadFailed : kOpenForWriteFailed, path);
    return stream;
}

// The stream is tested before the count, so even an empty transfer fails on a null stream. With an
// open stream, a count of 0 returns before fread, and the buffer may then be null, as for a list
// without entries.
bool CGameDataIO::ReadBlock(const CEngineObject& reporter, FILE* stream, void* buffer,
                            size_t elementSize, size_t count, const char* path) {
    if (!stream) {
        reporter.ShowError(0, kReadFailed, CaptionOf(path));
        return false;
    }
    if (count == 0) return true;
    if (std::fread(buffer, elementSize, count, stream) < count)
        return RefuseBlock(reporter, stream, path, true);
    return true;
}

bool CGameDataIO::WriteBlock(const CEngineObject& reporter, FILE* stream, const void* buffer,
                             size_t elementSize, size_t count, const char* path) {
    if (!stream) {
        reporter.ShowError(0, kWriteFailed, CaptionOf(path));
        return false;
    }
    if (count == 0) return true;
    // A full count here means that the stream accepted the data, which may still be buffered;
    // CloseWritten settles whether it reached the file.
    if (std::fwrite(buffer, elementSize, count, stream) < count)
        return RefuseBlock(reporter, stream, path, false);
    return true;
}

// Ends the life of the stream: after a false result from here, or from ReadBlock and WriteBlock,
// which pass through it, the caller must not use or close that stream again. A null stream just
// gets the message.
bool CGameDataIO::RefuseBlock(const CEngineObject& reporter, FILE* stream, const char* path,
                              bool read) {
    reporter.ShowError(0, read ? kReadFailed : kWriteFailed, CaptionOf(path));
    // A save that stops here never takes the previous file's place.
    if (stream) read ? std::fclose(stream) : DvDiscardStream(stream);
    return false;
}

bool CGameDataIO::CloseWritten(const CEngineObject& reporter, FILE* stream, const char* path) {
    if (!stream) return false;
    // Closing flushes what is still buffered, so a full disk may show itself here for the first
    // time even though each write succeeded. The stream is gone whichever way this ends.
    if (std::fclose(stream) == 0) return true;
    reporter.ShowError(0, kWriteFailed, CaptionOf(path));
    return false;
}
