/*
 * Keeps holds balanced: constructing or copying a reference acquires the board, Adopt only waits
 * for the access because the use is already counted, and Reset gives the hold back.
 */
#include "User/Board/BoardRef.h"

#include "User/Board/VORABoard.h"

namespace zkvora {

BoardRef::BoardRef(VORABoard& board, uint32_t unitNumber) : board_(&board), unitNumber_(unitNumber)
{
    board_->AcquireBoard();
}

BoardRef::BoardRef(const BoardRef& other) : board_(other.board_), unitNumber_(other.unitNumber_)
{
    if (board_)
        board_->AcquireBoard();
}

BoardRef BoardRef::Adopt(VORABoard& board, uint32_t unitNumber)
{
    board.GetAccessManager().Acquire();
    BoardRef ref;
    ref.board_ = &board;
    ref.unitNumber_ = unitNumber;
    return ref;
}

void BoardRef::Reset()
{
    unitNumber_ = 0;
    // The pointer is emptied first, so a second Reset releases nothing.
    if (VORABoard* board = std::exchange(board_, nullptr))
        board->ReleaseBoard();
}

VORAAcqUnit& BoardRef::GetAcqUnit() const
{
    return board_->GetAcqUnit(unitNumber_);
}

} // namespace zkvora
