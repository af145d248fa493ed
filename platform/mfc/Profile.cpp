/*
 * Keeps the settings in memory as ordered sections of entry and value pairs, loaded at
 * construction and written back on request. The constructor reads the text, and Parse feeds its
 * entries through Set, so those from the file obey the same name rules as those set by callers.
 * Text turns the memory back into file form, and m_stored holds that form as last read or written,
 * which lets Save do nothing when there is no change. Get and Set touch memory alone, so a change
 * is lost unless Save follows.
 */
#include "Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dvafx {
namespace {

constexpr std::streamoff kLargestFile = 1 << 20;

// The backslash is doubled so that Unescape can tell it from an escape: C:\new is stored as
// C:\\new; stored plainly, its \n would come back as a line break.
std::string Escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool ValidName(const std::string& name, char forbidden) {
    return !name.empty() &&
           name.find_first_of(std::string("\r\n") + forbidden) == std::string::npos;
}

}  // namespace

ProfileStore::ProfileStore(std::string path) : m_path(std::move(path)) {
    if (m_path.empty()) return;
    std::ifstream file(m_path, std::ios::binary);
    if (!file) return;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kLargestFile) {
        std::fprintf(stderr, "settings: %s is not a settings file of a usable size; ignored\n",
                     m_path.c_str());
        return;
    }
    file.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    file.read(text.data(), size);
    text.resize(static_cast<size_t>(file.gcount()));
    Parse(text);
    // Taken from Text and not from the raw file, so comments or blank lines in the file do not
    // count as a change. They are gone once Save writes.
    m_stored = Text();
}

void ProfileStore::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    Section* current = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            // Cleared first, so entries under a header with an unusable name are skipped and not
            // added to the section before it.
            current = nullptr;
            if (!ValidName(name, ']')) continue;
            auto found = std::find_if(m_sections.begin(), m_sections.end(),
                                      [&](const Section& s) { return s.name == name; });
            if (found == m_sections.end()) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            } else {
                current = &*found;
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (!current || equals == std::string::npos || line.front() == ';') continue;
        // Split at the first '=': a=b=c gives entry a with value b=c.
        const std::string entry = line.substr(0, equals);
        if (!ValidName(entry, '=')) continue;
        const std::string value = Unescape(line.substr(equals + 1));
        Set(current->name, &entry, &value);
    }
}

std::string ProfileStore::Text() const {
    std::string text;
    for (const Section& section : m_sections) {
        if (section.entries.empty()) continue;
        text += "[" + section.name + "]\n";
        for (const auto& [entry, value] : section.entries)
            text += entry + "=" + Escape(value) + "\n";
    }
    return text;
}

std::optional<std::string> ProfileStore::Get(const std::string& section,
                                             const std::string& entry) const {
    for (const Section& s : m_sections) {
        if (s.name != section) continue;
        for (const auto& [name, value] : s.entries)
            if (name == entry) return value;
    }
    return std::nullopt;
}

bool ProfileStore::Set(const std::string& section, const std::string* entry,
                       const std::string* value) {
    if (!ValidName(section, ']') || (entry && !ValidName(*entry, '='))) return false;
    auto found = std::find_if(m_sections.begin(), m_sections.end(),
                              [&](const Section& s) { return s.name == section; });
    if (!entry) {
        if (found != m_sections.end()) m_sections.erase(found);
        return true;
    }
    if (found == m_sections.end()) {
        if (!value) return true;
        m_sections.push_back({section, {}});
        // push_back may move the sections in memory, so the iterator is taken anew.
        found = m_sections.end() - 1;
    }
    auto& entries = found->entries;
    auto item = std::find_if(entries.begin(), entries.end(),
                             [&](const auto& e) { return e.first == *entry; });
    if (!value) {
        if (item != entries.end()) entries.erase(item);
    } else if (item != entries.end()) {
        item->second = *value;
    } else {
        entries.emplace_back(*entry, *value);
    }
    return true;
}

bool ProfileStore::Save() {
    if (m_path.empty()) return false;
    const std::string text = Text();
    if (text == m_stored) return true;
    const std::filesystem::path path(m_path);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Made in the same folder, because a rename replaces the old file in one step within a single
    // file system.
    std::string temporary = m_path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return false;
    bool written = true;
    // One write may take just part of the text; the loop carries on from done.
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(descriptor, text.data() + done, text.size() - done);
        written = n > 0;
        if (written) done += static_cast<size_t>(n);
    }
    // fsync and close stand before written, so both run even after a failed write and the
    // descriptor is not leaked.
    written = fsync(descriptor) == 0 && written;
    written = close(descriptor) == 0 && written;
    if (!written || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    // Set after the rename has succeeded, so a failed Save is tried again next time.
    m_stored = text;
    return true;
}

}  // namespace dvafx
