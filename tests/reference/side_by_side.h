#pragma once

// The core and the reference model driven together: each user action goes to
// both, and Differences() lists every piece of visible state on which they
// disagree.

#include <string>
#include <vector>

#include "headless/headless_form.h"
#include "reference_model.h"

namespace quendle::reference {

struct Action {
    enum class Kind { SetText, Type, StepUp, StepDown, Leave, Go };
    Kind kind = Kind::Go;
    Which field = Which::Start; // Type, StepUp, StepDown, Leave
    std::string text;           // SetText, Type

    static Action Text(std::string t) { return {Kind::SetText, Which::Start, std::move(t)}; }
    static Action TypeInto(Which w, std::string t) { return {Kind::Type, w, std::move(t)}; }
    static Action Up(Which w) { return {Kind::StepUp, w, {}}; }
    static Action Down(Which w) { return {Kind::StepDown, w, {}}; }
    static Action LeaveField(Which w) { return {Kind::Leave, w, {}}; }
    static Action Press() { return {Kind::Go, Which::Start, {}}; }
};

// The action as a scenario line ("text abc", "start.up", "go", ...), so that a
// failing sequence can be replayed with quendle-scenario. Bytes that a line
// cannot hold are written as \xNN, and a text longer than `limit` bytes is
// shortened and marked with its length.
std::string Describe(const Action& action, std::size_t limit = 200);
// One line per action.
std::string Describe(const std::vector<Action>& actions, std::size_t limit = 200);

class SideBySide {
public:
    THeadlessForm core;
    Model<> model;

    void Apply(const Action& action);
    // Empty when the core and the model agree on the edit box's text, both
    // fields' text, value, limits, increment, enabled flags and change counts,
    // and the panel's caption; otherwise one line per difference.
    std::string Differences() const;
};

} // namespace quendle::reference
