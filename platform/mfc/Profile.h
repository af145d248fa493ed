// The application's settings as a file of sections of "entry=value" lines, kept in memory and
// written whole: a new file beside the old one, renamed over it, so a failed write leaves the
// old settings. Values are stored with '\' escapes for line breaks and backslashes, so a value
// never makes a line of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dvafx {

class ProfileStore {
  public:
    // Reads the file now; a missing, unreadable or oversized (over 1 MiB) file reads as empty.
    explicit ProfileStore(std::string path);

    const std::string& Path() const { return m_path; }
    std::optional<std::string> Get(const std::string& section, const std::string& entry) const;
    // Sets an entry (a null value removes it; a null entry removes the section). False for a
    // name that cannot be stored: empty, or holding a line break, an '=' (entries) or a ']'
    // (sections).
    bool Set(const std::string& section, const std::string* entry, const std::string* value);
    // Writes the settings when they differ from the file's, making its folders. False when
    // there is no path or the write fails.
    bool Save();

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::string Text() const;
    void Parse(const std::string& text);

    std::string m_path;
    std::vector<Section> m_sections;
    std::string m_stored;  // the file's text as last read or written
};

}  // namespace dvafx
