/*
 * Copies the platform's message-box log into the fixtures' own entries and clears it on request.
 */
#include "CoreTestSupport.h"

#include <PlatformTesting.h>

namespace fixtures {

std::vector<MessageBoxEntry> MessageBoxes() {
    std::vector<MessageBoxEntry> boxes;
    // Entries fill by position, so swapping text and caption would still compile.
    for (const dvtest::MessageBoxEntry& box : dvtest::MessageBoxLog())
        boxes.push_back({box.owner, box.text, box.caption, box.type});
    return boxes;
}

void ClearMessageBoxes() {
    dvtest::ClearMessageBoxLog();
}

}  // namespace fixtures
