#pragma once

#include "Shared/File.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zkvora {

/// The camera file "~<number>.zcd" in the interface-file directory, through which a configuration travels as
/// a string. It lives for one call, under the board's access lock, and is removed with the object.
class TemporaryFile {
public:
    /// Removes what an earlier run may have left under the name; `open` then creates the file at once.
    TemporaryFile(uint32_t number, bool open);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const char* GetPath() const { return path_.c_str(); }

    /// Opens the file for update, or creates it.
    bool Open();
    void Close();
    /// These two open a closed file for their own time only.
    bool WriteString(std::string_view text);
    uint32_t GetSize();
    /// Hands out the content, followed by a zero byte, in a buffer of the buffer manager that the caller
    /// frees.
    bool ReadAll(char** text);

private:
    std::string path_;
    File stream_;
    uint32_t size_ = 0;
};

} // namespace zkvora
