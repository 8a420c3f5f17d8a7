#pragma once

#include <cstdint>
#include <utility>

namespace zkvora {

class VORAAcqUnit;
class VORABoard;

/// One hold on a board, with the number of the acquisition unit it was asked for: the result of a lookup or
/// an open. While it is not empty the board stays in memory and the calling thread has the board's access, so
/// a reference must end on the thread that made it.
class BoardRef {
public:
    BoardRef() = default;

    /// Takes one more hold on a board that is known to be alive; blocks until its access is granted.
    BoardRef(VORABoard& board, uint32_t unitNumber);

    BoardRef(const BoardRef& other);
    BoardRef(BoardRef&& other) noexcept
        : board_(std::exchange(other.board_, nullptr)), unitNumber_(std::exchange(other.unitNumber_, 0))
    {}

    BoardRef& operator=(BoardRef other) noexcept
    {
        std::swap(board_, other.board_);
        std::swap(unitNumber_, other.unitNumber_);
        return *this;
    }

    ~BoardRef() { Reset(); }

    /// Gives the hold back. The last hold of a closed board deletes it.
    void Reset();

    explicit operator bool() const { return board_ != nullptr; }
    VORABoard* operator->() const { return board_; }
    VORABoard& GetBoard() const { return *board_; }
    uint32_t GetUnitNumber() const { return unitNumber_; }

    /// The unit that was asked for. It must not have been closed since.
    VORAAcqUnit& GetAcqUnit() const;

private:
    friend class VORABoard;

    /// Takes over a use that the registry counted for the caller, and waits for the access.
    static BoardRef Adopt(VORABoard& board, uint32_t unitNumber);

    VORABoard* board_ = nullptr;
    uint32_t unitNumber_ = 0;
};

} // namespace zkvora
