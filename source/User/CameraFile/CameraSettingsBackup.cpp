#include "User/CameraFile/CameraSettingsBackup.h"

#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/CameraFile/CameraFileUpgrade.h"
#include "User/CameraFile/CameraFileWriter.h"

namespace zkvora {

namespace {

/// The unit's settings as the text of a camera file, or none.
std::optional<std::string> TakeSettings(VORAAcqUnit& unit, Status& status)
{
    ParseContext taken(status, kCameraFileVersion);
    taken.StoreConfiguration(&unit, status);
    CameraFileWriter out;
    if (!IsError(status))
        taken.Print(out);
    if (IsError(status) || !out.IsReadable())
        return std::nullopt;
    return out.Text();
}

} // namespace

// The settings go through their text, as through a file: a unit's document holds every attribute, also those
// that cannot be read in its present state, while the text holds only what a load may set. Only lack of
// memory is reported: a load must not fail for settings that were never a file's to give back.
CameraSettingsBackup::CameraSettingsBackup(VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return;
    Status taking = 0;
    const std::optional<std::string> text = TakeSettings(unit, taking);
    ParseContext& settings = settings_.emplace(taking, kCameraFileVersion);
    if (!text || IsError(taking) || settings.Parse(*text) != 0) {
        if (IsOutOfMemory(taking) || settings.RanOutOfMemory())
            SetError(status, KRO_ERR_OUT_OF_MEMORY);
        settings_.reset();
    }
    if (IsError(status))
        return;
    boardValues_.emplace(unit.GetBoard().GetAttributeMap(), status);
    unitValues_.emplace(unit.GetAttributeMap(), status);
    if (IsError(status))
        return;

    auto attributes = MakeUnique<CameraAttributeList>(status, &unit, status);
    auto standIn = MakeUnique<CameraActionList>(status, &unit, unit.GetDefaultActions().GetName(), status);
    if (IsError(status))
        return;
    standInId_ = standIn->GetId();
    unit.GetCameraAttributes().SwapAttributes(*attributes);
    attributes_ = std::move(attributes);
    actions_ = unit.ExchangeDefaultActions(std::move(standIn));
}

CameraSettingsBackup::~CameraSettingsBackup() = default;

// A load that succeeds puts in the file's camera attributes and default actions, unless its form has none.
void CameraSettingsBackup::Settle(VORAAcqUnit& unit, bool loaded)
{
    if (!loaded || unit.GetDefaultActions().GetId() == standInId_)
        GiveBack(unit);
}

void CameraSettingsBackup::Restore(VORAAcqUnit& unit, Status& status)
{
    // A long text in the settings can run out of memory half-way; the camera attributes, the default actions
    // and the values go back all the same.
    if (settings_)
        CatchOutOfMemory(status, [&] { settings_->LoadSettings(&unit, status); });
    GiveBack(unit);
    RunRegardless(status, [&](Status& values) {
        if (boardValues_)
            boardValues_->PutBack(unit.GetBoard().GetAttributeMap(), values);
        if (unitValues_)
            unitValues_->PutBack(unit.GetAttributeMap(), values);
    });
}

void CameraSettingsBackup::GiveBack(VORAAcqUnit& unit)
{
    if (!actions_)
        return;
    unit.GetCameraAttributes().SwapAttributes(*attributes_);
    unit.ExchangeDefaultActions(std::move(actions_));
    attributes_.reset();
}

} // namespace zkvora
