/*
 * Feeds camera file text to the parser and checks what comes out: the text printed back, the
 * values stored, or the error message with its line number. Small builders wrap the statements
 * under test in the header and braces that a whole file needs, so that a table row shows little
 * more than the statement itself. Printing back goes through Document(text).Text(), which parses
 * and then writes, so those tests cover the writer as well. The last tests put the parser under
 * strain with long input, cut input, failing allocations and two threads.
 */
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraActionPG.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "support/Allocations.h"
#include "support/CameraText.h"
#include "support/Paths.h"

#include <gmock/gmock.h>

#include <cstring>
#include <thread>

namespace zkvora::test {
namespace {

using testing::HasSubstr;

/// Written as the writer writes, with every statement that it knows.
std::string EveryStatement()
{
    return ReadTextFile(SourcePath("tests/User/CameraFile/Language/EveryStatement.zcd"));
}

// A count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

// The braces around the statements belong to one PG action, so a test can rely on finding it as
// action 0.
std::string PatternText(const std::string& statements)
{
    return CameraText("Pattern { Action (PG) { " + statements + " } }");
}

// The value type is Integer, whose numbers are signed, unlike those of a section statement such as
// BitDepth.
std::string NumericText(const std::string& statements)
{
    return CameraText("Attribute (A) { Value (Integer) { " + statements + " } }");
}

// The number is not checked, since the error tests need taps such as 8 and -1.
std::string Tap(int number, const std::string& position)
{
    return "Tap (" + std::to_string(number) + ") { Position (" + position + ") Start (Left, Top) } ";
}

// What expected means depends on the test: a part of the written text on one line, or an error
// message without its "line N: " prefix.
struct Case {
    std::string text;
    std::string expected;
};

// The comparison covers each byte, indentation included. A statement added to the input file must
// therefore stand where the writer prints it and be spelled as the writer spells it.
TEST(Parser, EveryStatementSurvivesParseAndPrint)
{
    const std::string text = EveryStatement();
    EXPECT_EQ(Document(text).Text(), text);
}

// The parser is more lenient than the writer. Keywords match in either case, a repeated BitDepth
// keeps its last value, and statements come out in the writer's order, not the file's. A text ends
// at the first closing parenthesis, so an opening one inside it is plain text; line breaks in it
// vanish and trailing blanks are cut, but the blank behind a backslash stays.
TEST(Parser, OtherSpellingsComeBackInTheWritersForm)
{
    const Case cases[] = {
        {"camerafile (5.1){TYPE(digital)}",
         "CameraFile (5.10) { Type (Digital) Manufacturer () Model () CreationDate () }"},
        {CameraText("Description (gone) Model \n ( \t a (b\nc \t)"), "Model (a (bc) CreationDate () }"},
        {CameraText("Model (C:\\ )"), "Model (C:\\ )"},
        {SectionText("BitDepth (0X1f) FrameTimeout (010)"), "BitDepth (31) FrameTimeout (10)"},
        {SectionText("OnBoardClock (25E-1)"), "OnBoardClock (2.500000)"},
        {SectionText("OnBoardClock (-3.)"), "OnBoardClock (-3.000000)"},
        {SectionText("OnBoardClock (-1)"), "OnBoardClock (-1.000000)"},
        {SectionText("Scaling (0) BinaryThreshold (9)"), "BinaryThreshold (9, 9) Scaling (1)"},
        {SectionText("BitDepth (8) BitDepth (10)"), "{ BitDepth (10) }"},
        {SectionText("TenTapBitMapping (Alt1)"), "BitMapping (TenTapAlt1)"},
        {SectionText("Serial { Baud (57600) Parity (n) }"), "Serial { Baud (56000) Parity (N) }"},
        {SectionText("Serial { Baud (230400) }"), "Baud (230400)"},
        {SectionText("SensorData { Gain (3) }"), "SensorData { Gain (3) }"},
        {SectionText("SignalLevels { PGOutput (TTL, Low) CSyncOut (TTL, Low) }"),
         "CSyncOut (TTL, High) PGOutput (TTL)"},
        {SectionText("Interlaced (Yes) { FirstInSpace (Even) Sequential (Next) }"),
         "FirstInSpace (Odd) FirstInTime (Next)"},
        {SectionText("CSyncSource (Channel1) CSyncSource (Channel3)"), "CSyncSource (CHANNEL1)"},
        {SectionText("CSyncSource (Channel1) SlaveAcqMode (EXT_HV_SYNCH)"),
         "{ SlaveAcqMode (EXT_HV_SYNCH) }"},
        {SectionText("SlaveAcqMode (Standard) CSyncSource (Channel1)"), "{ SlaveAcqMode (STANDARD) }"},
        {SectionText("AnalogParams { Lumetra { { Baud 1 } x {} } Lumetra {} } BitDepth (8)"),
         "{ BitDepth (8) }"},
        {SectionText("AcquisitionBitstreamCompressed (Yes) QuadratureEncoder (1)"),
         "{ QuadratureEncoder (0) }"},
        {SectionText("Tap (3) { Start (Right, Top) Position (HalfBottom) }"),
         "Tap (3) { Position (HalfBottom) Start (Right, Top) }"},
        {CameraText("CameraReset {} Pattern { Action (PG) {} } CameraReset { Action (Serial) {} }"),
         "CreationDate () Pattern { Action (PG) { } } CameraReset { Action (Serial) { } } }"},
        {CameraText("CameraReset { Action (Serial) { Delay (1) } Action (PG) { Clock (24) } }"),
         "Pattern { Action (PG) { Clock (0x18) } } CameraReset { Action (Serial)"},
        {CameraText("CameraReset { Action (Interface,  DIGITAL) { BitDepth (8) } } InterfaceInfo (95X1) { "
                    "Scaling (1) }"),
         "Action (Interface, 95x1) { BitDepth (8) }"},
        {CameraText("Pattern { Action (Clock) { ValueFrequency } Action (PG) {} }"), "Frequency (0.000000)"},
        {PatternText("Line (1) { (A) + 2.9,\r\n 4 -1 Idle (High) Start (High) } PulseMode (1)"),
         "Line (1) { Start (High) Idle (High) (A) + 2, 4 + 4294967295 } PulseMode (0x01)"},
        {PatternText("Line (8) { Start (High) 1 + (A) } Line (2) {} PulseMode (1)"),
         "Action (PG) { PulseMode (0x01) }"},
        {PatternText("TimeBase (1) SourceSkip (2) RepeatSource (Fill, 3) RepeatSource (Trig 1, Low) "
                     "RepeatSource (KOLB 2, TriState) PulseMode (1)"),
         "Action (PG) { PulseMode (0x01) }"},
        {NumericText("Current (12 34) Default (-12)"), "Default (-12) Current (12)"},
    };
    for (const Case& each : cases) {
        const std::string written = Document(each.text).Text();
        // Putting the text on one line frees the expected strings from line breaks and
        // indentation, and matching a part lets each row name just the statements it is about.
        EXPECT_THAT(OnOneLine(written), HasSubstr(each.expected)) << each.text;
        // What the writer prints must itself be readable, so it is parsed once more; no value is
        // compared here.
        Document readBack(written);
    }
}

std::vector<CameraActionType> TypesOf(const CameraActionList& actions)
{
    std::vector<CameraActionType> types;
    for (uint32_t index = 0; index < actions.GetNumActions(); ++index)
        types.push_back(actions.GetAction(index)->GetType());
    return types;
}

// An editing tool makes actions before it gives them settings.
TEST(Parser, ActionsWithoutSettingsComeBackFromTheirText)
{
    // GetRootIds gets room for a single id, so this helper suits documents with exactly one root
    // attribute. The pointer it returns belongs to the document and must not outlive it.
    const auto attributeOf = [](Document& document) {
        Status status = 0;
        uint32_t root = 0;
        document.GetCameraAttributes().GetRootIds(&root, status);
        return document.GetCameraAttributes().FindActionListFromId(root);
    };
    Document stored;
    Status status = 0;
    stored.GetCameraAttributes().CreateNumericAttribute("A", status);
    // The same two actions go into both kinds of list, the defaults and those of an attribute,
    // because the two are written in different ways.
    for (CameraActionList* actions : {&stored.GetDefaultActions(), attributeOf(stored)}) {
        actions->CreateAction(CameraActionType::Serial, status);
        actions->CreateAction(CameraActionType::PG, status);
    }
    ASSERT_EQ(status, KRO_SUCCESS);

    const std::string text = stored.Text();
    Document loaded(text);
    EXPECT_EQ(loaded.Text(), text);
    // The order may change here: the writer puts the PG action into a Pattern block ahead of the
    // CameraReset block with the Serial action, though Serial was created first. The attribute's
    // own list, checked next, has to keep its order.
    EXPECT_THAT(TypesOf(loaded.GetDefaultActions()),
                testing::UnorderedElementsAre(CameraActionType::Serial, CameraActionType::PG));
    EXPECT_EQ(TypesOf(*attributeOf(loaded)), TypesOf(*attributeOf(stored)));
}

// Several statements store a code or a derived value instead of the number in the text. Baud
// (9600) is held as 12 and Stopbits (2) as 1, so these checks read the attributes directly and not
// through the writer, which would translate them back.
TEST(Parser, StatementsStoreTheValuesThatTheyStandFor)
{
    const InterfaceInfo section = ParseSection(
        "AcquisitionWindow (1, 2, 30, 40) Serial { Baud (9600) Stopbits (2) } DataFPGAControl (37) "
        "LUTTransform (0, 1, 2, 3, 4, 64, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0) "
        "AcquisitionTriggers { Trigger (IsoIn, 1, Low, Buffer, 2, ScaledEncoder) }" +
        Tap(5, "QuadHorizontal2"));

    // Pins the total, so that a statement which sets one attribute too many or too few fails even
    // if no check below names that attribute.
    EXPECT_EQ(section.GetNumAttributes(), 11u);
    // The last two numbers are derived from the others: 1 + 30 = 31 and 2 + 40 = 42.
    EXPECT_EQ(section.FindAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT), (Rect{1, 30, 2, 40, 31, 42}));
    EXPECT_EQ(section.FindAttributeValue<uint32_t>(KRO_ATTR_UART_BAUD), 12u);
    EXPECT_EQ(section.FindAttributeValue<uint32_t>(KRO_ATTR_UART_STOP_BITS), 1u);
    EXPECT_EQ(section.FindAttributeValue<uint32_t>(KRO_ATTR_CL_DATA_CONFIGURATION), 1u);
    // A Bool32 can hold a word other than 1 for true. Here it is 4, so the check compares the raw
    // value and not just its truth.
    EXPECT_EQ(section.FindAttributeValue<Bool32>(KRO_ATTR_CL_TIME_MULTIPLEX).value().value, 4u);
    EXPECT_FALSE(section.IsFlagSet(KRO_ATTR_CL_DVAL_HIGH_TRUE_SECOND_GEN));
    const MaxLinesVector lines = section.FindAttributeValue<MaxLinesVector>(KRO_ATTR_DATALINES).value();
    EXPECT_THAT((std::array{lines[5], lines[21], lines[53], lines[63]}), testing::ElementsAre(5, 21, 53, 48));
    EXPECT_EQ(section.GetAcquisitionTriggers().at(0).type, TriggerPinType::IsolatedInput);
    EXPECT_EQ(section.tapSlots[5], TapPosition::QuadHorizontal2);
    EXPECT_EQ(section.FindAttributeValue<uint32_t>(KRO_ATTR_TAP_5_FIRST_DATALANE), 1u);

    // One control word sets several attributes, so a second value is needed to see the flags that
    // 37 leaves alone.
    const InterfaceInfo ignoring = ParseSection("DataFPGAControl (12)");
    EXPECT_TRUE(ignoring.IsFlagSet(KRO_ATTR_CL_IGNORE_DVAL));
    EXPECT_FALSE(ignoring.IsFlagSet(KRO_ATTR_CL_MEDIUM_CONFIGURATION));

    Document pattern(PatternText("RepeatSource (Fixed, 10)"));
    // The cast holds because PatternText puts in one PG action and nothing else. The reference
    // points into the document, which must stay alive while it is used.
    const auto& options = static_cast<CameraActionPG*>(pattern.GetDefaultActions().GetAction(0))->options;
    // The gate's value is 0, so isSet is what tells a stored gate from one that was never given.
    EXPECT_TRUE(options.mode.isSet && options.mode.value == 1 && options.gate.isSet &&
                options.gate.value == 0);
}

// A header-only parse keeps less but checks the syntax and values of these statements just the
// same, so both modes must give the same message.
TEST(Parser, EachMistakeHasItsMessageAlsoInAHeaderOnlyParse)
{
    // Some rows sit right at a limit. LUTTransform gets 16 + 1 = 17 elements where 16 are allowed,
    // and tap 8 is the first beyond 0 - 7. A minus sign goes with decimal digits only, so -0x1
    // ends after the 0 and leaves x1 to be found. The row with %s%n shows that text from the file
    // is echoed as it stands and never used as a format. An unknown trigger type is -1 printed
    // unsigned, hence 4294967295.
    const Case cases[] = {
        {"", "Camera files must start with CameraFile"},
        {"CameraFile (x)", "Expected a floating-point value.  Found x"},
        {CameraText(""), "Expected '{'.  Found }"},
        {CameraText("Model (a)") + " 1", "Additional data after closing brace"},
        {"CameraFile (1) { Model (a)", "Missing one or more '}' at the end of the file"},
        {"CameraFile (1) { Model (a", "Premature end of file.  Expected '('"},
        {CameraText("Models (a)"), "\"Models\" is not a valid camera file keyword"},
        {CameraText("Model x"), "Expected '('.  Found x"},
        {CameraText("scaling (1)"), "Expected '{'.  Found scaling"},
        {CameraText("Type (Color)"), "Camera type must be analog or digital, not Color"},
        {SectionText("Scaling (1)", "95A7"), "\"95A7\" is not a valid interface type"},
        {SectionText("Scaling (1)", "%s%n!"), "\"%s%n!\" is not a valid interface type"},
        {SectionText("Trigger4 (TTL)"), "\"Trigger4\" is not a valid interface info keyword"},
        {SectionText("Scaling (1) Baud (300)"), "Expected '}'.  Found Baud"},
        {SectionText("BitDepth (1.5)"), "Expected an integer.  Found 1.5"},
        {SectionText("BitDepth (-0x1)"), "Expected ')'.  Found x1"},
        {SectionText("LUT ()"), "The LUT type is missing"},
        {SectionText("LUT (3)"), "Expected a LUT type.  Found \"3\""},
        {SectionText("AcquisitionWindow (1, 2, 3)"), "Too few elements to describe the acquisition window"},
        {SectionText("AcquisitionWindow (1, 2,)"), "Missing an integer after the comma"},
        {SectionText("LUTTransform (" + Repeated("1, ", 16) + "1)"),
         "Too many elements in the LUT transform"},
        {SectionText("BinaryThreshold (1, 2, 3)"), "The binary threshold should have two elements, not 3"},
        {SectionText("MaxImageSize (1)"), "The max image size should have two elements, not 1"},
        {SectionText("QuadratureEncoder (-1)"), "The value must be 0 or 1, not -1"},
        {SectionText("Interlaced (Maybe)"), "Expected yes or no, found \"Maybe\""},
        {SectionText("Interlaced (Yes) {}"), "Expected an interface command"},
        {SectionText("Interlaced (Yes) { Current (on) }"), "Expected yes or no, found \"on\""},
        {SectionText("Interlaced (Yes) { Simultaneous (0) }"),
         "There should be two, four, or eight taps specified for simultaneous interlacing"},
        {SectionText("Interlaced (Yes) { Simultaneous (0, 8) }"),
         "Simultaneous interlacing has invalid tap number.  Must be in the range 0 - 7"},
        {SectionText("Serial { Baud (14400) }"), "Invalid baud rate for serial communication."},
        {SectionText("Serial { Databits (9) }"), "Invalid data bits for serial communication."},
        {SectionText("Serial { Parity (NN) }"), "Parity must be 'N', 'E', or 'O', not NN"},
        {SectionText("Serial { Parity (Even) }"), "Expected '('.  Found Even"},
        {SectionText("SignalLevels { EnableA (TTL) }"), "Missing the polarity"},
        {SectionText(Tap(8, "QuadVertical1")), "Invalid tap number.  Must be in the range 0 - 7"},
        {SectionText(Tap(-1, "HalfLeft")), "Invalid datalane number.  Must be in the range 0 - 7"},
        {SectionText("Tap (0) { Position (Normal) }"), "Missing tap start information"},
        {SectionText("AcquisitionTriggers { Trigger (None, 0, Low, Buffer, 0, Milliseconds) }"),
         "Illegal acquisition trigger type.  Found enum value 4294967295."},
        {SectionText("AnalogParams { PLLData { VCODivider (3) } }"),
         "Invalid VCO divide value for the PLL data."},
        {SectionText("AnalogParams { Lumetra { { { { {"), "Missing one or more '}' at the end of the file"},
        {PatternText("Clock (25)"), "Bad clock source (0x19)."},
        {PatternText("Line (0) { 1 ? }"), "Expected ','.  Found ?"},
        {CameraText("CameraReset { Action (Clock) {} }"), "Expected '}' or a clock command.  Found \"}\""},
        {CameraText("CameraReset { Action (Interface, ) {} }"), "\"\" is not a valid interface type"},
        {NumericText("Current (1-2)"), "Expected an integer.  Found \"1-2\""},
        {CameraText("Attribute (A) { Value (Real) {} }"), "\"Real\" is not a valid value type"},
        {SectionText(Repeated("BitDepth (8) ", 10000)),
         "Too many statements in one block, or blocks nested too deeply"},
    };
    for (const Case& each : cases) {
        for (const bool headerOnly : {false, true}) {
            // A new document for each run keeps the message of one run from passing as that of the
            // next.
            Document document;
            document.SetHeaderOnly(headerOnly);
            EXPECT_EQ(document.Parse(each.text), ParseContext::kParseFailed);
            // The cut keeps the row of 10000 statements from flooding the test log.
            EXPECT_EQ(document.GetErrorText(), "line 1: " + each.expected) << each.text.substr(0, 200);
        }
    }
}

// A number is held in 32 bits, unsigned or negative. One that needs more is refused where it stands.
TEST(Parser, NumbersThatNeedMoreThanThirtyTwoBitsAreRefusedWithTheirLine)
{
    const Case refused[] = {
        {SectionText("AcquisitionWindow (0, 0,\n18446744073709551616, 480)"),
         "Expected an integer.  Found 18446744073709551616"},
        {SectionText("BitDepth (\n4294967296)"), "Expected an integer.  Found 4294967296"},
        {SectionText("BitDepth (\n0x100000000)"), "Expected an integer.  Found 0x100000000"},
        {SectionText("BitDepth (\n-2147483649)"), "Expected an integer.  Found -2147483649"},
        {SectionText("SensorData { ExposureTime (\n99999999999) }"),
         "Expected a floating-point value.  Found 99999999999"},
        {NumericText("\nCurrent (2147483648)"), "Expected an integer.  Found \"2147483648\""},
        {NumericText("\nDefault (-2147483649)"), "Expected an integer.  Found \"-2147483649\""},
    };
    for (const Case& each : refused) {
        Document document;
        EXPECT_EQ(document.Parse(each.text), ParseContext::kParseFailed);
        EXPECT_EQ(document.GetErrorText(), "line 2: " + each.expected) << each.text;
    }

    // A negative number is held as its two's complement: -2147483648 becomes 0x80000000, and -1
    // becomes the same word as 4294967295.
    const std::pair<const char*, uint32_t> held[] = {{"4294967295", 0xFFFFFFFF},
                                                     {"0xFFFFFFFF", 0xFFFFFFFF},
                                                     {"-2147483648", 0x80000000},
                                                     {"-1", 0xFFFFFFFF}};
    for (const auto& [literal, word] : held)
        EXPECT_EQ(ParseSection("BitDepth (" + std::string(literal) + ")")
                      .FindAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL),
                  word)
            << literal;
    // The signed limits themselves are accepted, and the lowest comes back with its sign.
    Document numeric(NumericText("Min (-2147483648) Current (-2147483648) Max (2147483647)"));
    EXPECT_THAT(OnOneLine(numeric.Text()), HasSubstr("Current (-2147483648)"));
}

// A decimal field reads a whole number as the same number with a point: -1 is -1.0, not the word 4294967295.
TEST(Parser, DecimalFieldsKeepTheSignOfAWholeNumberAndRefuseWhatNoDoubleHolds)
{
    // Each # marks a place for a number, and one number fills all the places of a text. A new
    // decimal field should get a # here to come under both checks below.
    const std::string fields[] = {
        SectionText("OnBoardClock (#)"),
        SectionText("Bayer { RedGain (#) GreenGain (#) BlueGain (#) }"),
        SectionText(
            "AnalogParams { BoardData { WhiteLevel (#) BlackLevel (#) InternalClk (#) LockDelay (#) } }"),
        SectionText("SensorData { ExposureTime (#) FrameRate (#) }"),
        SectionText("LightingData { OutputCurrent (#) DesiredOutputCurrent (#) LightingRampUpDelay (#) "
                    "CurrentLimitContinuous (#) CurrentLimitStrobed (#) MaxStrobeDutyCycle (#) "
                    "MaxStrobeDuration (#) }"),
        SectionText("AcquisitionTriggers { Trigger (External, 0, High, Buffer, #, Milliseconds) }"),
        CameraText("CameraReset { Action (Clock) { Frequency (#) } }"),
        NumericText("Display { Multiplier (#) Offset (#) }"),
    };
    // The text is taken by value, so the table stays unchanged for the next number. The search
    // resumes at the place just filled, which ends because no number contains a # itself.
    const auto with = [](std::string text, const std::string& number) {
        for (size_t at = text.find('#'); at != text.npos; at = text.find('#', at))
            text.replace(at, 1, number);
        return text;
    };
    for (const std::string& field : fields) {
        // The whole number and the one with ".0" must print alike. Were -1 first held as an
        // unsigned word, the field would print 4294967295.000000 instead of -1.000000.
        for (const char* whole : {"-1", "-2147483648", "4294967295"}) {
            const std::string written = Document(with(field, whole)).Text();
            EXPECT_EQ(written, Document(with(field, whole + std::string(".0"))).Text()) << whole;
        }
        // The largest double is about 1.8e308, so all three overflow. They are refused and not
        // turned into infinity.
        for (const char* beyond : {"1e400", "-1e400", "1.5E+309"}) {
            Document document;
            EXPECT_EQ(document.Parse(with(field, "\n" + std::string(beyond))), ParseContext::kParseFailed);
            EXPECT_EQ(document.GetErrorText(),
                      "line 2: Expected a floating-point value.  Found " + std::string(beyond))
                << field;
        }
    }

    // The version is a decimal field of the header, so it is checked apart from the table.
    Document version;
    EXPECT_EQ(version.Parse("CameraFile (-7) { Model (a) }"), 0);
    EXPECT_EQ(version.GetVersion(), -7.0);
    // Too small is not too large: 1e-400 lies below the smallest double and is taken as zero,
    // without an error.
    Document tiny(SectionText("SensorData { ExposureTime (1e-400) }"));
    EXPECT_THAT(OnOneLine(tiny.Text()), HasSubstr("ExposureTime (0.000000)"));
}

TEST(Parser, MessagesCountLinesAndAreCutToFit)
{
    Document document;
    document.Parse("CameraFile (1) {\nModel\n(a\nb)\n" + std::string(600, 'q'));
    EXPECT_EQ(document.GetErrorText(), "line 5: \"" + std::string(501, 'q'));

    // Outside a parse there is no line to report, so the message has no prefix. The next
    // successful parse clears it.
    document.SetError("outside a %s", "parse");
    EXPECT_STREQ(document.GetErrorText(), "outside a parse");
    EXPECT_EQ(document.Parse(CameraText("Model (a)")), 0);
    EXPECT_STREQ(document.GetErrorText(), "");
}

TEST(Parser, StrayCharactersAreEchoedAndSkipped)
{
    testing::internal::CaptureStdout();
    const InterfaceInfo section = ParseSection("BitDepth (+8);\r\n BitMapping (PoCLLite)");
    // The plus sign, the semicolon and the carriage return are echoed in the order in which they
    // are met, while blanks and the line feed are not. The words "bit mapping 2" are printed by
    // the BitMapping statement, so a change to that output breaks this test.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "+;\rbit mapping 2 \n");
    EXPECT_EQ(StatementsOf(section), "BitDepth (8) BitMapping (PoCLLite)");
}

TEST(Parser, AHeaderOnlyParseKeepsOnlyTheHeaderAndTheSectionTypes)
{
    Document document;
    document.SetHeaderOnly(true);
    ASSERT_EQ(document.Parse(EveryStatement()), 0);
    // Matching the end of the text also shows that no action or attribute is kept behind the last
    // section.
    EXPECT_THAT(OnOneLine(document.Text()),
                testing::EndsWith("CreationDate (2009-03-01 12:00) InterfaceInfo (95x7) { QuadratureEncoder "
                                  "(0) } InterfaceInfo (9591) { QuadratureEncoder (0) } }"));
}

TEST(Parser, OnlyAStoredSectionIsCheckedForItsNumberOfTaps)
{
    // All three statements name tap 0, so the rule counts Tap statements and not distinct taps.
    const std::string threeTaps = Repeated(Tap(0, "Normal"), 3);
    Document full;
    EXPECT_EQ(full.Parse(SectionText(threeTaps)), ParseContext::kParseFailed);
    EXPECT_STREQ(full.GetErrorText(),
                 "line 1: Illegal number of taps defined.  Number of taps must be 0, 1, 2, 4, or 8.");

    Document headerOnly;
    headerOnly.SetHeaderOnly(true);
    EXPECT_EQ(headerOnly.Parse(SectionText(threeTaps)), 0);
    // The section inside an Interface action is not held to the rule either.
    Document action(CameraText("CameraReset { Action (Interface, 9587) { " + threeTaps + "} }"));
}

TEST(Parser, LongBlocksTextsAndNestingsAreRead)
{
    // 9000 statements must still fit in one block; the mistakes table shows that 10000 do not.
    EXPECT_EQ(StatementsOf(ParseSection(Repeated("BitDepth (8) ", 9000))), "BitDepth (8)");

    // The text holds blanks and null characters in bulk, so it has to be carried with its length;
    // code that stops at a null would lose the b at the end.
    const std::string model = "a" + std::string(100000, ' ') + std::string(100000, '\0') + "b";
    EXPECT_THAT(Document(CameraText("Model (" + model + ")")).Text(), HasSubstr(model));

    // Each repetition opens three blocks and leaves them open, so 100 of them nest 300 deep before
    // the second part closes them all.
    const std::string nested =
        Repeated("Attribute (A) { Value (List) { Name (v) { ", 100) + Repeated("} } } ", 100);
    const std::string written = Document(CameraText(nested)).Text();
    // The writer indents by three blanks a level. The innermost Name is the third block of the
    // hundredth repetition and so stands at level 300.
    EXPECT_THAT(written, HasSubstr("\n" + std::string(3 * 300, ' ') + "Name (v) {"));
}

TEST(Parser, EveryTruncationFailsCleanly)
{
    // Without its indentation the file has a third fewer places to cut.
    const std::string text = OnOneLine(EveryStatement());
    testing::internal::CaptureStdout();
    // Taken after the capture has begun and compared before it ends, because the capture holds
    // memory of its own.
    const int64_t live = LiveAllocations();
    for (size_t length = 0; length < text.size(); ++length) {
        Document document;
        // The view is not null-terminated at the cut, so a parser that looked past its length
        // would read the rest of the text and could succeed. The full length is left out because
        // the whole text parses.
        EXPECT_EQ(document.Parse(std::string_view(text).substr(0, length)), ParseContext::kParseFailed);
        EXPECT_EQ(std::string_view(document.GetErrorText()).substr(0, 8), "line 1: ") << length;
    }
    EXPECT_EQ(LiveAllocations(), live);
    testing::internal::GetCapturedStdout();
}

// The parse is run with its allocations made to fail, and after each run the result and the memory
// in use are checked. The document lives in an optional so that it can be destroyed and built anew
// between runs.
TEST(Parser, LackOfMemoryFailsTheParseAndLeaksNothing)
{
    const std::string text = EveryStatement();
    std::optional<Document> document(std::in_place);
    int32_t result = 0;
    testing::internal::CaptureStdout();
    // The count includes one empty document, which is the state that emplace restores after each
    // run.
    const int64_t live = LiveAllocations();
    FailEachAllocation([&] { result = document->Parse(text); },
                       [&](bool struck) {
                           // A run in which nothing failed must succeed. Otherwise the failure
                           // surfaces in one of two ways: as a parse error whose message names it,
                           // or as a status code that translates to out of memory.
                           if (!struck)
                               EXPECT_EQ(result, 0);
                           else if (result == ParseContext::kParseFailed)
                               EXPECT_TRUE(std::strstr(document->GetErrorText(), "Out of memory") ||
                                           std::strstr(document->GetErrorText(), "registration failed"))
                                   << document->GetErrorText();
                           else
                               EXPECT_EQ(TranslateStatus(result), KRO_ERR_OUT_OF_MEMORY);
                           // Checked in both directions: the flag must be set after a failed
                           // allocation and clear after a run without one.
                           EXPECT_EQ(document->RanOutOfMemory(), struck);
                           // The old document and whatever the broken parse left in it must go
                           // before the count is compared, or its memory would look like a leak.
                           document.emplace();
                           EXPECT_EQ(LiveAllocations(), live);
                       });
    testing::internal::GetCapturedStdout();
}

TEST(Parser, TwoParsesRunAtOnce)
{
    // ASSERT_EQ returns from this lambda alone, so a mismatch ends the loop of its own thread
    // while the other carries on.
    const auto parseOften = [](const std::string& text) {
        for (int run = 0; run < 30; ++run)
            ASSERT_EQ(Document(text).Text(), text);
    };
    // The text is parsed and printed once here, before the thread starts, because parseOften
    // expects the writer's own form. The thread keeps its own copy of it and is joined when the
    // test leaves its scope.
    std::jthread other(parseOften, Document(PatternText(Repeated("Line (0) { (A) * 2 } ", 200))).Text());
    parseOften(EveryStatement());
}

} // namespace
} // namespace zkvora::test
