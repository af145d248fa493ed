// GetOpenFileNameA and GetSaveFileNameA: the box's answer comes from the installed file chooser
// (tests) or the display back end's box, and is checked against the box's flags and the
// caller's buffers.
#include "win32/user/FileDialogs.h"

#include <commdlg.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "backend/Backend.h"
#include "win32/user/ModalLoop.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

FileChooser& Chooser() {
    static FileChooser chooser;
    return chooser;
}

DWORD g_lastError = 0;

// How often a box asks again for an answer that does not meet its flags, before it gives up.
constexpr int kLargestRetries = 16;

bool Exists(const std::string& path, bool folder) {
    char resolved[4096];
    if (DvResolvePath(path.c_str(), resolved, sizeof resolved) == 0) return false;
    struct stat info {};
    if (stat(resolved, &info) != 0) return false;
    return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MeetsFlags(const std::string& path, DWORD flags) {
    if (path.empty()) return false;
    if ((flags & OFN_FILEMUSTEXIST) && !Exists(path, false)) return false;
    if ((flags & OFN_PATHMUSTEXIST) && !Exists(FolderOf(path), true)) return false;
    return true;
}

// One answer of the box: from the installed chooser, else from the display back end's box,
// which stays open (its owner disabled, the thread's messages running) until it has one. False
// when there is no chooser at all (the box is cancelled).
bool Ask(const FileDialogRequest& request, const char* name, std::optional<std::string>* answer) {
    if (Chooser()) {
        *answer = Chooser()(request);
        return true;
    }
    const DisabledOwner disabledOwner(request.owner);
    const std::unique_ptr<FileChooserView> box = CurrentBackend().OpenFileChooser(request);
    if (!box) {
        std::fprintf(stderr, "%s: no file chooser on this display; the box is cancelled\n", name);
        return false;
    }
    const ModalEnd end = RunModalLoop(
        request.owner, nullptr, [&](bool) { return box->Answered(answer); },
        [](const MSG& message) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        });
    if (end != ModalEnd::kEnded) answer->reset();
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
    g_lastError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
        g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    const char* name = save ? "GetSaveFileNameA" : "GetOpenFileNameA";
    const DWORD flags = save ? ofn->Flags : ofn->Flags | OFN_PATHMUSTEXIST;
    const FileDialogRequest request{
        save, ofn->hwndOwner, ofn->lpstrTitle ? ofn->lpstrTitle : "",
        std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)), ofn->Flags};
    std::optional<std::string> answer;
    for (int attempt = 0; attempt < kLargestRetries; ++attempt) {
        if (!Ask(request, name, &answer)) return FALSE;
        if (!answer || MeetsFlags(*answer, flags)) break;
        std::fprintf(stderr, "%s: %s does not meet the box's conditions; asking again\n", name,
                     answer->c_str());
        answer.reset();
    }
    if (!answer) return FALSE;
    const std::string& path = *answer;
    if (path.size() >= ofn->nMaxFile) {
        // The buffer's first two bytes tell how large it must be.
        g_lastError = FNERR_BUFFERTOOSMALL;
        if (ofn->nMaxFile >= 2) {
            const WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        }
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(nameStart, 0xFFFF));
    ofn->nFileExtension = static_cast<WORD>(
        dot != std::string::npos && dot >= nameStart ? std::min<size_t>(dot + 1, 0xFFFF) : 0);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = path.substr(nameStart);
        const size_t length = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), length);
        ofn->lpstrFileTitle[length] = '\0';
    }
    return TRUE;
}

}  // namespace

void SetFileChooser(FileChooser chooser) {
    Chooser() = std::move(chooser);
}

}  // namespace dvplatform

extern "C" {

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    return dvplatform::RunFileDialog(ofn, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) {
    return dvplatform::RunFileDialog(ofn, true);
}

DWORD WINAPI CommDlgExtendedError(void) {
    return dvplatform::g_lastError;
}

}  // extern "C"
