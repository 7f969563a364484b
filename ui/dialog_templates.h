// Dialog templates read from resource-script text (the language pack's
// novell.rc): what the control model builds its dialogs from, and what tests
// check the templates against. Only the statements the language packs use are
// understood: DIALOGEX with CAPTION and one control statement per line.
#ifndef GW_UI_DIALOG_TEMPLATES_H
#define GW_UI_DIALOG_TEMPLATES_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

enum class ControlKind { Static, Edit, Button, CheckBox, GroupBox, ListBox, ComboBox, Tab, Other };

struct ControlTemplate {
    ControlKind kind = ControlKind::Other;
    int id = -1;
    std::string text;  // UTF-8
    std::string style; // the style expression as written
    int x = 0, y = 0, width = 0, height = 0;
    bool default_button = false;

    bool has_style(std::string_view flag) const;
    bool hidden() const { return has_style("NOT WS_VISIBLE"); }
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int width = 0, height = 0;
    bool child = false;                    // WS_CHILD: a page inside another window
    std::vector<ControlTemplate> controls; // in tab order

    const ControlTemplate *find(int control_id) const;
};

// Every DIALOGEX of the text, by id.
std::map<int, DialogTemplate> parse_dialog_templates(std::string_view rc_text);

} // namespace gw

#endif
