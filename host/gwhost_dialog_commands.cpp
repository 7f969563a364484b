/*
 * Lets the console user list the plug-in's open dialogs and work one control at a time. A "dialog"
 * command has its words checked in full before anything is touched; then the open windows are
 * noted, the dialog driver acts on them, and the host settles before the windows are counted
 * again. The driver's functions return lines of text, which go to the user through the session.
 */
#include "host/gwhost_dialog_commands.h"

#include <string>
#include <vector>

#include "host/dialog_driver.h"
#include "host/gwhost_session.h"

namespace gw::gwhost {

namespace {

using Args = std::vector<std::string>;

// A control id as the templates give it: a positive number.
bool parse_id(const std::string &word, int &id) {
    // Digits only, so signs and spaces are refused, and at most five of them, so std::stoi cannot
    // overflow: the largest id is 99999. "0" gets past this test but fails the last one.
    if (word.empty() || word.size() > 5 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = std::stoi(word);
    return id > 0;
}

void say_all(Session &s, const std::vector<std::string> &lines) {
    for (const std::string &l : lines)
        s.say(l);
}

Outcome cmd_dialogs(Session &s, const Args &) {
    say_all(s, describe_dialogs(s.model().dialog_windows()));
    return Outcome::done;
}

Outcome cmd_dialog(Session &s, const Args &args) {
    // args[0] and args[1] are read unchecked, which relies on the minimum of 2 given when the
    // command is added.
    const std::string &verb = args[0];
    int id = 0;
    if (!parse_id(args[1], id)) return Outcome::usage;
    const bool known = verb == "text" || verb == "click" || verb == "check" || verb == "select";
    // Counts include the verb and the id, so "check 5 on" has three words. "text" has no condition
    // of its own: with two words it reads the control, with more it types.
    if (!known ||
        (verb == "check" && (args.size() != 3 || (args[2] != "on" && args[2] != "off"))) ||
        (verb == "select" && args.size() < 3) || (verb == "click" && args.size() != 2))
        return Outcome::usage;
    // The windows and the mark must both be taken before the action, since settling and the
    // comparison below measure from here.
    std::vector<void *> before = s.model().dialog_windows();
    uint64_t mark = s.host().mark();
    if (verb == "text" && args.size() > 2) {
        // "" types an empty field.
        std::string text = join_arguments(args, 2);
        say_all(s, type_text(before, id, text == "\"\"" ? std::string() : text));
    } else if (verb == "text")
        say_all(s, read_control(before, id));
    else if (verb == "check")
        say_all(s, set_checked(before, id, args[2] == "on"));
    else if (verb == "select")
        say_all(s, select_item(before, id, join_arguments(args, 2)));
    else
        say_all(s, press_button(before, id));
    // What the dialog did with it: boxes, requests, a dialog closed or opened.
    s.settle(mark);
    // Only the counts are compared: from 2 windows, 1 left reads as closed and 3 as opened, while
    // an equal count prints nothing.
    size_t now = s.model().dialog_windows().size();
    if (now < before.size())
        s.say("the dialog closed");
    else if (now > before.size())
        s.say("the plug-in opened a dialog (see dialogs)");
    return Outcome::done;
}

} // namespace

void add_dialog_commands(Session &s) {
    s.add_command(
        {"dialogs", "", "lists the plug-in's open dialogs with their controls' ids", cmd_dialogs});
    s.add_command({"dialog",
                   "text ID [TEXT...|\"\"] | click ID | check ID on|off | select ID ITEM...",
                   "reads or types a dialog control's text, presses a button (1 OK, 2 Cancel), "
                   "ticks a check box, chooses a list, combo or tab item",
                   cmd_dialog, 2});
}

} // namespace gw::gwhost
