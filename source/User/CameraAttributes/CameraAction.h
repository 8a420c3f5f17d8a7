#pragma once

#include "Shared/Status.h"
#include "User/CameraAttributes/CameraAttributeTicket.h"

#include <zkvora/private.h>

#include <memory>

namespace zkvora {

class CameraActionList;
class CameraAttributeNumeric;
class CameraFileWriter;

enum class CameraActionType : uint32_t {
    Clock = KRO_ACTION_CLOCK,
    Interface = KRO_ACTION_INTERFACE,
    PG = KRO_ACTION_PG,
    Serial = KRO_ACTION_SERIAL,
};

/// A setting of an action that is applied and written only once it has been given.
template <typename T>
struct ActionOption {
    T value{};
    bool isSet = false;

    void Set(T newValue)
    {
        value = newValue;
        isSet = true;
    }
};

/// Something that is done to the camera or the board in one step of an acquisition unit's life. A
/// `CameraActionList` owns it; the board's access lock and that list's lock guard it.
class CameraAction : public CameraAttributeTicket {
public:
    virtual CameraActionType GetType() const = 0;
    /// A copy for `unit` with a new identifier and no owner; null when the status is or becomes an error.
    virtual std::unique_ptr<CameraAction> Clone(VORAAcqUnit* unit, Status& status) const = 0;

    virtual void Print(CameraFileWriter& out) const = 0;

    virtual void Preinitialize(Status&) {}
    virtual void Initialize(Status&) {}
    virtual void Uninitialize(Status&) {}
    virtual void ConfigureBoard(Status&) {}
    virtual void UnconfigureBoard(Status&) {}

    CameraActionList* GetOwner() const { return owner_; }

protected:
    using CameraAttributeTicket::CameraAttributeTicket;

    /// The owner when it is a numeric camera attribute, else null.
    const CameraAttributeNumeric* GetNumericOwner() const;

private:
    friend class CameraActionList;

    CameraActionList* owner_ = nullptr;
};

} // namespace zkvora
