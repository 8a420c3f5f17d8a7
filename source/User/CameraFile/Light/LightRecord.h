#pragma once

#include "Shared/Status.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zkvora {

/// The status of a blob or a curve that fails its check value or its syntax.
inline constexpr Status kLightRecordMalformed = -1;

struct LightCurvePoint {
    double x; ///< Strobe duration in milliseconds.
    double y; ///< The current allowed for it.
};

/// The limits within which one lighting head may be driven, as a light-configuration file gives them. It is a
/// plain record that is copied by value, also to and from callers; `LightRecord{}` is a cleared one.
struct LightRecord {
    static constexpr uint32_t kMaxCurvePoints = 32;

    double version;
    char identity1[64];
    char identity2[64];
    char identity3[32];
    char identity4[32];
    // The signatures and their keys are kept with the record and are not verified.
    char signerName[64];
    char signerPublicKey[1024];
    char masterSignerName[64];
    char keyStoreSignature[1024];
    char digitalSigner[64];
    char digitalSignature[1024];
    char binaryBlob[2048];
    uint32_t algorithm;
    double maximumCurrentContinuous;
    double maximumDutyCycleStrobed; ///< In percent.
    LightCurvePoint curvePoints[kMaxCurvePoints];
    uint32_t curvePointCount;

    void Clear();
    /// Whether every text is terminated and the points fit. A record from a caller must pass this first.
    bool IsWellFormed() const;

    /// The four identity fields joined with "::"; empty when one of them is.
    std::string GetIdentity() const;
    /// The identity, followed by "::" and the digital signer when there is one.
    std::string GetSignedIdentity() const;

    bool HasBinaryBlob() const { return binaryBlob[0] != '\0'; }
    /// With a blob, whether its check value holds; without one, whether the plain values are usable.
    bool IsBlobCrcValid(Status& status) const;
};

/// Whether both records have the same identity fields and digital signer, ignoring case.
bool CompareLightRecords(const LightRecord& a, const LightRecord& b);

/// Decodes the record's blob, if it has one, into its plain values and empties the blob.
void ParseLightingCurvePoints(LightRecord& record, Status& status);

/// Replaces the record's points by the "(x,y)" pairs of the text, in their order. A malformed list, an empty
/// one and one that is too long leave no points and give false.
bool ParseCurvePoints(std::string_view text, LightRecord& record);

} // namespace zkvora
