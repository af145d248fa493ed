#include "GameDataIO.h"

#include <windows.h>

namespace {

constexpr const char* kOpenForReadFailed = "파일을 여는데 실패했습니다. 없거나 사용중입니다.";
constexpr const char* kOpenForWriteFailed =
    "파일을 저장하는데 실패했습니다. 사용중이거나 디스크용량이 모자랍니다.";
constexpr const char* kReadFailed = "파일을 읽어들이는데 실패했습니다. 데이터가 잘못되었습니다.";
constexpr const char* kWriteFailed = "파일이 사용중이거나 디스크용량이 부족합니다.";

const char* CaptionOf(const char* path) {
    return path ? path : "";
}

}  // namespace

// Until the game data files exist there is nothing to read or write.
int CGameDataIO::LoadAll(const char*, COMPONENTTABLE*) {
    return 0;
}

int CGameDataIO::SaveAll(const char*, COMPONENTTABLE*) {
    return 0;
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
    FILE* const stream = DvOpenStream(path, read ? "rb" : "wb");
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
    if (std::fread(buffer, elementSize, count, stream) < count) {
        reporter.ShowError(0, kReadFailed, CaptionOf(path));
        std::fclose(stream);
        return false;
    }
    return true;
}

bool CGameDataIO::WriteBlock(const CEngineObject& reporter, FILE* stream, const void* buffer,
                             size_t elementSize, size_t count, const char* path) {
    if (!stream) {
        reporter.ShowError(0, kWriteFailed, CaptionOf(path));
        return false;
    }
    if (count == 0) return true;
    if (std::fwrite(buffer, elementSize, count, stream) < count) {
        reporter.ShowError(0, kWriteFailed, CaptionOf(path));
        std::fclose(stream);
        return false;
    }
    return true;
}
