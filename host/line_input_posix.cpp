/*
 * Reads command lines through editline when the input is a terminal and through std::getline
 * otherwise. The constructor installs the completion hook, and set_words fills a process-wide list
 * that the hook's generator matches against while readline runs.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <istream>
#include <mutex>

#include <editline/readline.h>

#include "host/host_os.h"
#include "host/line_input.h"

namespace gw::gwhost {

namespace {

std::mutex g_words_mutex; // guards g_words
std::vector<std::string> g_words;

char *next_word(const char *text, int state) {
    static size_t index;
    static std::vector<std::string> words;
    // State 0 starts a new completion: the list is copied under the lock, so the following calls
    // walk a stable copy even if set_words runs in between.
    if (state == 0) {
        index = 0;
        std::lock_guard<std::mutex> lock(g_words_mutex);
        words = g_words;
    }
    size_t length = std::strlen(text);
    while (index < words.size()) {
        const std::string &w = words[index++];
        // Whoever receives a match releases it with free, so it must come from malloc, as strdup's
        // does.
        if (w.compare(0, length, text) == 0) return strdup(w.c_str());
    }
    return nullptr;
}

char **complete(const char *text, int, int) {
    // Keeps the library from falling back to file name completion when no word matches.
    rl_attempted_completion_over = 1;
    return rl_completion_matches(text, next_word);
}

} // namespace

LineInput::LineInput(std::istream &in, bool is_stdin)
    : in_(in), editing_(is_stdin && testing::stdin_is_terminal()) {
    if (editing_) {
        rl_readline_name = const_cast<char *>("gwhost");
        rl_attempted_completion_function = complete;
        using_history();
    }
}

LineInput::~LineInput() = default;

std::optional<std::string> LineInput::read(const std::string &prompt) {
    if (!editing_) {
        std::string line;
        if (!std::getline(in_, line)) return std::nullopt;
        return line;
    }
    char *raw = readline(prompt.c_str());
    if (!raw) return std::nullopt;
    std::string line = raw;
    std::free(raw);
    // Blank lines are still returned, but stay out of the history.
    if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
    return line;
}

void LineInput::set_words(std::vector<std::string> words) {
    std::lock_guard<std::mutex> lock(g_words_mutex);
    g_words = std::move(words);
}

} // namespace gw::gwhost
