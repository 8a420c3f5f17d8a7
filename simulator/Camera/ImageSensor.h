#pragma once

#include "Camera/BoardMemory.h"
#include "Camera/Clocks.h"
#include "Camera/Frame.h"
#include "Camera/RegisterFile.h"

namespace zkvora::sim {

/// The sensor with its analog front end, looking at a scene.
class ImageSensor {
public:
    ImageSensor(const RegisterFile& registers, const BoardMemory& board, const Options& options)
        : registers_(registers), board_(board), type_(options.sensor), scene_(options.scene)
    {}

    Ticks ExposureStep() const;

    uint32_t ReadConfig() const;
    uint32_t ReadFrontEnd() const;
    void WriteFrontEnd(uint32_t word);

    /// Latches everything that shapes the frame, so that it can be written without the bus lock.
    Frame Capture(uint64_t number, Ticks exposure, const LightingState& lighting) const;

private:
    SensorArea Area() const;
    Window WindowOn(const SensorArea& area) const;
    ToneCurve Tone(Ticks exposure, const LightingState& lighting) const;

    static constexpr uint32_t kUnityGain = 512;

    const RegisterFile& registers_;
    const BoardMemory& board_;
    const Sensor type_;
    const Scene scene_;
    uint32_t gain_ = kUnityGain;
    uint32_t blackLevel_ = 0;
};

} // namespace zkvora::sim
