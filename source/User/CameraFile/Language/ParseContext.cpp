/*
 * Runs one parse of a camera file's text and prints the document back as text. Parse connects a
 * lexer, an error reporter and the builders to the generated parser for one call, turns whatever
 * they throw into a return code with an error text, and then lets the camera actions see the
 * sections. Print goes the other way, from the header through the sections and default actions to
 * the camera attributes.
 */
#include "User/CameraFile/Language/ParseContext.h"

#include "Parser.gen.h"
#include "Shared/Allocation.h"
#include "Shared/ScopeExit.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/CameraFile/CameraFileWriter.h"
#include "User/CameraFile/Language/DocumentBuilder.h"
#include "User/CameraFile/Language/Lexer.h"
#include "User/CameraFile/Language/ParseErrors.h"
#include "User/CameraFile/Language/ParserMemory.h"

#include <cstdarg>
#include <cstdio>

namespace zkvora {

namespace {

constexpr int kVersionDecimals = 2;

// The reader refuses a section without a statement, so such a one gets a statement that sets nothing.
void PrintSection(CameraFileWriter& out, const InterfaceInfo& section)
{
    // A trial print into a scratch writer shows whether the section yields any statement before
    // its block is opened in the real output.
    CameraFileWriter statements;
    section.Print(statements, false);
    if (!statements.Text().empty())
        return section.Print(out, true);
    out.Open("InterfaceInfo (" + FormatInterfaceType(section.interfaceType) + ")");
    out.Statement("QuadratureEncoder", "0");
    out.Close();
}

void PrintActionBlock(CameraFileWriter& out, const char* keyword,
                      std::span<const CameraAction* const> actions)
{
    if (actions.empty())
        return;
    out.Open(keyword);
    for (const CameraAction* action : actions)
        action->Print(out);
    out.Close();
}

} // namespace

ParseContext::ParseContext(Status& status, double version) : version_(version)
{
    CatchOutOfMemory(status, [&] {
        defaultActions_ = std::make_unique<CameraActionList>(nullptr, "DefaultAction", status);
        cameraAttributes_ = std::make_unique<CameraAttributeList>(nullptr, status);
    });
    // One list may exist although the other failed, so both are dropped together.
    if (IsError(status)) {
        defaultActions_.reset();
        cameraAttributes_.reset();
    }
}

// Defined here because the unique_ptr members need the complete list types, which the header only
// declares.
ParseContext::~ParseContext() = default;

int32_t ParseContext::Parse(std::string_view text)
{
    errorText_.front() = '\0';
    ranOutOfMemory_ = false;
    const int32_t result = RunParser(text);
    // Runs after a failed parse too, on the sections read until then. A header-only parse has no
    // actions to clean up.
    const Status cleanup = headerOnly_ ? 0 : CleanupInterfaceActions();
    if (IsOutOfMemory(cleanup))
        NoteLackOfMemory();
    // The parse failure wins: -1 stays -1 whatever the cleanup says, and a cleanup error is
    // returned only when the parse gave 0.
    return result == 0 && IsError(cleanup) ? cleanup : result;
}

int32_t ParseContext::RunParser(std::string_view text)
{
    try {
        ParserMemory memory;
        Lexer lexer(text, memory);
        lexer_ = &lexer;
        // Declared after the lexer, so it runs first on every way out. The handlers below
        // therefore find no lexer, and their messages carry no line number.
        const ScopeExit forgetLexer([this] { lexer_ = nullptr; });

        ParseErrors errors(*this, lexer);
        ArgumentReader arguments(lexer, errors);
        DocumentBuilder builder(*this, errors);
        SectionStatements section(builder, errors);

        // Every other failure throws.
        if (yyparse(lexer, *this, builder, section, arguments, errors, memory) != 0)
            errors.Fail("Too many statements in one block, or blocks nested too deeply");
        return 0;
    } catch (const ParseErrors::Reported&) {
    } catch (const std::bad_alloc&) {
        NoteLackOfMemory();
        SetError("Out of memory");
    } catch (const std::exception& failure) {
        SetError("%s", failure.what());
    } catch (...) {
        SetError("Internal error");
    }
    return kParseFailed;
}

Status ParseContext::CleanupInterfaceActions()
{
    Status status = 0;
    CatchOutOfMemory(status, [&] {
        // Pointers into sections_ are good here because nothing adds or removes a section during
        // the two calls.
        std::vector<const InterfaceInfo*> sections;
        sections.reserve(sections_.size());
        for (const InterfaceInfo& section : sections_)
            sections.push_back(&section);
        defaultActions_->CleanupInterfaceActions(sections, status);
        cameraAttributes_->CleanupInterfaceActions(sections, status);
    });
    return status;
}

void ParseContext::SetError(const char* format, ...)
{
    char* const text = errorText_.data();
    const int prefix =
        lexer_ ? std::snprintf(text, errorText_.size(), "line %u: ", lexer_->GetLineNumber()) : 0;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text + prefix, errorText_.size() - static_cast<size_t>(prefix), format, arguments);
    va_end(arguments);
}

bool ParseContext::SetHeaderText(std::string& field, std::string_view text)
{
    Status status = 0;
    // A failed assignment leaves the field as it was.
    if (CatchOutOfMemory(status, [&] { field = text; }))
        return true;
    NoteLackOfMemory();
    SetError("Out of memory.");
    return false;
}

void ParseContext::GetManufacturer(std::string& text, Status& status) const
{
    CatchOutOfMemory(status, [&] { text = manufacturer_; });
}

void ParseContext::GetModel(std::string& text, Status& status) const
{
    CatchOutOfMemory(status, [&] { text = model_; });
}

void ParseContext::Print(CameraFileWriter& out) const
{
    out.Open("CameraFile (" + CameraFileWriter::FormatFinite(version_, kVersionDecimals) + ")");
    if (analog_.has_value())
        out.Statement("Type", *analog_ ? "Analog" : "Digital");
    out.TextStatement("Manufacturer", manufacturer_);
    out.TextStatement("Model", model_);
    out.TextStatement("CreationDate", creationDate_);
    for (const InterfaceInfo& section : sections_)
        PrintSection(out, section);
    PrintDefaultActions(out);
    cameraAttributes_->Print(out);
    out.Close();
}

// A "Pattern" block holds exactly one pattern-generation action.
void ParseContext::PrintDefaultActions(CameraFileWriter& out) const
{
    // Patterns are printed as they are met and the rest is collected, so a list of PG, A, PG, B
    // gives two "Pattern" blocks and then one "CameraReset" block with A and B.
    std::vector<const CameraAction*> others;
    for (uint32_t index = 0; index < defaultActions_->GetNumActions(); ++index) {
        const CameraAction* action = defaultActions_->GetAction(index);
        if (action->GetType() == CameraActionType::PG)
            PrintActionBlock(out, "Pattern", {&action, 1});
        else
            others.push_back(action);
    }
    PrintActionBlock(out, "CameraReset", others);
}

} // namespace zkvora
