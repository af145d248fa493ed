#include "GameDataIO.h"

#include <dravik_files.h>
#include <windows.h>

#include <algorithm>
#include <new>

#include "DataTable.h"
#include "EngineContainer.h"
#include "GameDataRecords.h"
#include "RecordIO.h"

namespace {

constexpr const char* kOpenForReadFailed = "파일을 여는데 실패했습니다. 없거나 사용중입니다.";
constexpr const char* kOpenForWriteFailed =
    "파일을 저장하는데 실패했습니다. 사용중이거나 디스크용량이 모자랍니다.";
constexpr const char* kReadFailed = "파일을 읽어들이는데 실패했습니다. 데이터가 잘못되었습니다.";
constexpr const char* kWriteFailed = "파일이 사용중이거나 디스크용량이 부족합니다.";

// The path buffer of every loader and saver.
constexpr size_t kPathSize = 260;

const char* CaptionOf(const char* path) {
    return path ? path : "";
}

// Replaces the game-data area's lists with zeroed ones of its counts (none for a count of 0).
// False when one could not be had: every count is 0 then, with no list.
bool ReplaceNameLists(COMPONENTTABLE* data) {
    FreeNameLists(data);
    const auto names = [](uint8_t count) {
        return count ? new (std::nothrow) DVNAME[count]() : nullptr;
    };
    data->namesA = names(data->countA);
    data->namesB = names(data->countB);
    data->namesC = names(data->countC);
    data->valuesA = data->countA ? new (std::nothrow) uint8_t[data->countA]() : nullptr;
    const bool complete = (!data->countA || (data->namesA && data->valuesA)) &&
                          (!data->countB || data->namesB) && (!data->countC || data->namesC);
    if (complete) return true;
    FreeNameLists(data);
    data->countA = data->countB = data->countC = 0;
    return false;
}

}  // namespace

int CGameDataIO::LoadAll(const char* folder, COMPONENTTABLE* data) {
    int result = 1;
    for (const auto loader : {&CGameDataIO::LoadNameListFile, &CGameDataIO::LoadDataTableFile}) {
        const int loaded = (this->*loader)(folder, data);
        if (loaded != 1) result = loaded;
    }
    return result;
}

int CGameDataIO::SaveAll(const char* folder, COMPONENTTABLE* data) {
    SaveNameListFile(folder, data);
    SaveDataTableFile(folder, data);
    return 1;
}

int CGameDataIO::LoadNameListFile(const char* folder, COMPONENTTABLE* data) {
    if (!m_engine || !m_engine->nameFile) return -1;
    if (!data) return 0;
    char path[kPathSize];
    CRecordReader in(
        *this, OpenDataFile(*this, nullptr, folder, m_engine->nameFile, path, sizeof path, true),
        path);
    uint8_t head[dvrecord::kNameListHeadBytes];
    if (!in.Read(head)) return 0;
    CFieldReader fields(head);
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

void CGameDataIO::SaveNameListFile(const char* folder, COMPONENTTABLE* data) {
    if (!m_engine || !data) return;
    char path[kPathSize];
    FILE* const stream =
        OpenDataFile(*this, nullptr, folder, m_engine->nameFile, path, sizeof path, false);
    if (!stream) return;
    CRecordWriter out(*this, stream, path);
    uint8_t head[dvrecord::kNameListHeadBytes];
    CFieldWriter fields(head);
    fields.U8(data->countA);
    fields.U8(data->countB);
    fields.U8(data->countC);
    fields.U8(data->tileSize);
    // A list that the area counts but does not hold is saved as zero bytes.
    using dvrecord::kNameBytes;
    if (out.Write(head) && out.WriteBlock(data->namesB, kNameBytes, data->countB) &&
        out.WriteBlock(data->namesC, kNameBytes, data->countC) &&
        out.WriteBlock(data->namesA, kNameBytes, data->countA) &&
        out.WriteBlock(data->singleName, kNameBytes, 1) &&
        out.WriteBlock(data->valuesA, 1, data->countA))
        out.Finish();
}

int CGameDataIO::LoadDataTableFile(const char* folder, COMPONENTTABLE*) {
    if (!m_engine || !m_engine->dataTableFile) return -1;
    // Without the data table there is nothing to load into.
    CDataTable* const table = m_container ? m_container->GetDataTable() : nullptr;
    if (!table) return 0;
    char path[kPathSize];
    CRecordReader in(
        *this,
        OpenDataFile(*this, nullptr, folder, m_engine->dataTableFile, path, sizeof path, true),
        path);
    uint8_t head[dvrecord::kDataTableHeadBytes];
    if (!in.Read(head)) return 0;
    const int32_t count = CFieldReader(head).I32();
    if (count < 0) return in.Refuse();
    // The entries beyond the table's own size stay unread.
    const int32_t kept = std::min(count, table->GetEntryCount());
    m_engine->dataEntries = kept;
    if (!in.ReadBlock(table->GetNameArea(), 1, dvrecord::kDataTableNameBytes) ||
        !in.ReadBlock(table->GetEntries(), dvrecord::kDataEntryBytes, static_cast<uint64_t>(kept)))
        return 0;
    in.Close();
    return 1;
}

void CGameDataIO::SaveDataTableFile(const char* folder, COMPONENTTABLE*) {
    CDataTable* const table = m_container ? m_container->GetDataTable() : nullptr;
    if (!m_engine || !table) return;
    char path[kPathSize];
    FILE* const stream =
        OpenDataFile(*this, nullptr, folder, m_engine->dataTableFile, path, sizeof path, false);
    if (!stream) return;
    CRecordWriter out(*this, stream, path);
    const int32_t count = std::clamp(m_engine->dataEntries, 0, table->GetEntryCount());
    uint8_t head[dvrecord::kDataTableHeadBytes];
    CFieldWriter(head).I32(count);
    if (out.Write(head) && out.WriteBlock(table->GetNameArea(), 1, dvrecord::kDataTableNameBytes) &&
        out.WriteBlock(table->GetEntries(), dvrecord::kDataEntryBytes,
                       static_cast<uint64_t>(count)))
        out.Finish();
}

FILE* CGameDataIO::OpenDataFile(const CEngineObject& reporter, FILE**, const char* folder,
                                const char* fileName, char* path, size_t pathSize, bool read) {
    if (!fileName) return nullptr;
    const char* const failure = read ? kOpenForReadFailed : kOpenForWriteFailed;
    int length = -1;
    if (path && pathSize > 0)
        length = folder ? std::snprintf(path, pathSize, "%s\\%s", folder, fileName)
                        : std::snprintf(path, pathSize, "%s", fileName);
    if (length < 0 || static_cast<size_t>(length) >= pathSize) {
        reporter.ShowError(0, failure, fileName);
        return nullptr;
    }
    return OpenFile(reporter, path, read);
}

FILE* CGameDataIO::OpenFile(const CEngineObject& reporter, const char* path, bool read) {
    if (!path) return nullptr;
    FILE* const stream = read ? DvOpenStream(path, "rb") : DvOpenSave(path);
    if (!stream) reporter.ShowError(0, read ? kOpenForReadFailed : kOpenForWriteFailed, path);
    return stream;
}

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
    if (std::fwrite(buffer, elementSize, count, stream) < count)
        return RefuseBlock(reporter, stream, path, false);
    return true;
}

bool CGameDataIO::RefuseBlock(const CEngineObject& reporter, FILE* stream, const char* path,
                              bool read) {
    reporter.ShowError(0, read ? kReadFailed : kWriteFailed, CaptionOf(path));
    // A save that stops here never takes the previous file's place.
    if (stream) read ? std::fclose(stream) : DvDiscardStream(stream);
    return false;
}

bool CGameDataIO::CloseWritten(const CEngineObject& reporter, FILE* stream, const char* path) {
    if (!stream) return false;
    if (std::fclose(stream) == 0) return true;
    reporter.ShowError(0, kWriteFailed, CaptionOf(path));
    return false;
}
