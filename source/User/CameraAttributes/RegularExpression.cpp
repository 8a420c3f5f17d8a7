/*
 * Wraps PCRE compilation and matching. Match stores its own copy of the subject and the group
 * offsets, from which GetSubMatch and GetSuffix later cut their text, so these two describe the
 * latest search. With the g option, repeated calls on one string object walk through its matches.
 */
#include "User/CameraAttributes/RegularExpression.h"

#include <pcre.h>

namespace zkvora {
namespace {

struct OptionLetter {
    char letter;
    int option;
};

constexpr OptionLetter kOptionLetters[] = {
    {'i', PCRE_CASELESS}, {'m', PCRE_MULTILINE}, {'s', PCRE_DOTALL},
    {'x', PCRE_EXTENDED}, {'U', PCRE_UNGREEDY},
};

// The library wants a third entry per group as working space.
constexpr size_t kEntriesPerGroup = 3;

} // namespace

void RegularExpression::Release::operator()(void* code) const
{
    pcre_free(code);
}

RegularExpression::RegularExpression(const char* pattern, std::string_view options)
    : global_(options.find('g') != std::string_view::npos)
{
    Compile(pattern, ParseOptions(options));
}

int RegularExpression::ParseOptions(std::string_view options)
{
    int bits = 0;
    for (const auto& [letter, option] : kOptionLetters) {
        if (options.find(letter) != std::string_view::npos)
            bits |= option;
    }
    return bits;
}

void RegularExpression::Compile(const char* pattern, int options)
{
    const char* errorText = nullptr;
    int errorOffset = 0;
    // A pattern that fails to compile leaves null here, which IsCompiled reports and Match answers
    // with 0.
    code_.reset(pcre_compile(pattern, options, &errorText, &errorOffset, nullptr));
}

int32_t RegularExpression::Match(const std::string& subject, int32_t startOffset)
{
    if (!code_)
        return 0;
    if (global_ && &subject == lastSubject_)
        startOffset += resumeOffset_;

    const auto* code = static_cast<const pcre*>(code_.get());
    int captures = 0;
    pcre_fullinfo(code, nullptr, PCRE_INFO_CAPTURECOUNT, &captures);
    // Two capture groups need (2 + 1) * 3 = 9 entries, of which the first 6 receive the offset
    // pairs.
    std::vector<int> offsets(static_cast<size_t>(captures + 1) * kEntriesPerGroup);
    const int result = pcre_exec(code, nullptr, subject.data(), static_cast<int>(subject.size()), startOffset,
                                 0, offsets.data(), static_cast<int>(offsets.size()));
    const int groups = result > 0 ? result : 0;
    offsets.resize(2 * static_cast<size_t>(groups));

    subject_ = subject;
    lastSubject_ = &subject;
    offsets_ = std::move(offsets);
    // After a failed match this is 0, so the next call searches from its own start offset again.
    resumeOffset_ = groups > 0 ? offsets_[1] : 0;
    return groups;
}

std::string RegularExpression::GetSubMatch(uint32_t group) const
{
    // PCRE gives offsets of -1 to a group that was skipped before a matched one, as group 1 of
    // (a)|(b) on "b".
    if (group >= offsets_.size() / 2 || offsets_[2 * group] < 0)
        return {};
    return {subject_.begin() + offsets_[2 * group], subject_.begin() + offsets_[2 * group + 1]};
}

std::string RegularExpression::GetSuffix() const
{
    return offsets_.empty() ? std::string() : subject_.substr(static_cast<size_t>(offsets_[1]));
}

} // namespace zkvora
