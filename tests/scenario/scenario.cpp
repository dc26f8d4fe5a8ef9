/*
 * Reads scenario text line by line into Steps, then plays them on one fresh THeadlessForm. RunText
 * parses every line first; any malformed line prevents the run, so a broken file reports all its
 * syntax errors and executes nothing. Each Step is a closure that either acts on the form and
 * returns an empty string, or checks an expectation and returns its failure text. RunText prints
 * each failure with the file name and the scenario line number, and later lines still run after a
 * failed expectation. RunFile reads a whole file in binary mode and hands it to RunText.
 */
#include "scenario.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "headless/headless_form.h"

namespace quendle::scenario {

namespace {

// Whole-string decimal through from_chars: a leading '-' is accepted, while '+', spaces, trailing
// bytes and overflow all give nullopt. Empty input is rejected explicitly.
std::optional<long long> ParseDecimal(std::string_view s) {
    long long v = 0;
    const auto end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    if (s.empty() || r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return v;
}

// Parsed as long long first, so values just outside 32 bits are rejected rather than wrapped; for
// example 2147483648 gives nullopt.
std::optional<std::int32_t> ParseInt32(std::string_view s) {
    const auto v = ParseDecimal(s);
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// Only spaces and tabs count as blanks here, as in Words.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Splits on runs of spaces and tabs and drops empty pieces. The views point into `s`, which must
// outlive them.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const std::size_t begin = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > begin)
            words.push_back(s.substr(begin, i - begin));
    }
    return words;
}

std::string Quote(std::string_view s) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // a literal added in front of a temporary string.
    std::string quoted;
    quoted.reserve(s.size() + 2);
    quoted.append(1, '"').append(s).append(1, '"');
    return quoted;
}

// One line turned into something to do. `act` performs an action or checks an
// expectation; an expectation returns the failure text, empty when it held.
using Step = std::function<std::string(THeadlessForm&)>;

// Keeps the scenario line number so that failures at run time point at the line they came from.
struct Line {
    int number = 0;
    Step step;
};

// Any name other than "start" selects spe2; callers pass one of the two literals or a name already
// checked with IsField.
TSpinEditModel& Field(THeadlessForm& form, std::string_view name) {
    return name == "start" ? form.spe1 : form.spe2;
}

bool IsField(std::string_view name) {
    return name == "start" || name == "count";
}

// The rest of a line after its keyword and the single space that follows it;
// the keyword alone gives the empty string.
std::optional<std::string> RestAfter(std::string_view line, std::string_view keyword) {
    // With keyword "text": "text abc" gives "abc", and "text  a" gives " a", keeping further
    // spaces as part of the text. "textual" gives nullopt because the next byte is not a space.
    if (line == keyword)
        return std::string();
    if (line.size() > keyword.size() && line.substr(0, keyword.size()) == keyword && line[keyword.size()] == ' ')
        return std::string(line.substr(keyword.size() + 1));
    return std::nullopt;
}

std::string DescribeField(const TSpinEditModel& f) {
    return Quote(f.Text()) + " " + std::to_string(f.MinValue()) + ".." + std::to_string(f.MaxValue()) + " " +
           (f.Enabled() ? "enabled" : "disabled");
}

// `expect start "TEXT" MIN..MAX enabled|disabled`, read from the right so that
// the quoted text may hold anything, quotes and spaces included.
std::optional<Step> ParseFieldExpectation(std::string_view field, std::string_view rest, std::string& error) {
    // Reads from the right: the last word must be the state, the word before it MIN..MAX, and all
    // that is left must be one quoted text. For example, "a b" 1..3 enabled gives text a b with
    // limits 1 and 3.
    rest = Trim(rest);
    const auto state_at = rest.find_last_of(" \t");
    if (state_at == std::string_view::npos) {
        error = "expected \"TEXT\" MIN..MAX enabled|disabled";
        return std::nullopt;
    }
    const std::string_view state = rest.substr(state_at + 1);
    if (state != "enabled" && state != "disabled") {
        error = "the state must be enabled or disabled, not " + Quote(state);
        return std::nullopt;
    }
    rest = Trim(rest.substr(0, state_at));
    const auto range_at = rest.find_last_of(" \t");
    if (range_at == std::string_view::npos) {
        error = "expected \"TEXT\" MIN..MAX before the state";
        return std::nullopt;
    }
    const std::string_view range = rest.substr(range_at + 1);
    const auto dots = range.find("..");
    const auto min = dots == std::string_view::npos ? std::nullopt : ParseInt32(range.substr(0, dots));
    const auto max = dots == std::string_view::npos ? std::nullopt : ParseInt32(range.substr(dots + 2));
    if (!min || !max) {
        error = "the limits must read MIN..MAX in 32-bit decimal, not " + Quote(range);
        return std::nullopt;
    }
    const std::string_view quoted = Trim(rest.substr(0, range_at));
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        error = "the field's text must stand between double quotes";
        return std::nullopt;
    }
    const std::string text(quoted.substr(1, quoted.size() - 2));
    const bool enabled = state == "enabled";
    const std::string name(field);
    // Captures copies, since the views into the line are gone by the time the step runs.
    return Step([=, lo = *min, hi = *max](THeadlessForm& form) -> std::string {
        const TSpinEditModel& f = Field(form, name);
        if (f.Text() == text && f.MinValue() == lo && f.MaxValue() == hi && f.Enabled() == enabled)
            return {};
        return "expected " + name + " " + Quote(text) + " " + std::to_string(lo) + ".." + std::to_string(hi) + " " +
               (enabled ? "enabled" : "disabled") + ", found " + DescribeField(f);
    });
}

std::optional<Step> ParseLine(std::string_view line, std::string& error) {
    // The free-text forms are matched before the line is split into words, so their texts keep
    // inner and trailing spaces; leading blanks were already stripped by RunText.
    if (auto rest = RestAfter(line, "text")) {
        return Step([text = *rest](THeadlessForm& form) {
            form.SetText(text);
            return std::string();
        });
    }
    // A bare "expect result" expects an empty caption.
    if (auto rest = RestAfter(line, "expect result")) {
        return Step([want = *rest](THeadlessForm& form) -> std::string {
            if (form.Caption() == want)
                return {};
            return "expected result " + Quote(want) + ", found " + Quote(form.Caption());
        });
    }
    for (const std::string_view field : {"start", "count"}) {
        const std::string name(field);
        if (auto rest = RestAfter(line, name + ".text")) {
            return Step([name, text = *rest](THeadlessForm& form) {
                Field(form, name).UserSetText(text);
                return std::string();
            });
        }
    }

    // What remains is either a single-word action or one of the expect forms.
    const auto words = Words(line);
    if (words.empty()) {
        error = "empty line";
        return std::nullopt;
    }
    const std::string_view keyword = words[0];

    // A one-word line is go, or FIELD.up, FIELD.down or FIELD.leave; any other FIELD.x word falls
    // through to the malformed-line error.
    if (words.size() == 1) {
        const auto dot = keyword.find('.');
        if (keyword == "go") {
            return Step([](THeadlessForm& form) {
                form.btnGoClick(nullptr);
                return std::string();
            });
        }
        if (dot != std::string_view::npos && IsField(keyword.substr(0, dot))) {
            const std::string name(keyword.substr(0, dot));
            const std::string_view action = keyword.substr(dot + 1);
            // The member pointer fixes the call at parse time; the closure then applies it to
            // whichever field the name selects.
            void (TSpinEditModel::*member)() = nullptr;
            if (action == "up")
                member = &TSpinEditModel::StepUp;
            else if (action == "down")
                member = &TSpinEditModel::StepDown;
            else if (action == "leave")
                member = &TSpinEditModel::Leave;
            if (member) {
                return Step([name, member](THeadlessForm& form) {
                    (Field(form, name).*member)();
                    return std::string();
                });
            }
        }
    }

    if (keyword == "expect" && words.size() >= 2) {
        if (IsField(words[1])) {
            // Finds the field name in the original line so the rest keeps its spacing and quotes.
            // The first match is the second word, since "expect" contains neither field name.
            const auto at = line.find(words[1]) + words[1].size();
            return ParseFieldExpectation(words[1], line.substr(at), error);
        }
        // Exactly four words: expect value or changes, then a field, then a number.
        if ((words[1] == "value" || words[1] == "changes") && words.size() == 4 && IsField(words[2])) {
            const auto n = ParseInt32(words[3]);
            if (!n) {
                error = "expected a 32-bit decimal number, not " + Quote(words[3]);
                return std::nullopt;
            }
            const std::string name(words[2]);
            if (words[1] == "value") {
                return Step([name, want = *n](THeadlessForm& form) -> std::string {
                    const std::int32_t got = Field(form, name).Value();
                    if (got == want)
                        return {};
                    return "expected value " + name + " " + std::to_string(want) + ", found " + std::to_string(got);
                });
            }
            return Step([name, want = *n](THeadlessForm& form) -> std::string {
                const long got = Field(form, name).ChangeCount();
                if (got == want)
                    return {};
                return "expected changes " + name + " " + std::to_string(want) + ", found " + std::to_string(got);
            });
        }
    }

    error = "malformed line: " + Quote(line);
    return std::nullopt;
}

} // namespace

bool RunText(const std::string& name, const std::string& text, std::ostream& out) {
    std::vector<Line> lines;
    bool well_formed = true;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') // a file saved with CRLF endings
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // Blank lines and lines starting with # after leading blanks produce no Step, but they
        // still advance the line number.
        if (Trim(line).empty() || line.front() == '#')
            continue;
        std::string error;
        if (auto step = ParseLine(line, error)) {
            lines.push_back({number, std::move(*step)});
        } else {
            out << name << ":" << number << ": " << error << "\n";
            well_formed = false;
        }
    }
    // Nothing runs when any line was malformed; the errors have already been printed.
    if (!well_formed)
        return false;

    // One form is shared by all steps, so each line sees the state the lines before it left.
    THeadlessForm form;
    bool passed = true;
    for (const Line& line : lines) {
        const std::string failure = line.step(form);
        if (!failure.empty()) {
            out << name << ":" << line.number << ": " << failure << "\n";
            passed = false;
        }
    }
    return passed;
}

bool RunFile(const std::string& path, std::ostream& out) {
    // Binary mode keeps CR bytes, which RunText strips itself, so line handling is the same on
    // every platform.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out << path << ": cannot be read\n";
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return RunText(path, contents.str(), out);
}

} // namespace quendle::scenario
