#pragma once

#include "Shared/File.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zkvora {

/// A camera file in the interface-file directory through which a configuration travels as a string. It
/// lives for one call and is removed with the object. Its name is its own: no other call, of this process
/// or of another that shares the directory, uses it meanwhile, whatever their session ids.
class TemporaryFile {
public:
    /// Creates the file, empty. When it cannot be made, the path is empty and the file never opens.
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Exists() const { return !path_.empty(); }
    const char* GetPath() const { return path_.c_str(); }

    /// Opens the file for update.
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
