#include "User/CameraFile/TemporaryFile.h"

#include "Shared/Allocation.h"
#include "User/Buffer/BufferManager.h"
#include "User/CameraFile/DataDirectory.h"

#include <algorithm>

namespace zkvora {

namespace {

constexpr std::string_view kCameraFileSuffix = ".zcd";

std::string CreateTemporaryFile()
{
    CreateDataPath(); // A camera that is opened by index has deployed nothing.
    Status dropped = 0;
    const std::string directory = GetInterfaceFileDirectory(dropped);
    return IsError(dropped) ? std::string() : fileCreateTemporary(directory.c_str(), kCameraFileSuffix);
}

} // namespace

TemporaryFile::TemporaryFile() : path_(CreateTemporaryFile()) {}

TemporaryFile::~TemporaryFile()
{
    Close();
    if (!Exists())
        return;
    // A file that stays behind for lack of memory goes with the drafts once this process has ended.
    Status dropped = 0;
    CatchOutOfMemory(dropped, [this] { fileRemove(GetPath()); });
}

// The file is never made anew here, nor opened through a link or as a pipe: under its name there may by now
// be another's.
bool TemporaryFile::Open()
{
    if (!stream_ && Exists())
        stream_.reset(fileOpenForUpdate(path_.c_str()));
    return stream_ != nullptr;
}

void TemporaryFile::Close()
{
    stream_.reset();
}

bool TemporaryFile::WriteString(std::string_view text)
{
    const bool wasOpen = stream_ != nullptr;
    // The flush makes a full disk show here, where it can be reported, and not at the close.
    const bool written = Open() && std::fwrite(text.data(), 1, text.size(), stream_.get()) == text.size() &&
                         std::fflush(stream_.get()) == 0;
    if (!wasOpen)
        Close();
    return written;
}

uint32_t TemporaryFile::GetSize()
{
    const bool wasOpen = stream_ != nullptr;
    if (!Open())
        return size_;
    std::FILE* stream = stream_.get();
    const long position = std::ftell(stream);
    if (std::fseek(stream, 0, SEEK_END) == 0)
        size_ = static_cast<uint32_t>(std::max(std::ftell(stream), 0L));
    if (std::fseek(stream, position, SEEK_SET) != 0)
        std::rewind(stream);
    if (!wasOpen)
        Close();
    return size_;
}

bool TemporaryFile::ReadAll(char** text)
{
    if (!text || !Open())
        return false;
    // The text and its terminating zero must fit one buffer.
    const uint32_t size = GetSize();
    if (size == UINT32_MAX)
        return false;
    Status status = 0;
    BufferManager* buffers = BufferManager::Instance();
    const BufferManager::Hold held =
        buffers ? buffers->AllocateHeld(size + 1, nullptr, status) : BufferManager::Hold();
    const uintptr_t address = held.GetAddress();
    if (address == 0)
        return false;

    char* buffer = reinterpret_cast<char*>(address);
    std::fill_n(buffer, size + 1, '\0');
    if (std::fread(buffer, 1, size, stream_.get()) < size && std::ferror(stream_.get())) {
        FreeBuffer(address);
        return false;
    }
    *text = buffer;
    return true;
}

} // namespace zkvora
