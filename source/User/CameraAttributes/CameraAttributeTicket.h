#pragma once

#include <cstdint>

namespace zkvora {

class VORAAcqUnit;

/// The base of everything that a camera file declares: attributes, their values, actions and expression
/// lists. It ties the object to a unit and gives it the identifier by which the configuration interface names
/// it. Both are fixed for the object's life, so no lock is needed.
class CameraAttributeTicket {
public:
    CameraAttributeTicket(const CameraAttributeTicket&) = delete;
    CameraAttributeTicket& operator=(const CameraAttributeTicket&) = delete;
    virtual ~CameraAttributeTicket() = default;

    /// Never 0, which the configuration interface keeps for a unit's default action list.
    uint32_t GetId() const { return id_; }
    /// Null for the objects of a camera-file document.
    VORAAcqUnit* GetUnit() const { return unit_; }

protected:
    explicit CameraAttributeTicket(VORAAcqUnit* unit);

private:
    VORAAcqUnit* const unit_;
    const uint32_t id_;
};

} // namespace zkvora
