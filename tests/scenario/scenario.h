#pragma once

#include <iosfwd>
#include <string>

namespace quendle::scenario {

// Runs one scenario file on a fresh headless form. Every failing expectation
// and every malformed line is reported on `out` as "FILE:LINE: ...". Returns
// true when the file was well formed and every expectation held.
bool RunFile(const std::string& path, std::ostream& out);

// The same for a scenario held in memory; `name` stands for the file in the
// reports.
bool RunText(const std::string& name, const std::string& text, std::ostream& out);

} // namespace quendle::scenario
