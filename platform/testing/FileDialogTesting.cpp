// Test hooks: the answers of File Open and File Save As boxes, given ahead.
#include <deque>
#include <optional>
#include <string>

#include "testing/ScriptedInput.h"
#include "win32/user/FileDialogs.h"
#include "testing/PlatformTesting.h"

namespace {

std::deque<std::optional<std::string>>& Answers() {
    static std::deque<std::optional<std::string>> answers;
    return answers;
}

}  // namespace

void dvtest::ClearFileChoices() {
    Answers().clear();
}

void DvTestQueueFileChoice(const char* path) {
    // The chooser is installed by the first answer, so programs outside tests keep the
    // display's own behaviour.
    static const bool installed = [] {
        dvplatform::SetFileChooser([](const dvplatform::FileDialogRequest&) {
            if (Answers().empty()) return std::optional<std::string>();
            std::optional<std::string> answer = std::move(Answers().front());
            Answers().pop_front();
            return answer;
        });
        return true;
    }();
    (void)installed;
    Answers().push_back(path ? std::optional<std::string>(path) : std::nullopt);
}
