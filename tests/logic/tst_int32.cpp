/*
 * Tests the 32-bit integer helpers: ParseInt against tables of accepted decimal and hexadecimal
 * texts and of texts it must reject, FormatInt against plain decimal output, and WrapAdd and
 * WrapSub against two's-complement wrapping. Each Conversion row pairs a text with the value
 * ParseInt must return, or with an empty optional where it must fail. The single parameterized
 * test compares the two directly, and the three instantiations only supply rows.
 */
#include "logic/int32.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace quendle {
namespace {

// One table row: the input text and ParseInt's expected result, empty where parsing must fail.
struct Conversion {
    std::string text;
    std::optional<std::int32_t> value;
};

// Lets gtest name a failing row by its text and expectation, e.g. "\"$1F\" -> 31" or "\"12a\" ->
// fails".
void PrintTo(const Conversion& c, std::ostream* os) {
    *os << testing::PrintToString(c.text) << " -> ";
    if (c.value)
        *os << *c.value;
    else
        *os << "fails";
}

class ParseIntTest : public testing::TestWithParam<Conversion> {};

TEST_P(ParseIntTest, ReadsExactlyTheStandardForms) {
    // Comparing the optionals means a number where failure is expected, or failure where a number
    // is expected, both fail the row.
    EXPECT_EQ(ParseInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Leading spaces and any run of leading zeros are accepted, so the zero-padded row still reads as
// INT32_MAX.
INSTANTIATE_TEST_SUITE_P(Decimal, ParseIntTest,
                         testing::Values(Conversion{"0", 0}, Conversion{"42", 42}, Conversion{"007", 7},
                                         Conversion{"+5", 5}, Conversion{"-5", -5}, Conversion{"   12", 12},
                                         Conversion{" -3", -3}, Conversion{"2147483647", INT32_MAX},
                                         Conversion{"-2147483648", INT32_MIN},
                                         Conversion{"00000000000000000000002147483647", INT32_MAX}));

// The prefixes "$", "x", "X", "0x" and "0X" take digits in either case; "$7FFFFFFF" is the largest
// hexadecimal value that fits.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ParseIntTest,
                         testing::Values(Conversion{"$1F", 31}, Conversion{"$1f", 31}, Conversion{"x10", 16},
                                         Conversion{"X10", 16}, Conversion{"0x10", 16}, Conversion{"0XfF", 255},
                                         Conversion{"  $7FFFFFFF", INT32_MAX}, Conversion{"$0000000000000A", 10}));

// Every failure reads as the field's lower limit, so each must be caught here
// rather than produce some number.
INSTANTIATE_TEST_SUITE_P(
    Failures, ParseIntTest,
    testing::Values(Conversion{"", std::nullopt}, Conversion{"   ", std::nullopt}, Conversion{"-", std::nullopt},
                    Conversion{"+", std::nullopt}, Conversion{"12a", std::nullopt}, Conversion{"12 ", std::nullopt},
                    Conversion{"1.5", std::nullopt}, Conversion{"1,5", std::nullopt}, Conversion{"--1", std::nullopt},
                    Conversion{"+-1", std::nullopt}, Conversion{"\t1", std::nullopt}, Conversion{"$", std::nullopt},
                    Conversion{"0x", std::nullopt}, Conversion{"x", std::nullopt}, Conversion{"$G", std::nullopt},
                    Conversion{"-$1F", std::nullopt}, Conversion{"+0x1", std::nullopt},
                    Conversion{"00x1", std::nullopt}, Conversion{"2147483648", std::nullopt},
                    Conversion{"-2147483649", std::nullopt}, Conversion{"$80000000", std::nullopt},
                    Conversion{"$FFFFFFFF", std::nullopt}, Conversion{"99999999999999999999999", std::nullopt},
                    Conversion{std::string("1\0", 2), std::nullopt}, Conversion{"\xd9\xa3", std::nullopt}));

TEST(FormatIntTest, WritesPlainDecimal) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(31), "31");
    EXPECT_EQ(FormatInt(-5), "-5");
    // INT32_MIN is the one value whose magnitude has no positive 32-bit counterpart, so it is
    // checked on its own.
    EXPECT_EQ(FormatInt(INT32_MIN), "-2147483648");
    EXPECT_EQ(FormatInt(INT32_MAX), "2147483647");
}

TEST(WrapTest, WrapsAsTwosComplement) {
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapSub(INT32_MIN, 1), INT32_MAX);
    // 3 - INT32_MIN is 3 + 2^31 = 2147483651, which wraps by subtracting 2^32 to -2147483645.
    EXPECT_EQ(WrapSub(3, INT32_MIN), -2147483645);
    EXPECT_EQ(WrapAdd(-2, 5), 3);
}

} // namespace
} // namespace quendle
