// Reading command lines: with line editing, history and completion of
// command names on an interactive terminal (natively), plain lines otherwise.
#ifndef GW_HOST_LINE_INPUT_H
#define GW_HOST_LINE_INPUT_H

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace gw::gwhost {

class LineInput {
  public:
    // Lines come from `in`; line editing only when `in` is the process's
    // standard input and that is a terminal.
    LineInput(std::istream &in, bool is_stdin);
    ~LineInput();
    LineInput(const LineInput &) = delete;
    LineInput &operator=(const LineInput &) = delete;

    // The next line after showing `prompt`; nothing at the end of input.
    std::optional<std::string> read(const std::string &prompt);
    // Words offered for completion (command names, contact names).
    void set_words(std::vector<std::string> words);
    bool editing() const { return editing_; }

  private:
    std::istream &in_;
    bool editing_ = false;
};

} // namespace gw::gwhost

#endif
