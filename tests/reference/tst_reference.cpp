// The core against the reference model, action by action, and the reference
// model itself against the rules' own worked examples, so that the oracle is
// not trusted blindly.

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "logic/int32.h"
#include "reference_model.h"
#include "side_by_side.h"

namespace quendle::reference {
namespace {

using A = Action;
constexpr Which S = Which::Start;
constexpr Which C = Which::Count;

// Plays `actions` on both and fails at the first action after which they
// disagree, naming the sequence up to there.
void ExpectSame(const std::vector<Action>& actions, const std::string& name) {
    // A fresh pair per call, so each sequence starts from both sides' default state.
    SideBySide both;
    std::vector<Action> played;
    for (const Action& a : actions) {
        both.Apply(a);
        // Recorded before comparing, so the failure message includes the action that caused the
        // difference.
        played.push_back(a);
        const std::string diff = both.Differences();
        if (!diff.empty()) {
            ADD_FAILURE() << name << ": after\n" << Describe(played) << "they differ in\n" << diff;
            // Stops at the first difference, since later actions would start from states already
            // known to disagree.
            return;
        }
    }
}

// The integer conversion.

struct Reading {
    const char* text;
    // The expected integer, or nullopt when the text must not convert.
    std::optional<std::int64_t> number;
};

// Lets GoogleTest show a failing parameter as its quoted text.
void PrintTo(const Reading& r, std::ostream* os) {
    *os << '"' << r.text << '"';
}

class ConversionTest : public testing::TestWithParam<Reading> {};

TEST_P(ConversionTest, ReadsAsTheRulesSay) {
    const Reading r = GetParam();
    // Checks ReadInteger and the core's ParseInt against one table. ParseInt's 32-bit result is
    // widened, so a nullopt from either side matches an expected nullopt.
    EXPECT_EQ(ReadInteger(r.text), r.number) << '"' << r.text << '"';
    // The core's conversion agrees on the same text.
    const std::optional<std::int32_t> core = ParseInt(r.text);
    EXPECT_EQ(core ? std::optional<std::int64_t>(*core) : std::nullopt, r.number) << '"' << r.text << '"';
}

// Accepted forms: leading spaces, one sign, leading zeros, and hexadecimal after $, x, X, 0x or
// 0X. Rejected forms include a trailing space, a leading tab, a sign before hexadecimal, decimals
// past the 32-bit range, hexadecimal without a prefix, and hexadecimal above $7FFFFFFF even where
// it fits in 32 unsigned bits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConversionTest,
    testing::Values(Reading{"0", 0}, Reading{"12", 12}, Reading{"  -12", -12}, Reading{"+7", 7}, Reading{"007", 7},
                    Reading{"-0", 0}, Reading{"2147483647", INT32_MAX}, Reading{"-2147483648", INT32_MIN},
                    Reading{"00000000000000000002147483647", INT32_MAX}, Reading{"$1F", 31}, Reading{"x1f", 31},
                    Reading{"X1F", 31}, Reading{"0x1F", 31}, Reading{"0X1f", 31}, Reading{"  $7FFFFFFF", INT32_MAX},
                    Reading{"$0000000000000001", 1},
                    // Failures.
                    Reading{"", {}}, Reading{"   ", {}}, Reading{"-", {}}, Reading{"+", {}}, Reading{"12a", {}},
                    Reading{"12 ", {}}, Reading{"1.5", {}}, Reading{"1,5", {}}, Reading{"\t1", {}}, Reading{"- 1", {}},
                    Reading{"2147483648", {}}, Reading{"-2147483649", {}}, Reading{"99999999999999999999", {}},
                    Reading{"$80000000", {}}, Reading{"$FFFFFFFF", {}}, Reading{"-$1", {}}, Reading{"+0x1", {}},
                    Reading{"$", {}}, Reading{"x", {}}, Reading{"0x", {}}, Reading{"$-1", {}}, Reading{"0x0x1", {}},
                    Reading{"1F", {}}, Reading{"$1G", {}}));

// Wrap32 brings a value into the signed 32-bit range modulo 2^32: 2147483648 becomes INT32_MIN and
// 4294967296 + 5 becomes 5. WriteInteger must match both std::to_string and the core's FormatInt
// at the extremes.
TEST(ReferenceNumbers, WrapsAndWritesDecimal) {
    EXPECT_EQ(Wrap32(2147483648), INT32_MIN);
    EXPECT_EQ(Wrap32(-2147483649), INT32_MAX);
    EXPECT_EQ(Wrap32(4294967296 + 5), 5);
    EXPECT_EQ(Wrap32(-7), -7);
    for (const std::int64_t v : {std::int64_t{0}, std::int64_t{7}, std::int64_t{-7}, std::int64_t{10},
                                 std::int64_t{INT32_MAX}, std::int64_t{INT32_MIN}}) {
        EXPECT_EQ(WriteInteger(v), std::to_string(v));
        EXPECT_EQ(WriteInteger(v), FormatInt(static_cast<std::int32_t>(v)));
    }
}

struct Write {
    // The field's limits, the value written, and the value the field should store.
    std::int64_t min, max, v, stored;
};

void PrintTo(const Write& w, std::ostream* os) {
    *os << w.min << ".." << w.max << " " << w.v;
}

class WriteRuleTest : public testing::TestWithParam<Write> {};

TEST_P(WriteRuleTest, StoresWhatTheRuleGives) {
    const Write w = GetParam();
    Field f;
    f.min_value = w.min;
    f.max_value = w.max;
    EXPECT_EQ(f.Limited(w.v), w.stored) << w.min << ".." << w.max << " " << w.v;
}

// Between ordered limits the value is clamped. The expectations for reversed limits fit a check of
// the lower limit before the upper one: with 1..0, 0 is raised to 1 but 1 is lowered to 0.
INSTANTIATE_TEST_SUITE_P(Limits, WriteRuleTest,
                         testing::Values(Write{1, 5, 3, 3}, Write{1, 5, 0, 1}, Write{1, 5, 9, 5},
                                         // Equal limits: no limit at all.
                                         Write{0, 0, -5, -5}, Write{0, 0, INT32_MAX, INT32_MAX},
                                         // The upper limit below the lower one.
                                         Write{1, 0, 0, 1}, Write{1, 0, 1, 0}, Write{1, 0, 7, 0}, Write{0, -5, -5, 0},
                                         Write{0, -5, 3, -5}));

// The reference model on the rules' own sequence of worked examples.
TEST(ReferenceModel, FollowsTheWorkedExample) {
    // One Model is carried through the whole test, each step starting from the state the previous
    // one left.
    Model<> m;
    auto expect = [&](const Field& f, const char* text, std::int64_t min, std::int64_t max, bool enabled) {
        EXPECT_EQ(f.text, text);
        EXPECT_EQ(f.min_value, min);
        EXPECT_EQ(f.max_value, max);
        EXPECT_EQ(f.enabled, enabled);
    };
    m.Go();
    EXPECT_EQ(m.caption(), "");

    // With a one-character text, start's range shrinks to 1..1 and start is disabled, while count
    // runs 0..1.
    m.SetText("H");
    expect(m.start, "1", 1, 1, false);
    expect(m.count, "1", 0, 1, true);

    for (const char* t : {"He", "Hel", "Hell", "Hello"})
        m.SetText(t);
    expect(m.start, "1", 1, 5, true);
    expect(m.count, "1", 0, 5, true);

    // Start 2 on a five-character text leaves 5 - 2 + 1 = 4 characters, so count's upper limit
    // drops to 4.
    m.StepUp(S);
    expect(m.start, "2", 1, 5, true);
    expect(m.count, "1", 0, 4, true);

    // Four steps up from 1 against the limit 4; only the three that move the value count as
    // changes.
    for (int i = 0; i < 4; ++i)
        m.StepUp(C);
    expect(m.count, "4", 0, 4, true);
    EXPECT_EQ(m.count.changes, 3);
    m.Go();
    // Start 2 and count 4 on "Hello" cut "ello".
    EXPECT_EQ(m.caption(), "ello");

    // Each shorter text lowers count's upper limit to length - 2 + 1, and count's value follows it
    // down: 3, 2, 1.
    m.SetText("Hell");
    EXPECT_EQ(m.count.text, "3");
    m.SetText("Hel");
    EXPECT_EQ(m.count.text, "2");
    m.SetText("He");
    EXPECT_EQ(m.count.text, "1");
    const long start_changes = m.start.changes;
    // At one character start is forced back to 1, which counts as one change; count keeps 1 and
    // its upper limit becomes 1.
    m.SetText("H");
    expect(m.start, "1", 1, 1, false);
    expect(m.count, "1", 0, 1, true);
    EXPECT_EQ(m.start.changes, start_changes + 1);

    // Empty text: start's limits become 1..0 and count's 0..0, both disabled. Start's text stays
    // 1, so its change count does not move.
    m.SetText("");
    expect(m.start, "1", 1, 0, false);
    expect(m.count, "0", 0, 0, false);
    EXPECT_EQ(m.start.changes, start_changes + 1);

    // Count keeps 0 although its range reopens to 0..1, so Go on "A" gives an empty caption.
    m.SetText("A");
    expect(m.count, "0", 0, 1, true);
    m.Go();
    EXPECT_EQ(m.caption(), "");
}

TEST(ReferenceModel, LowersTheCountBelowItsLowerLimitThroughTheWriteRule) {
    Model<> m;
    m.SetText("abc");
    m.Type(S, "9");
    // 3 - 9 + 1 = -5 lies below the count's lower limit 0, which the write
    // stores instead.
    EXPECT_EQ(m.count.max_value, -5);
    EXPECT_EQ(m.count.text, "0");
    // Leaving start clamps the typed 9 to its upper limit 3, the text's length; count still reads
    // 0.
    m.Leave(S);
    EXPECT_EQ(m.start.text, "3");
    EXPECT_EQ(m.count.text, "0");
}

TEST(ReferenceModel, CutsWithTheCallersMeasure) {
    // Two bytes make one character here, as a caller counting something other
    // than bytes would have it.
    struct Pairs {
        // Length and Cut form the measure the Model template takes: a length in the caller's
        // units, and a piece cut by a zero-based offset and a count in those units.
        std::int64_t Length(const std::string& t) const { return static_cast<std::int64_t>(t.size() / 2); }
        std::string Cut(const std::string& t, std::int64_t offset, std::int64_t count) const {
            return t.substr(static_cast<std::size_t>(2 * offset), static_cast<std::size_t>(2 * count));
        }
    };
    Model<std::string, Pairs> m;
    m.SetText("aabbccdd");
    // Eight bytes are four pairs, so start's upper limit is 4.
    EXPECT_EQ(m.length(), 4);
    EXPECT_EQ(m.start.max_value, 4);
    // Start 2 and count 2 cut pairs two and three, bytes 2 to 5 of "aabbccdd": "bbcc".
    m.Type(S, "2");
    m.Type(C, "2");
    m.Go();
    EXPECT_EQ(m.caption(), "bbcc");
}

// The core against the reference on hand-picked sequences.

struct Sequence {
    const char* name;
    std::vector<Action> actions;
};

void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

class TrickyTest : public testing::TestWithParam<Sequence> {};

TEST_P(TrickyTest, CoreAgreesWithTheReference) {
    ExpectSame(GetParam().actions, GetParam().name);
}

// The last argument names each test after its sequence, so names must stay unique and use only
// letters, digits and underscores. The text with an embedded NUL is built with an explicit length,
// since a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrickyTest,
    testing::Values(
        Sequence{"worked_example",
                 {A::Press(), A::Text("H"), A::Text("He"), A::Text("Hel"), A::Text("Hell"), A::Text("Hello"), A::Up(S),
                  A::Up(C), A::Up(C), A::Up(C), A::Up(C), A::Press(), A::Text("Hell"), A::Text("Hel"), A::Text("He"),
                  A::Text("H"), A::Text(""), A::Text("A"), A::Press()}},
        Sequence{"int32_min_start",
                 {A::Text("abc"), A::TypeInto(S, "-2147483648"), A::Press(), A::Down(S), A::Up(S), A::Up(S),
                  A::TypeInto(S, "-2147483648"), A::LeaveField(S), A::TypeInto(S, "-2147483648"), A::Text("abcd"),
                  A::TypeInto(C, "-2147483648"), A::Down(C), A::Press(), A::Text("")}},
        Sequence{"int32_max_start_and_count",
                 {A::Text("abc"), A::TypeInto(S, "2147483647"), A::Up(S), A::TypeInto(S, "2147483647"), A::Text("ab"),
                  A::TypeInto(C, "2147483647"), A::Up(C), A::Press(), A::TypeInto(S, "-2147483647"),
                  A::TypeInto(C, "2147483647"), A::Press()}},
        Sequence{"hex_texts",
                 {A::Text("0123456789abcdefghijklmnopqrstuvwxyz"), A::TypeInto(S, "$1F"), A::TypeInto(C, "x2"),
                  A::Press(), A::TypeInto(S, "0x7FFFFFFF"), A::LeaveField(S), A::TypeInto(S, "$80000000"), A::Up(S),
                  A::TypeInto(C, "0X1f"), A::Down(C), A::TypeInto(S, "-$1"), A::Press(), A::TypeInto(S, "  $A"),
                  A::Press(), A::Text("abc"), A::TypeInto(C, "$"), A::Up(C)}},
        Sequence{"equal_limits",
                 {A::Text("a"), A::Text(""), A::TypeInto(C, "5"), A::Text("ab"), A::Text(""), A::Text("abc"),
                  A::TypeInto(S, "4"), A::TypeInto(C, "2147483647"), A::Up(C), A::Down(C), A::Down(C), A::LeaveField(C),
                  A::TypeInto(C, "-9"), A::LeaveField(C), A::Press()}},
        Sequence{"max_below_min",
                 {A::Text("abc"), A::Text(""), A::Up(S), A::Down(S), A::LeaveField(S), A::Text("abc"),
                  A::TypeInto(S, "9"), A::Up(C), A::Down(C), A::LeaveField(C), A::TypeInto(C, "3"), A::LeaveField(C),
                  A::LeaveField(S), A::Press(), A::TypeInto(S, "0"), A::Press()}},
        Sequence{"texts_that_read_as_the_lower_limit",
                 {A::Text("Hello"), A::TypeInto(S, "-"), A::Press(), A::TypeInto(S, "12a"), A::Up(S),
                  A::TypeInto(S, ""), A::Down(S), A::TypeInto(C, " 3 "), A::LeaveField(C), A::TypeInto(C, "+"),
                  A::Up(C), A::TypeInto(S, "2"), A::TypeInto(C, std::string("1\0", 2)), A::Press()}},
        Sequence{"disabled_fields_ignore_the_user",
                 {A::TypeInto(S, "5"), A::Up(S), A::Down(C), A::LeaveField(C), A::Text("x"), A::TypeInto(S, "0"),
                  A::Up(S), A::TypeInto(C, "0"), A::Text(""), A::TypeInto(C, "7"), A::Press()}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// The core against the reference on seeded pseudo-random sessions.

class Session {
public:
    // The seed alone fixes the run of picks, and with it the session, for a given standard
    // library.
    explicit Session(std::uint32_t seed) : random_(seed) {}

    // Reads the live core state, so edits and keystrokes start from the current texts. Of 12 equal
    // picks: 2 edit the text, 1 replaces it, 2 type a number, 1 types a keystroke, 2 step up, 1
    // steps down, 1 leaves and 2 press Go.
    Action Next(const SideBySide& both) {
        const Which w = Pick(2) == 0 ? S : C;
        switch (Pick(12)) {
        case 0:
        case 1:
            return A::Text(EditedText(both.core.Text()));
        case 2:
            // Half the time a short text of up to 7 bytes, otherwise up to 299 bytes, which pushes
            // the limits far past small field values.
            return A::Text(Chars(Pick(2) == 0 ? Pick(8) : Pick(300)));
        case 3:
        case 4:
            return A::TypeInto(w, Number(both));
        case 5: {
            // Keystrokes in the field: one more character, or one less.
            std::string t = (w == S ? both.core.spe1 : both.core.spe2).Text();
            // Appends when the text is empty, since there is nothing to delete. The 15 candidates
            // are characters that matter when reading a number.
            if (Pick(2) == 0 || t.empty())
                t += "0123456789-+ $x"[Pick(15)];
            else
                t.pop_back();
            return A::TypeInto(w, t);
        }
        case 6:
        case 7:
            return A::Up(w);
        case 8:
            return A::Down(w);
        case 9:
            return A::LeaveField(w);
        default:
            return A::Press();
        }
    }

private:
    // Uniform in 0..n-1; n must be at least 1, or n - 1 wraps to the largest size_t.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    // Draws from 24 bytes, including tab, newline, DEL and two bytes above 0x7f, all of which
    // Describe later prints as \xNN.
    std::string Chars(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += "abcdefgh 0123456789\t\n\x7f\xe9\xff"[Pick(24)];
        return s;
    }

    // Typing, deleting and pasting in the edit box.
    std::string EditedText(std::string t) {
        // `at` ranges over 0..size, so an insert may land at the end; an erase from there removes
        // up to 3 bytes, fewer near the end.
        const std::size_t at = Pick(t.size() + 1);
        switch (Pick(4)) {
        case 0:
            return t + Chars(1);
        case 1:
            // Deleting from an empty text returns it unchanged.
            return t.empty() ? t : t.erase(t.size() - 1);
        case 2:
            return t.insert(at, Chars(1 + Pick(5)));
        default:
            return t.erase(at, Pick(4));
        }
    }

    // What a user types into a field: small numbers near the limits, the
    // extremes, hexadecimal, and texts that do not convert.
    std::string Number(const SideBySide& both) {
        static const char* const odd[] = {
            "-2147483648", "2147483647", "-2147483647", "2147483648", "$7FFFFFFF", "$80000000", "0x10", "x1F",
            "$1F",         "-",          "+",           "",           " 3",        "3 ",        "-0",   "+2",
            "012",         "12a",        "$",           "0x",         "-$1",       "1.5",       "-9",   "99"};
        // One time in three a fixed awkward text; otherwise a decimal from length - 4 to length +
        // 2, around where the limits sit.
        if (Pick(3) == 0)
            return odd[Pick(std::size(odd))];
        // Widened to a signed type before subtracting, so an empty text gives -4 instead of a
        // wrapped unsigned value.
        const auto len = static_cast<long long>(both.core.Text().size());
        return std::to_string(len + static_cast<long long>(Pick(7)) - 4);
    }

    std::mt19937 random_;
};

// 600 sessions of 200 actions each. FAIL returns from the test, so the first failing seed stops
// all later ones.
TEST(RandomSessions, CoreAgreesWithTheReference) {
    constexpr std::uint32_t kSessions = 600;
    constexpr int kActions = 200;
    for (std::uint32_t seed = 1; seed <= kSessions; ++seed) {
        SideBySide both;
        Session session(seed);
        std::vector<Action> played;
        for (int i = 0; i < kActions; ++i) {
            played.push_back(session.Next(both));
            both.Apply(played.back());
            const std::string diff = both.Differences();
            if (!diff.empty()) {
                // The message lists every action of this seed, in scenario form, ready to replay.
                FAIL() << "seed " << seed << ": after\n" << Describe(played) << "they differ in\n" << diff;
            }
        }
    }
}

} // namespace
} // namespace quendle::reference
