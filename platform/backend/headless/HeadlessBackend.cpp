// The headless back end: windows exist only in memory, message boxes go to standard error and
// have their answer at once, and no native event ever comes (tests inject theirs through the
// core).
#include <cstdio>
#include <memory>
#include <string>

#include "backend/Backend.h"
#include "backend/Core.h"

namespace dvplatform {

namespace {

// A headless box has its answer as soon as it opens.
class AnsweredBox final : public MessageBoxView {
  public:
    explicit AnsweredBox(int answer) : m_answer(answer) {}
    bool Answered(int* answer) override {
        *answer = m_answer;
        return true;
    }

  private:
    int m_answer;
};

}  // namespace

class HeadlessBackend final : public Backend {
  public:
    const char* Name() const override { return "headless"; }

    void CreateNativeWindow(WindowRecord&) override {}
    void DestroyNativeWindow(WindowRecord&) override {}
    void WindowChanged(WindowRecord&) override {}
    void ShowPixels(WindowRecord&, const RECT&) override {}
    void PumpEvents() override {}

    bool WaitForEvents(DWORD timeoutMs) override {
        if (timeoutMs == INFINITE) return false;
        Sleep(timeoutMs);
        return true;
    }

    std::unique_ptr<MessageBoxView> OpenMessageBox(HWND, const std::string& text,
                                                   const std::string& caption, UINT type) override {
        std::fprintf(stderr, "[message box] %s: %s\n", caption.c_str(), text.c_str());
        return std::make_unique<AnsweredBox>(DefaultMessageBoxAnswer(type));
    }

    void BeginModal(WindowRecord&) override {}
    void EndModal(WindowRecord&) override {}

    void ControlsChanged(WindowRecord&) override {}
    std::unique_ptr<FileChooserView> OpenFileChooser(const FileDialogRequest&) override {
        return nullptr;
    }

    SIZE ScreenSize() const override { return SIZE{1920, 1080}; }
    int MenuBarHeight() const override { return 20; }
};

Backend* CreateHeadlessBackend() {
    return new HeadlessBackend();
}

}  // namespace dvplatform
