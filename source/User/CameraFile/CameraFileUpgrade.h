#pragma once

#include "Shared/Status.h"

namespace zkvora {

class ParseContext;

/// The current version of the text form.
inline constexpr double kCameraFileVersion = 6.64;

/// Brings a fully parsed document of an older version up to the current one, step by step. After an error the
/// document is fit only to be discarded.
void PromoteToLatestVersion(ParseContext& document, Status& status);

/// Whether a document that has not been upgraded yet is so old that its acquisition window may not fit a
/// unit.
bool NeedsWindowRefit(const ParseContext& document);

} // namespace zkvora
