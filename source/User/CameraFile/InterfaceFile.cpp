#include "User/CameraFile/InterfaceFile.h"

#include "Platform/FileSystem.h"
#include "Shared/Allocation.h"
#include "Shared/Globals.h"
#include "Shared/ScopeExit.h"
#include "Shared/Text.h"
#include "User/Board/BoardDirectory.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/CameraFile/Description/SettingCodes.h"
#include "User/CameraFile/InterfaceFileKeys.h"

namespace zkvora {
namespace {

constexpr uint32_t kFileType = 1;
constexpr uint32_t kCurrentVersion = 15;
constexpr uint32_t kVersion9533 = 10;
constexpr uint32_t kLastVersionWithOldLockModes = 9;

/// Indexed by the lock mode of those older files.
constexpr uint32_t newLockModeArray[] = {LockSelectCode::kStandard, LockSelectCode::kExternalCSync,
                                         LockSelectCode::kExternal, LockSelectCode::kExternalHV,
                                         LockSelectCode::kExternalHVHLockOnly};
constexpr uint32_t kDefaultPixelClock = PixelClockCode::kInternal1X;
/// The 9521 and the 9571, which have no choice of pixel clock or lock mode.
constexpr uint32_t kColourBoardBits = kTypeBit9521 | kTypeBit9571;

bool IsWanted(const InterfaceFileKey& key, bool withSettings)
{
    return withSettings || key.presence == InterfaceFileKey::Presence::Required;
}

/// N of a file named "kroN.zid", in any directory; nothing for other names.
std::optional<uint32_t> InterfaceNumber(std::string_view path)
{
    constexpr std::string_view kPrefix = "kro";
    const std::string suffix = std::string(".") + Globals::InterfaceFileExt;
    const std::string_view name = path.substr(path.rfind('/') + 1);
    if (!name.starts_with(kPrefix) || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - suffix.size());
    const Parsed<uint32_t> number = ParseUnsigned(digits);
    if (digits.empty() || number.length != digits.size())
        return std::nullopt;
    return number.value;
}

} // namespace

InterfaceFile::InterfaceFile(std::string path) : ini_(std::move(path)) {}

std::unique_ptr<InterfaceFile> InterfaceFile::Make(std::string_view name, Status& status)
{
    std::string path = ResolveDataFilePath(name, status);
    return IsError(status) ? nullptr : std::make_unique<InterfaceFile>(std::move(path));
}

std::unique_ptr<InterfaceFile> InterfaceFile::Open(std::string_view name, Status& status)
{
    std::unique_ptr<InterfaceFile> file = Make(name, status);
    if (!file)
        return nullptr;
    file->Load(keysNon9533, status);
    if (file->GetInterfaceTypeEx(status) == kInterfaceTypeEx9533)
        file->Load(keys9533, status);
    return IsError(status) ? nullptr : std::move(file);
}

std::unique_ptr<InterfaceFile> InterfaceFile::Create(std::string_view name, bool withSettings, Status& status,
                                                     bool use9533Table)
{
    std::unique_ptr<InterfaceFile> file = Make(name, status);
    if (!file)
        return nullptr;
    file->SetAsideUnlessItLoads(name, status);
    file->CreateKeys(use9533Table ? keys9533 : keysNon9533, withSettings, status);
    file->SetU32("Type", kFileType, status);
    file->SetU32("Version", use9533Table ? kVersion9533 : kCurrentVersion, status);
    file->SetString("InterfaceName", std::string(name), status);
    file->Save(status);
    return IsError(status) ? nullptr : std::move(file);
}

// A file of that name that does not load would be lost under the defaults, or written through a link.
void InterfaceFile::SetAsideUnlessItLoads(std::string_view name, Status& status) const
{
    const std::string& path = ini_.GetPath();
    if (IsError(status) || !fileExists(path.c_str()))
        return;
    Status probe = 0;
    const bool loads = Open(name, probe) != nullptr;
    if (IsOutOfMemory(probe))
        SetError(status, probe);
    else if (!loads)
        SetAsideRefusedFile(path, status);
}

// Such a file holds settings that someone stored for another camera, or sends this camera's settings to
// another camera file; it may have been typed by hand. A file that names no camera, or no camera file, is
// one that this camera may complete: a unit without a camera stores serial number 0, and a new file holds
// neither until its ports are filled. A file of the flat layout is a legacy board's, whatever it names: its
// values are plain ones that no unit fills, and none of them would outlast a file written in its place.
// It is copied rather than moved, so that where the new file cannot be written, for want of room, it is still
// there to be opened.
bool InterfaceFile::KeepCopyUnlessItNames(std::string_view name, uint32_t serialNumber,
                                          std::optional<PortCameraFile> cameraFile, Status& status)
{
    if (IsError(status))
        return false;
    Status probe = 0;
    const std::unique_ptr<InterfaceFile> file = Open(name, probe);
    const bool isFlat = file && file->GetInterfaceTypeEx(probe) == kInterfaceTypeEx9533;
    const uint32_t named = file ? file->GetSerialNumber(probe) : 0;
    const std::string namedCameraFile =
        file && cameraFile && !isFlat ? file->GetCameraFileName(cameraFile->port, probe) : "";
    const bool isOfAnother = isFlat || (named != 0 && named != serialNumber) ||
                             (!namedCameraFile.empty() && namedCameraFile != cameraFile->name);
    if (IsOutOfMemory(probe))
        SetError(status, probe);
    else if (file && isOfAnother)
        KeepCopyAside(file->ini_.GetPath(), std::nullopt, status);
    return file && isOfAnother && !IsError(status);
}

std::optional<std::string> InterfaceFile::NumberedCameraFile(std::string_view interfaceFile)
{
    const std::optional<uint32_t> number = InterfaceNumber(interfaceFile);
    if (!number)
        return std::nullopt;
    return "kro" + std::to_string(*number) + ".zcd";
}

bool InterfaceFile::NameOwnCameraFile()
{
    const std::optional<std::string> own = NumberedCameraFile(ini_.GetPath());
    if (!own || *own == Globals::DefaultCameraFile)
        return false;
    bool renamed = false;
    for (const auto& [key, binder] : keys_) {
        auto* cameraFile = BinderCast<String>(binder.get());
        if (cameraFile && EqualsIgnoringCase(key->name, "Channel0") &&
            cameraFile->GetValue() == Globals::DefaultCameraFile) {
            cameraFile->SetValue(*own);
            renamed = true;
        }
    }
    return renamed;
}

std::vector<std::string> InterfaceFile::ListNames(Status& status)
{
    const std::string directory = GetInterfaceFileDirectory(status);
    const std::string extension = std::string(".") + Globals::InterfaceFileExt;
    std::vector<std::string> names = directoryList(directory.c_str()).value_or(std::vector<std::string>());
    std::erase_if(names, [&](const std::string& name) {
        return !name.ends_with(extension) || name.find(extension) != name.size() - extension.size();
    });
    return names;
}

void InterfaceFile::ClearKeys()
{
    keys_.clear();
    ini_.Clear();
}

AttributeBinderBase& InterfaceFile::AddKey(const InterfaceFileKey& key)
{
    std::unique_ptr<AttributeBinderBase> binder;
    if (key.type == AttributeType::String)
        binder = std::make_unique<AttributeBinder<String>>(key.attribute);
    else if (key.type == AttributeType::Bool32)
        binder = std::make_unique<AttributeBinder<Bool32>>(key.attribute);
    else
        binder = std::make_unique<AttributeBinder<uint32_t>>(key.attribute);
    binder->SetFromString(key.defaultText);
    keys_.push_back({&key, std::move(binder)});
    return *keys_.back().binder;
}

void InterfaceFile::CreateKeys(KeyTable table, bool withSettings, Status& status)
{
    ClearKeys();
    for (const InterfaceFileKey& key : table) {
        if (IsWanted(key, withSettings))
            ini_.SetFromBinder(key.section, key.name, AddKey(key), status);
    }
}

void InterfaceFile::Load(KeyTable table, Status& status)
{
    const bool isFlat = table.data() == keys9533.data();
    ClearKeys();
    ini_.Read(status);
    if (!isFlat)
        PromoteToLatestVersion(status);
    if (IsError(status))
        return;

    const bool hasSettings = isFlat || ini_.FindValue(AcqUnit0Section, "SlaveAcqMode");
    for (const InterfaceFileKey& key : table) {
        if (!IsWanted(key, hasSettings))
            continue;
        AttributeBinderBase& binder = AddKey(key);
        if (const std::string* text = ini_.FindValue(key.section, key.name))
            binder.SetFromString(text->c_str());
        else
            ini_.SetFromBinder(key.section, key.name, binder, status);
    }
}

void InterfaceFile::PromoteToLatestVersion(Status& status)
{
    const uint32_t version = ini_.GetNumber(HeaderSection, "Version", status);
    if (version > kCurrentVersion)
        SetError(status, KRO_ERR_INTERFACE_FILE_TOO_NEW);
    if (IsError(status))
        return;
    if (version <= kLastVersionWithOldLockModes)
        ConvertLockMode(status);
    if (version < kCurrentVersion)
        MoveKeysToPort0(status);
    ini_.SetNumber(HeaderSection, "Version", kCurrentVersion, status);
}

void InterfaceFile::ConvertLockMode(Status& status)
{
    if (const std::string* text = ini_.FindValue(InterfaceSection, "SlaveAcqMode")) {
        const uint32_t mode = ParseUnsigned(*text).value;
        if (mode >= std::size(newLockModeArray))
            return SetError(status, KRO_ERR_INVALID_FILE);
        ini_.SetNumber(InterfaceSection, "SlaveAcqMode", newLockModeArray[mode], status);
    }
    const std::string* pixelClock = ini_.FindValue(InterfaceSection, "PCLKSelect");
    if (pixelClock && ParseUnsigned(*pixelClock).value == 0)
        ini_.SetNumber(InterfaceSection, "PCLKSelect", kDefaultPixelClock, status);

    if ((ini_.GetNumber(InterfaceSection, "InterfaceTypeEx", status) & kColourBoardBits) != 0) {
        ini_.SetNumber(InterfaceSection, "PCLKSelect", kDefaultPixelClock, status);
        ini_.SetNumber(InterfaceSection, "SlaveAcqMode", LockSelectCode::kStandard, status);
    }
}

void InterfaceFile::MoveKeysToPort0(Status& status)
{
    for (const char* name : keysToDelete)
        ini_.RemoveValue(InterfaceSection, name);
    for (const auto& [from, to] : keysToMove) {
        if (const std::string* found = ini_.FindValue(InterfaceSection, from)) {
            const std::string value = *found;
            ini_.RemoveValue(InterfaceSection, from);
            ini_.SetValue(AcqUnit0Section, to, value, status);
        }
    }
}

void InterfaceFile::Save(Status& status)
{
    for (const auto& [key, binder] : keys_)
        ini_.SetFromBinder(key->section, key->name, *binder, status);
    if (!IsError(status))
        ini_.Write(status);
}

AttributeBinderBase* InterfaceFile::FindKey(std::string_view name, std::optional<int32_t> port,
                                            Status& status) const
{
    if (IsError(status))
        return nullptr;
    for (const auto& [key, binder] : keys_) {
        if (EqualsIgnoringCase(key->name, name) && (!port || key->BelongsTo(*port)))
            return binder.get();
    }
    SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    return nullptr;
}

uint32_t InterfaceFile::GetU32(std::string_view name, Status& status) const
{
    char text[sizeof "4294967295"] = {};
    if (const AttributeBinderBase* binder = FindKey(name, std::nullopt, status))
        binder->GetAsString(text, sizeof text);
    return ParseUnsigned(text).value;
}

void InterfaceFile::SetU32(std::string_view name, uint32_t value, Status& status)
{
    SetString(name, std::to_string(value), status);
}

void InterfaceFile::SetString(std::string_view name, const std::string& text, Status& status)
{
    if (AttributeBinderBase* binder = FindKey(name, std::nullopt, status))
        binder->SetFromString(text.c_str());
}

std::string InterfaceFile::GetCameraFileName(int32_t port, Status& status) const
{
    const auto* binder = BinderCast<String>(FindKey("Channel0", port, status));
    return binder ? binder->GetValue() : std::string();
}

uint32_t InterfaceFile::GetInterfaceTypeEx(Status& status) const
{
    return GetU32("InterfaceTypeEx", status);
}

uint32_t InterfaceFile::GetSerialNumber(Status& status) const
{
    return GetU32("SerialNumber", status);
}

void InterfaceFile::SetSerialNumber(uint32_t serialNumber, Status& status)
{
    SetU32("SerialNumber", serialNumber, status);
}

void InterfaceFile::ReadFromUnit(VORAAcqUnit& unit, Status& status)
{
    Update(unit, AttributeBinderBase::UpdateTarget::Binder, status);
}

void InterfaceFile::ApplyToUnit(VORAAcqUnit& unit, Status& status)
{
    Update(unit, AttributeBinderBase::UpdateTarget::Attribute, status);
}

void InterfaceFile::ReadFromAllPorts(const std::function<BoardRef(uint32_t)>& openUnit, Status& status)
{
    uint32_t numPorts = 1;
    for (uint32_t port = 0; port < numPorts && !IsError(status); ++port) {
        const BoardRef board = openUnit(port);
        if (!board)
            return;
        const ScopeExit close([&] { board->CloseAcqUnit(port, true, status); });
        numPorts = board->GetAttributeValue<uint32_t>(KRO_ATTR_NUM_PORTS, status);
        board.GetAcqUnit().ChangeExecutionState(ExecutionState::Initialized, status);
        ReadFromUnit(board.GetAcqUnit(), status);
    }
}

void InterfaceFile::Update(VORAAcqUnit& unit, AttributeBinderBase::UpdateTarget target, Status& status)
{
    if (IsError(status))
        return;
    for (const auto& [key, binder] : keys_) {
        if (key->BelongsTo(static_cast<int32_t>(unit.GetNumber())))
            binder->Update(unit, target, status);
    }
}

} // namespace zkvora
