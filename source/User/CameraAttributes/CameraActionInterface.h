#pragma once

#include "Shared/Bool32.h"
#include "Shared/Rect.h"
#include "User/CameraAttributes/CameraAction.h"
#include "User/CameraFile/Description/InterfaceInfo.h"

namespace zkvora {

/// Applies attribute settings, taps and triggers to the unit when it initializes on a board of the action's
/// interface type. The type {0, 0} stands for every board. It has no lock of its own.
class CameraActionInterface : public CameraAction {
public:
    explicit CameraActionInterface(VORAAcqUnit* unit);
    CameraActionInterface(VORAAcqUnit* unit, const CameraActionInterface& other);

    CameraActionType GetType() const override { return CameraActionType::Interface; }
    std::unique_ptr<CameraAction> Clone(VORAAcqUnit* unit, Status& status) const override;
    void Print(CameraFileWriter& out) const override;
    void Initialize(Status& status) override;

    InterfaceInfo& GetSettings() { return settings_; }
    const InterfaceInfo& GetSettings() const { return settings_; }
    InterfaceType GetInterfaceType() const;
    void SetInterfaceType(const InterfaceType& type);
    bool IsUntyped() const;

    /// Each sets or appends a setting. A value of another type than the attribute's is refused.
    void AddSetting(uint32_t key, uint32_t value, Status& status);
    void AddSettingBool32(uint32_t key, const Bool32& value, Status& status);
    void AddSettingRect(uint32_t key, const Rect& value, Status& status);
    void AddSettingString(uint32_t key, const std::string& value, Status& status);
    void DeleteSetting(uint32_t key);
    uint32_t GetNumKeys() const;
    uint32_t GetKey(uint32_t index, Status& status) const;
    /// Copies the value in the setting's own representation: `storage` is a `std::string` for a text.
    void GetSetting(uint32_t index, void* storage, Status& status) const;

    void AddOldStyleTapPosition(uint32_t index, uint32_t position, Status& status);
    void AddOldStyleTapIsStacked(bool stacked);

private:
    template <typename T>
    void AddTypedSetting(uint32_t key, const T& value, Status& status);

    InterfaceInfo settings_;
};

} // namespace zkvora
