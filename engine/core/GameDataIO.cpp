#include "GameDataIO.h"

// Until the game data files exist there is nothing to read or write.
int CGameDataIO::LoadAll(const char*, COMPONENTTABLE*) {
    return 0;
}

int CGameDataIO::SaveAll(const char*, COMPONENTTABLE*) {
    return 0;
}

FILE* CGameDataIO::OpenDataFile(const CEngineObject&, FILE**, const char*, const char*, char*,
                                size_t, bool) {
    return nullptr;
}

FILE* CGameDataIO::OpenFile(const CEngineObject&, FILE**, const char*, bool) {
    return nullptr;
}

bool CGameDataIO::ReadBlock(const CEngineObject&, FILE*, void*, size_t, size_t, const char*) {
    return false;
}

bool CGameDataIO::WriteBlock(const CEngineObject&, FILE*, const void*, size_t, size_t,
                             const char*) {
    return false;
}
