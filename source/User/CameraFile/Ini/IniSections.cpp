#include "User/CameraFile/Ini/IniSections.h"

#include "Shared/Text.h"

#include <algorithm>

namespace zkvora {
namespace {

constexpr std::string_view kSeparators = "=\r\n";
constexpr std::string_view kTabooChars = " \"\n\r";
constexpr std::string_view kEmptyQuotes = "\"\"";

/// Returns what stands before the first of the characters, and moves the text past that character.
std::string_view TakeUntil(std::string_view& text, std::string_view characters)
{
    const std::string_view head = text.substr(0, text.find_first_of(characters));
    text.remove_prefix(std::min(head.size() + 1, text.size()));
    return head;
}

} // namespace

const IniSections::Pair* IniSections::Section::Find(std::string_view key) const
{
    const auto found =
        std::ranges::find_if(pairs, [key](const Pair& p) { return EqualsIgnoringCase(p.key, key); });
    return found == pairs.end() ? nullptr : &*found;
}

std::string_view IniSections::Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kTabooChars);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kTabooChars) - first + 1);
}

bool IniSections::Parse(std::string_view text, EmptyQuotes emptyQuotes)
{
    const size_t heldBefore = sections_.size();
    while (!text.empty()) {
        std::string_view line = TakeUntil(text, "\n");
        const std::string key(Trim(TakeUntil(line, kSeparators)));
        const std::string_view rawValue = TakeUntil(line, kSeparators);
        const std::string_view value = Trim(rawValue);
        const bool isQuotedEmpty =
            emptyQuotes == EmptyQuotes::AreAValue && rawValue.find(kEmptyQuotes) != std::string_view::npos;
        if (key.empty())
            continue;
        if (value.empty() && !isQuotedEmpty)
            sections_.push_back({key, {}});
        else if (sections_.size() > heldBefore)
            sections_.back().pairs.push_back({key, std::string(value)});
        else
            return false;
    }
    return true;
}

std::string IniSections::Print() const
{
    std::string text;
    for (const Section& section : sections_) {
        text.append(section.name) += '\n';
        // Without the quotes, an empty value would come back as the header of a section.
        for (const auto& [key, value] : section.pairs)
            text.append(key).append(" = ").append(value.empty() ? kEmptyQuotes : value) += '\n';
        text += '\n';
    }
    return text;
}

std::optional<IniSections::Position> IniSections::Locate(std::string_view section, std::string_view key) const
{
    for (size_t index = 0; index < sections_.size(); ++index) {
        if (!EqualsIgnoringCase(sections_[index].name, section))
            continue;
        if (const Pair* pair = sections_[index].Find(key))
            return Position{index, static_cast<size_t>(pair - sections_[index].pairs.data())};
    }
    return std::nullopt;
}

const std::string* IniSections::Find(std::string_view section, std::string_view key) const
{
    const auto position = Locate(section, key);
    return position ? &sections_[position->section].pairs[position->pair].value : nullptr;
}

void IniSections::Set(std::string_view section, std::string_view key, std::string_view value)
{
    if (const auto position = Locate(section, key))
        sections_[position->section].pairs[position->pair].value = value;
    else
        Add(section, key, value);
}

void IniSections::Add(std::string_view section, std::string_view key, std::string_view value)
{
    Pair pair{std::string(key), std::string(value)};
    const auto found = std::ranges::find_if(
        sections_, [section](const Section& s) { return EqualsIgnoringCase(s.name, section); });
    if (found != sections_.end())
        found->pairs.push_back(std::move(pair));
    else
        sections_.push_back({std::string(section), {std::move(pair)}});
}

void IniSections::Remove(std::string_view section, std::string_view key)
{
    const auto position = Locate(section, key);
    if (!position)
        return;
    std::vector<Pair>& pairs = sections_[position->section].pairs;
    pairs.erase(pairs.begin() + static_cast<ptrdiff_t>(position->pair));
    if (pairs.empty())
        sections_.erase(sections_.begin() + static_cast<ptrdiff_t>(position->section));
}

} // namespace zkvora
