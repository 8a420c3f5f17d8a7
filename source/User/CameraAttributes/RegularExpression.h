#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zkvora {

/// One compiled PCRE pattern together with the groups of its last match. It is the only door to that library.
/// An object is used by one thread at a time.
class RegularExpression {
public:
    /// Option letters: i (ignore case), m (multi-line), s (dot matches a line feed), x (extended), U
    /// (ungreedy) and g (a match on the same subject object goes on where the last one ended).
    RegularExpression(const char* pattern, std::string_view options);

    bool IsCompiled() const { return code_ != nullptr; }
    /// The number of groups matched, the whole match included; 0 when nothing matched.
    int32_t Match(const std::string& subject, int32_t startOffset = 0);
    /// Empty for a group that took no part in the last match.
    std::string GetSubMatch(uint32_t group) const;
    /// What follows the last match in its subject.
    std::string GetSuffix() const;

private:
    struct Release {
        void operator()(void* code) const;
    };

    static int ParseOptions(std::string_view options);
    void Compile(const char* pattern, int options);

    std::unique_ptr<void, Release> code_;
    bool global_;
    /// A start and an end offset for each group of the last match.
    std::vector<int> offsets_;
    std::string subject_;
    const std::string* lastSubject_ = nullptr;
    int resumeOffset_ = 0;
};

} // namespace zkvora
