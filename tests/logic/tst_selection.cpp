#include "logic/selection.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "headless/headless_form.h"

namespace quendle {
namespace {

struct Cut {
    std::int32_t len, start, count;
    TPiece piece;
};

void PrintTo(const Cut& c, std::ostream* os) {
    *os << "len " << c.len << ", start " << c.start << ", count " << c.count << " -> {" << c.piece.offset << ", "
        << c.piece.count << "}";
}

class SubstringTest : public testing::TestWithParam<Cut> {};

TEST_P(SubstringTest, CutsWhatTheFieldsChoose) {
    const Cut c = GetParam();
    EXPECT_EQ(rules::Substring(c.len, c.start, c.count), c.piece) << c.len << " " << c.start << " " << c.count;
}

INSTANTIATE_TEST_SUITE_P(Pieces, SubstringTest,
                         testing::Values(Cut{5, 2, 3, {1, 3}}, Cut{5, 1, 5, {0, 5}}, Cut{5, 5, 1, {4, 1}},
                                         // A start of 0 or below counts as 1.
                                         Cut{3, 0, 2, {0, 2}}, Cut{3, -9, 2, {0, 2}}, Cut{3, INT32_MIN, 2, {0, 2}},
                                         // Too long a count stops at the end, even the largest one.
                                         Cut{3, 2, 9, {1, 2}}, Cut{3, 1, INT32_MAX, {0, 3}},
                                         Cut{3, 3, INT32_MAX, {2, 1}},
                                         // Nothing to cut.
                                         Cut{0, 1, 1, {}}, Cut{3, 4, 1, {}}, Cut{3, INT32_MAX, 1, {}},
                                         Cut{3, 1, -1, {}}, Cut{3, 1, INT32_MIN, {}}, Cut{3, 2, 0, {1, 0}},
                                         Cut{INT32_MAX, INT32_MAX, INT32_MAX, {INT32_MAX - 1, 1}}));

// A form with "Hello" typed and the start and count set as the user would.
class FormTest : public testing::Test {
protected:
    void TypeHello(const char* start, const char* count) {
        form.SetText("Hello");
        form.spe1.UserSetText(start);
        form.spe2.UserSetText(count);
    }
    THeadlessForm form;
};

TEST_F(FormTest, StartsInTheStoredState) {
    EXPECT_EQ(form.Text(), "");
    EXPECT_EQ(form.Caption(), "");
    EXPECT_EQ(form.spe1.Text(), "1");
    EXPECT_EQ(form.spe1.MinValue(), 1);
    EXPECT_EQ(form.spe1.MaxValue(), 1);
    EXPECT_FALSE(form.spe1.Enabled());
    EXPECT_EQ(form.spe2.Text(), "1");
    EXPECT_EQ(form.spe2.MinValue(), 0);
    EXPECT_EQ(form.spe2.MaxValue(), 1);
    EXPECT_FALSE(form.spe2.Enabled());
    // Building the form ran no handler.
    EXPECT_EQ(form.spe1.ChangeCount(), 0);
}

TEST_F(FormTest, StartRuleRunsNestedBeforeTheCountIsBounded) {
    TypeHello("5", "1");
    struct Seen {
        std::int32_t start_max, count_max;
        bool start_enabled;
    };
    std::vector<Seen> seen;
    auto rule = form.spe1.OnChange;
    form.spe1.OnChange = [&](TSpinEditModel* sender) {
        rule(sender);
        seen.push_back({form.spe1.MaxValue(), form.spe2.MaxValue(), form.spe1.Enabled()});
    };

    form.SetText("He");
    // The nested run saw the start's new limit, had already bounded the count
    // itself, and came before the fields were enabled or disabled.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].start_max, 2);
    EXPECT_EQ(seen[0].count_max, 1);
    EXPECT_TRUE(seen[0].start_enabled);
    EXPECT_EQ(form.spe1.Text(), "2");

    form.SetText("H");
    EXPECT_EQ(form.spe1.Text(), "1");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].start_enabled); // disabled only afterwards
    EXPECT_FALSE(form.spe1.Enabled());
    EXPECT_TRUE(form.spe2.Enabled());
}

TEST_F(FormTest, RulesWriteOnlyValuesAboveTheNewMaximum) {
    TypeHello("2", "-3");
    // A count below its minimum is not raised by the rules.
    form.SetText("Hell");
    EXPECT_EQ(form.spe2.Text(), "-3");
    EXPECT_EQ(form.spe2.MaxValue(), 3);
    // An unreadable start reads as 1 and is left as typed.
    form.spe1.UserSetText("?");
    form.SetText("Hel");
    EXPECT_EQ(form.spe1.Text(), "?");
    EXPECT_EQ(form.spe2.MaxValue(), 3);
}

TEST_F(FormTest, GoCutsWithoutLimitsAndReplacesTheCaption) {
    TypeHello("2", "3");
    form.btnGoClick(nullptr);
    EXPECT_EQ(form.Caption(), "ell");
    // Typed values beyond the limits are read as they stand.
    form.spe2.UserSetText("40");
    form.btnGoClick(nullptr);
    EXPECT_EQ(form.Caption(), "ello");
    form.spe1.UserSetText("9");
    form.btnGoClick(nullptr);
    EXPECT_EQ(form.Caption(), "");
}

TEST_F(FormTest, BytesAreCharacters) {
    const std::string text("a\0b\x01\xff", 5);
    form.SetText(text);
    EXPECT_EQ(form.spe1.MaxValue(), 5);
    form.spe1.UserSetText("2");
    form.spe2.UserSetText("9");
    form.btnGoClick(nullptr);
    EXPECT_EQ(form.Caption(), text.substr(1));
}

} // namespace
} // namespace quendle
