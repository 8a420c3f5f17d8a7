#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkvora {

/// The content of an ini-form file, and the line syntax that interface, old-style camera and light files
/// share. Names and keys compare without regard to case, and a section's name includes its brackets. It has
/// no lock.
class IniSections {
public:
    struct Pair {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Pair> pairs;

        /// The first pair of that key, or null.
        const Pair* Find(std::string_view key) const;
    };
    /// What a line whose value is two double quotes means.
    enum class EmptyQuotes { AreAValue, AreNoValue };

    /// Appends the sections of the text. False at a pair before its first section; what came before stays.
    bool Parse(std::string_view text, EmptyQuotes emptyQuotes);
    std::string Print() const;

    /// The first value of that key in the sections of that name, or null.
    const std::string* Find(std::string_view section, std::string_view key) const;
    /// Replaces the value that `Find` gives, or adds the pair.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    /// Appends the pair to the first section of that name, which is created when there is none.
    void Add(std::string_view section, std::string_view key, std::string_view value);
    /// Removes the pair that `Find` gives, and its section when that leaves it empty.
    void Remove(std::string_view section, std::string_view key);
    void Clear() { sections_.clear(); }
    const std::vector<Section>& GetAll() const { return sections_; }

    /// Drops blanks, double quotes and line ends, but not tabs, from both ends.
    static std::string_view Trim(std::string_view text);

private:
    struct Position {
        size_t section;
        size_t pair;
    };

    std::optional<Position> Locate(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
};

} // namespace zkvora
