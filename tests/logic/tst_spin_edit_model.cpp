#include "logic/spin_edit_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace quendle {
namespace {

struct Write {
    std::int32_t min, max, v, stored;
};

void PrintTo(const Write& w, std::ostream* os) {
    *os << "limits " << w.min << ".." << w.max << ", write " << w.v << " -> " << w.stored;
}

class WriteRuleTest : public testing::TestWithParam<Write> {};

TEST_P(WriteRuleTest, StoresTheBoundedNumber) {
    const Write w = GetParam();
    TSpinEditModel field;
    field.SetMinValue(w.min);
    field.SetMaxValue(w.max);
    field.SetValue(w.v);
    EXPECT_EQ(field.Text(), std::to_string(w.stored));
    // The limits themselves are never touched by a write.
    EXPECT_EQ(field.MinValue(), w.min);
    EXPECT_EQ(field.MaxValue(), w.max);
}

INSTANTIATE_TEST_SUITE_P(Limits, WriteRuleTest,
                         testing::Values(Write{1, 5, 3, 3}, Write{1, 5, 0, 1}, Write{1, 5, 9, 5}, Write{1, 5, 5, 5},
                                         // Equal limits apply no limit at all.
                                         Write{0, 0, 7, 7}, Write{0, 0, -7, -7}, Write{3, 3, INT32_MIN, INT32_MIN},
                                         // A maximum below the minimum: below the minimum gives the
                                         // minimum, everything else the maximum.
                                         Write{1, 0, 0, 1}, Write{1, 0, 1, 0}, Write{0, -5, -5, 0}, Write{0, -5, 7, -5},
                                         Write{0, -5, -6, 0}));

// Records every change notification with the text it saw.
struct Recorder {
    std::vector<std::string> seen;
    void Attach(TSpinEditModel& field) {
        field.OnChange = [this](TSpinEditModel* sender) { seen.push_back(sender->Text()); };
    }
};

TEST(SpinEditTest, RaisesChangeOnlyWhenTheTextDiffers) {
    TSpinEditModel field;
    field.SetMinValue(0);
    field.SetMaxValue(10);
    Recorder recorder;
    recorder.Attach(field);

    field.SetValue(4);
    field.SetValue(4);    // already shown
    field.SetText("4");   // the same text
    field.SetValue(99);   // 10
    field.SetValue(10);   // already shown
    field.SetText("010"); // same number, other text
    field.SetValue(10);   // back to "10"
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"4", "10", "010", "10"}));
    EXPECT_EQ(field.ChangeCount(), 4);
}

TEST(SpinEditTest, ReadIgnoresTheLimitsAndFallsBackToTheMinimum) {
    TSpinEditModel field;
    field.SetMinValue(2);
    field.SetMaxValue(3);
    field.SetText("9");
    EXPECT_EQ(field.Value(), 9);
    field.SetText("nine");
    EXPECT_EQ(field.Value(), 2);
    // Changing the limits leaves the text alone and raises nothing.
    Recorder recorder;
    recorder.Attach(field);
    field.SetText("9");
    field.SetMaxValue(1);
    field.SetMinValue(0);
    field.SetEnabled(false);
    EXPECT_EQ(field.Text(), "9");
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"9"});
}

TEST(SpinEditTest, StepsWrapAndObeyTheWriteRule) {
    TSpinEditModel field;
    field.SetMinValue(1);
    field.SetMaxValue(5);
    field.SetText("5");
    Recorder recorder;
    recorder.Attach(field);
    field.StepUp(); // at the maximum: nothing changes, nothing is raised
    EXPECT_EQ(field.Text(), "5");
    EXPECT_TRUE(recorder.seen.empty());
    field.StepDown();
    EXPECT_EQ(field.Text(), "4");

    // An unreadable text steps from the minimum.
    field.SetText("x");
    field.StepUp();
    EXPECT_EQ(field.Text(), "2");

    // With equal limits the step wraps through the whole 32-bit range.
    field.SetMinValue(0);
    field.SetMaxValue(0);
    field.SetText("2147483647");
    field.StepUp();
    EXPECT_EQ(field.Text(), "-2147483648");
    field.SetIncrement(-3);
    field.StepDown();
    EXPECT_EQ(field.Text(), "-2147483645");
}

TEST(SpinEditTest, LeavingSnapsOnlyWhatTheWriteRuleWouldChange) {
    struct Case {
        std::int32_t min, max;
        std::string text, after;
    };
    for (const Case& c : {
             Case{1, 3, "9", "3"},
             Case{1, 3, "-4", "1"},
             Case{1, 3, "2", "2"},
             Case{1, 3, "02", "02"},   // reads 2, inside: the text stays
             Case{1, 3, "abc", "abc"}, // reads as the minimum, inside
             Case{0, 0, "77", "77"},   // no limit applies
             Case{0, -5, "-5", "0"},   // maximum below minimum
             Case{0, -5, "$1F", "-5"},
         }) {
        TSpinEditModel field;
        field.SetMinValue(c.min);
        field.SetMaxValue(c.max);
        field.SetText(c.text);
        EXPECT_EQ(field.WouldSnap(), c.after != c.text) << c.text;
        field.Leave();
        EXPECT_EQ(field.Text(), c.after) << c.min << ".." << c.max << " " << c.text;
    }
}

TEST(SpinEditTest, DisabledFieldTakesNoUserAction) {
    TSpinEditModel field;
    field.SetMinValue(1);
    field.SetMaxValue(5);
    field.SetText("9");
    field.SetEnabled(false);
    field.StepUp();
    field.StepDown();
    field.Leave();
    field.UserSetText("3");
    EXPECT_EQ(field.Text(), "9");
    // The program itself still writes a disabled field.
    field.SetValue(2);
    EXPECT_EQ(field.Text(), "2");

    field.SetEnabled(true);
    field.SetEditorEnabled(false);
    field.UserSetText("3");
    EXPECT_EQ(field.Text(), "2");
    field.StepUp();
    EXPECT_EQ(field.Text(), "3");
}

} // namespace
} // namespace quendle
