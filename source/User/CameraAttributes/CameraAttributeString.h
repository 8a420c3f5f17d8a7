#pragma once

#include "User/CameraAttributes/CameraActionList.h"

namespace zkvora {

/// A camera setting that takes one of several named values, each a list of the actions for that value. Its
/// own actions apply whatever the value. A `CameraAttributeList` owns it; a lock of its own guards the
/// values.
class CameraAttributeString : public CameraActionList {
public:
    CameraAttributeString(VORAAcqUnit* unit, std::string_view name, Status& status);
    CameraAttributeString(VORAAcqUnit* unit, const CameraAttributeString& other, Status& status);
    std::unique_ptr<CameraActionList> Clone(VORAAcqUnit* unit, Status& status) const override;

    uint32_t GetNumValues() const;
    /// Null for an index past the end.
    CameraActionList* GetValue(uint32_t index) const;
    /// `ids` has room for `GetNumValues()` entries.
    void GetValueIds(uint32_t* ids) const;
    CameraActionList* FindActionListFromId(uint32_t id) const override;

    /// Appends a value without actions and returns its identifier, or 0.
    uint32_t CreateValue(std::string_view name, Status& status);
    /// Takes the list as the last value. On failure it stays with the caller.
    void AddValue(std::unique_ptr<CameraActionList>&& value, Status& status);
    void DeleteValue(uint32_t id);

    /// The two names are plain text: one that matches no value makes no value active.
    const std::string& GetCurrent() const { return current_; }
    const std::string& GetDefault() const { return default_; }
    void SetCurrent(std::string_view name, Status& status);
    void SetDefault(std::string_view name, Status& status);
    /// Zeroes the buffer and copies at most `size` - 1 characters of the current name.
    void GetCurrentString(char* buffer, uint32_t size) const;

    void PrintHeader(CameraFileWriter& out) const override;
    void PrintFooter(CameraFileWriter& out) const override;

    bool CanInterfaceSupportBeBuilt(const InterfaceType& from, const InterfaceType& to,
                                    const std::vector<AttributeKey>& keys) override;
    void BuildInterface(const InterfaceType& from, const InterfaceType& to,
                        const std::vector<AttributeKey>& keys, Status& status) override;
    void CleanupInterfaceActions(Sections sections, Status& status) override;

    /// The attribute's own actions, then those of every value that bears the current name.
    void Initialize(Status& status) override;
    void ConfigureBoard(Status& status) override;

private:
    void StepCurrentValues(Step step, Status& status);

    ReentrantMutex valuesLock_;
    std::string current_;
    std::string default_;
    std::vector<std::unique_ptr<CameraActionList>> values_;
};

} // namespace zkvora
