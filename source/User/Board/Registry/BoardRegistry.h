#pragma once

#include "User/Board/VORABoard.h"

namespace zkvora {

/// Owns every board. Live boards can be looked up; a board whose last unit was closed is dead and stays only
/// until its last holder lets go or an open revives it. One re-entrant lock guards both lists. It may be
/// taken while a board is held and is never held while waiting for one, so a board that is handed out has its
/// use counted first and the caller then waits for the access. Finding a live board takes only one of the
/// small locks of a LookupGate, chosen by the thread, and ending a use that is not the last takes none, so
/// the calls of different boards wait for each other at most for a lookup, and not for an open that builds a
/// board under the lock.
class BoardRegistry {
public:
    /// The live board of an interface or session id, with one more use; null when there is none.
    static VORABoard* Use(uint32_t id);
    static VORABoard* UseFirst();

    /// Ends one use and, when that was a dead board's last, deletes the board. Returns false, with the use
    /// still counted, when it is the last one and closed units must be deleted first.
    static bool EndUse(VORABoard& board);

    /// The first matching board, live or dead, or else a new one; with one more use, and safe from being
    /// retired until EndOpen.
    static VORABoard* BeginOpen(const VORABoard::Match& match, const VORABoard::Creator& creator,
                                bool& created, Status& status);
    static void EndOpen(VORABoard& board);

    /// An open compares the names of boards that it does not hold.
    static void Rename(VORABoard& board, std::string interfaceFile);

    static void Retire(VORABoard& board);
    static void RetireUnlessOpening(VORABoard& board);

    static uint32_t GetNumLiveBoards();

private:
    static VORABoard* Create(const VORABoard::Creator& creator, Status& status);
    static void SetDead(VORABoard& board, bool dead);
};

} // namespace zkvora
