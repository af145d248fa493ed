/*
 * Makes a uniquely named folder and resolves names against it for binary writes and reads of whole
 * files.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixtures {

ScratchFolder::ScratchFolder() {
    // This must be a writable array, as mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/dravik_test_XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no scratch folder");
    root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string ScratchFolder::Path(const std::string& name) const {
    return (root_ / name).string();
}

void ScratchFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ScratchFolder::Read(const std::string& name) const {
    // A file that cannot be opened gives an empty vector, just as an empty file does.
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fixtures
