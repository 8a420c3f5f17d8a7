#pragma once

#include "Shared/BufferNumber.h"
#include "Shared/Records/OverwriteMode.h"
#include "Shared/Rect.h"
#include "User/Buffer/BufferManager.h"
#include "User/ThreadPool/OccurrenceHost.h"
#include "User/ThreadPool/ThreadPoolRequest.h"

#include <zkvora/signals.h>

namespace zkvora {

/// Work for the graphical environment that ends by setting one of its occurrences, whether it succeeded or
/// not. Once submitted it owns itself; one that keeps its results passes to the host when it completes.
/// Only its worker touches the results until then. It belongs to the open that its id named when it was made,
/// and its work fails once that has closed, whoever has the id by then; work that succeeded just before the
/// close is told of the close as well, and the close waits for an occurrence being set (CallsInFlight).
class OccurrenceRequest : public ThreadPoolRequest {
public:
    /// Whose request it is, and whom it tells.
    struct Target {
        OccurrenceHost& host;
        uint32_t id; ///< of an interface or a session
        uint32_t occurrence;
        uint64_t open; ///< of the id's unit, which alone the request's work reaches (BoundOpen)
    };

    struct Results {
        Status status = 0;
        BufferNumber number;
        uint32_t index = 0xFFFFFFFF;
        HostImageRef image;
    };

    /// Enters the request with its host and queues it. On an error it is gone, and so is its entry.
    static void Submit(std::unique_ptr<OccurrenceRequest> request, Status& status);

    uint32_t GetId() const { return id_; }
    uint32_t GetOccurrence() const { return occurrence_; }
    uint64_t GetOpen() const { return open_; }
    bool KeepsResults() const { return keepResults_; }
    bool Repeats() const { return repeats_; }
    const Results& GetResults() const { return results_; }

    void Perform() final;

protected:
    OccurrenceRequest(const Target& target, bool keepResults, bool singleShot);

    /// One round of the work.
    virtual void Work(Status& status) = 0;

    /// Whether the work would be over at once if it were repeated at once.
    virtual bool StaysSatisfied() const { return false; }

    OccurrenceHost& host_;
    const uint32_t id_;
    Results results_;

private:
    bool Conclude();
    bool Complete();
    /// Ends the request without setting its occurrence.
    void Withdraw();

    const uint32_t occurrence_;
    const uint64_t open_;
    const bool keepResults_;
    const bool repeats_;
};

/// Waits for a signal: once, or again and again until its entry is removed or a wait fails.
class WaitSignalRequest final : public OccurrenceRequest {
public:
    struct Signal {
        KRO_SIGNAL_TYPE type;
        uint32_t identifier;
        KRO_SIGNAL_STATE state;
    };

    /// The time-out counts only when the results are kept, which also makes the request a single shot.
    WaitSignalRequest(const Target& target, const Signal& signal, uint32_t timeout, bool keepResults,
                      bool singleShot);

private:
    void Work(Status& status) override;
    bool StaysSatisfied() const override;

    const Signal signal_;
    const uint32_t timeout_;
};

class WaitBufferRequest final : public OccurrenceRequest {
public:
    WaitBufferRequest(const Target& target, uint32_t bufferNumber, uint32_t timeout)
        : OccurrenceRequest(target, true, true), bufferNumber_(bufferNumber), timeout_(timeout)
    {}

private:
    void Work(Status& status) override;

    const uint32_t bufferNumber_;
    const uint32_t timeout_;
};

/// Waits for a buffer and copies an area of it. Its results are the number and index of the buffer copied. A
/// destination of the driver's is held from the request to the end of its work, so that a free or a close
/// while the request waits in the queue or for the board leaves it where the copy checks it; one that stood
/// for null at the request is refused, as a copy that waits refuses it.
class CopyBufferRequest final : public OccurrenceRequest {
public:
    struct Destination {
        void* hostImage; ///< null when the pixels belong to no image of the environment
        void* pixels;
        uint32_t rowPixels;
    };

    CopyBufferRequest(const Target& target, BufferNumber number, const Rect& area,
                      const Destination& destination, OverwriteMode mode)
        : OccurrenceRequest(target, true, true), number_(number), area_(area), destination_(destination),
          mode_(mode), held_(HoldHandedOver(destination.pixels, standsForNull_))
    {}

private:
    void Work(Status& status) override;
    void Copy(uint32_t interfaceId, Status& status);
    Status ExplainMissingBoard(uint32_t interfaceId) const;

    const BufferNumber number_;
    const Rect area_;
    const Destination destination_;
    const OverwriteMode mode_;
    bool standsForNull_ = false;
    BufferManager::Hold held_;
};

/// Waits for a buffer and takes it out of the ring. Its results are the buffer's number, index and image.
class ExamineBufferRequest final : public OccurrenceRequest {
public:
    ExamineBufferRequest(const Target& target, BufferNumber number, OverwriteMode mode)
        : OccurrenceRequest(target, true, true), number_(number), mode_(mode)
    {}

private:
    void Work(Status& status) override;

    BufferNumber number_;
    const OverwriteMode mode_;
};

} // namespace zkvora
