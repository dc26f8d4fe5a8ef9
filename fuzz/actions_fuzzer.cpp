// Any bytes read as a session of user actions (edits of the text of every
// kind, typing and pasting into either field, steps, leaving a field, "Go"),
// played on the core and the reference model side by side. The two must agree
// on all visible state after every action.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "byte_input.h"
#include "side_by_side.h"

namespace {

using quendle::fuzz::Input;
using quendle::reference::Action;
using quendle::reference::SideBySide;
using quendle::reference::Which;

// Texts longer than this are cut back. Every action copies the text a few
// times under the address sanitizer, so far longer ones would slow the
// fuzzer to a crawl without reaching any new rule.
constexpr std::size_t kMaxText = std::size_t{1} << 16;

// Which field an action is for.
Which Field(Input& in) { return (in.Byte() & 1) != 0 ? Which::Count : Which::Start; }

// Field texts a user may type that the fuzzer would rarely build byte by byte.
const char* const kNumbers[] = {"-2147483648", "2147483647", "-2147483647", "2147483648", "-2147483649",
                                "4294967295",  "$7FFFFFFF",  "$80000000",   "$FFFFFFFF",  "0x7fffffff",
                                "0X10",        "x1F",        "X1f",         "$1F",        "-",
                                "+",           "",           " 3",          "3 ",         "-0",
                                "+2",          "0012",       "12a",         "$",          "0x",
                                "x",           "-$1",        "+$1",         "1.5",        "1,5",
                                "-9",          "0",          "1",           "2",          "99999999999"};

std::size_t Position(Input& in, const std::string& text) {
    return in.Number(3) % (text.size() + 1);
}

void Cap(std::string& text) {
    if (text.size() > kMaxText)
        text.resize(kMaxText);
}

// The actions on the fields and the "Go" button, for op 6 and above.
Action FieldOrButton(std::uint8_t op, Input& in, const SideBySide& both) {
    switch (op) {
    case 6:
    case 7: { // typing and pasting into a field
        const Which w = Field(in);
        std::string t = (w == Which::Start ? both.core.spe1 : both.core.spe2).Text();
        switch (in.Byte() % 6) {
        case 0:
            t = in.Bytes(in.Byte() % 32);
            break;
        case 1:
            t.insert(Position(in, t), 1, static_cast<char>(in.Byte()));
            break;
        case 2:
            t.erase(Position(in, t), 1);
            break;
        case 3:
            t = kNumbers[in.Byte() % std::size(kNumbers)];
            break;
        case 4: // a number near the text's length, where the limits lie
            t = std::to_string(static_cast<long long>(both.core.Text().size()) + in.Byte() % 9 - 4);
            break;
        default:
            t += in.Bytes(in.Byte() % 8);
            break;
        }
        return Action::TypeInto(w, std::move(t));
    }
    case 8:
    case 9:
        return Action::Up(Field(in));
    case 10:
    case 11:
        return Action::Down(Field(in));
    case 12:
    case 13:
        return Action::LeaveField(Field(in));
    default:
        return Action::Press();
    }
}

// The next action, worked out from the input and the core's present state.
Action Next(Input& in, const SideBySide& both) {
    const std::uint8_t op = in.Byte() % 16;
    if (op >= 6)
        return FieldOrButton(op, in, both);
    std::string text = both.core.Text();
    switch (op) {
    case 0: { // typing or pasting at a position
        const std::size_t at = Position(in, text);
        text.insert(at, in.Bytes(in.Byte() % 64));
        break;
    }
    case 1: { // Delete, Backspace or cutting a selection
        const std::size_t at = Position(in, text);
        text.erase(at, std::size_t{in.Byte()} + 1);
        break;
    }
    case 2: { // pasting over a selection
        const std::size_t at = Position(in, text);
        const std::size_t n = in.Number(2);
        text.replace(at, n, in.Bytes(in.Byte()));
        break;
    }
    case 3: { // a run of one byte, up to 64 KiB long, short ones the likeliest
        const std::size_t at = Position(in, text);
        const char c = static_cast<char>(in.Byte());
        const int scale = in.Byte() % 17;
        const std::size_t n = 1 + in.Number(2) % (std::size_t{1} << scale);
        text.insert(at, n, c);
        break;
    }
    case 4: // select all and paste
        text = in.Bytes(in.Byte());
        break;
    default: // select all and delete
        text.clear();
        break;
    }
    Cap(text);
    return Action::Text(std::move(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    SideBySide both;
    std::vector<std::string> played;
    while (!in.Empty()) {
        const Action action = Next(in, both);
        played.push_back(quendle::reference::Describe(action, 80));
        both.Apply(action);
        const std::string diff = both.Differences();
        if (!diff.empty()) {
            std::fprintf(stderr, "The core and the reference differ after:\n");
            for (const std::string& line : played)
                std::fprintf(stderr, "%s\n", line.c_str());
            std::fprintf(stderr, "in:\n%s", diff.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
