/*
 * Turns a stream of element starts, attributes and element ends into a linked tree of heap nodes,
 * and frees such trees. The builder keeps a stack of open elements, each with its last child and
 * last attribute, so appending needs no walk along the lists. A node is linked in as soon as it
 * starts, so a builder destroyed halfway frees the partial tree through its root.
 */
#include "host/xml_tree.h"

#include <cstring>

namespace gw::testing {

namespace {

char *copy_text(const std::string &s) {
    auto *p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

void free_attributes(XmlAttributeNode *a) {
    while (a) {
        XmlAttributeNode *next = a->next;
        delete[] a->name;
        delete[] a->value;
        delete a;
        a = next;
    }
}

} // namespace

XmlElementNode *build_xml_tree(const std::string &path) {
    if (path.empty()) return nullptr;
    return parse_xml_file(path);
}

// Without recursion: a deeply nested file must not exhaust the stack.
void free_xml_tree(XmlElementNode *root) {
    std::vector<XmlElementNode *> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        XmlElementNode *e = pending.back();
        pending.pop_back();
        // Both links are read before the node is deleted below; siblings of the root passed in are
        // freed as well.
        if (e->next_sibling) pending.push_back(e->next_sibling);
        if (e->first_child) pending.push_back(e->first_child);
        free_attributes(e->first_attribute);
        delete[] e->name;
        delete e;
    }
}

XmlTreeBuilder::~XmlTreeBuilder() { free_xml_tree(root_); }

void XmlTreeBuilder::start_element(const std::string &name) {
    auto *e = new XmlElementNode{};
    e->name = copy_text(name);
    if (open_.empty()) {
        // The discarded element is not pushed, so the stack stays empty and the attribute and end
        // calls that follow do nothing.
        if (root_) { // a second root: not well-formed
            free_xml_tree(e);
            return;
        }
        root_ = e;
    } else {
        Open &parent = open_.back();
        if (parent.last_child)
            parent.last_child->next_sibling = e;
        else
            parent.node->first_child = e;
        parent.last_child = e;
    }
    open_.push_back({e, nullptr, nullptr});
}

void XmlTreeBuilder::attribute(const std::string &name, const std::string &value) {
    if (open_.empty()) return;
    Open &o = open_.back();
    auto *a = new XmlAttributeNode{};
    a->name = copy_text(name);
    a->value = copy_text(value);
    if (o.last_attribute)
        o.last_attribute->next = a;
    else
        o.node->first_attribute = a;
    o.last_attribute = a;
}

void XmlTreeBuilder::end_element() {
    if (!open_.empty()) open_.pop_back();
}

XmlElementNode *XmlTreeBuilder::finish() {
    // Clearing root_ hands the tree over, so the destructor will not free it; a second call
    // returns null.
    if (!open_.empty()) return nullptr;
    XmlElementNode *root = root_;
    root_ = nullptr;
    return root;
}

} // namespace gw::testing
