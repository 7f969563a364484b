#include <iostream>
#include <istream>

#include "host/host_os.h"
#include "host/line_input.h"

namespace gw::gwhost {

// The Windows console edits the line itself (and keeps a history of it);
// the host reads plain lines.
LineInput::LineInput(std::istream &in, bool is_stdin)
    : in_(in), editing_(is_stdin && testing::stdin_is_terminal()) {}

LineInput::~LineInput() = default;

std::optional<std::string> LineInput::read(const std::string &prompt) {
    if (editing_) std::cout << prompt << std::flush;
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    return line;
}

void LineInput::set_words(std::vector<std::string>) {}

} // namespace gw::gwhost
