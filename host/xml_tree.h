// The host's XML service: a file parsed into the element and attribute
// nodes the plug-in walks (XmlElementNode / XmlAttributeNode).
#ifndef GW_HOST_XML_TREE_H
#define GW_HOST_XML_TREE_H

#include <string>
#include <vector>

#include "hostapi/host_records.h"

namespace gw::testing {

// The root element of the file at `path` (8-bit, UTF-8), names and values
// in UTF-8; null when the file is missing or not well-formed. Free with
// free_xml_tree. Thread-safe.
XmlElementNode *build_xml_tree(const std::string &path);
void free_xml_tree(XmlElementNode *root);

// Builds the tree from a reader's stream of element starts, attributes and
// element ends (the parsers of both targets drive it).
class XmlTreeBuilder {
  public:
    XmlTreeBuilder() = default;
    ~XmlTreeBuilder();
    XmlTreeBuilder(const XmlTreeBuilder &) = delete;
    XmlTreeBuilder &operator=(const XmlTreeBuilder &) = delete;

    void start_element(const std::string &name);
    // An attribute of the element started last.
    void attribute(const std::string &name, const std::string &value);
    void end_element();
    // The root once every element is closed; null otherwise. The caller
    // owns it.
    XmlElementNode *finish();

  private:
    struct Open {
        XmlElementNode *node;
        XmlElementNode *last_child;
        XmlAttributeNode *last_attribute;
    };
    XmlElementNode *root_ = nullptr;
    std::vector<Open> open_;
};

// The parser of this target.
XmlElementNode *parse_xml_file(const std::string &path);

} // namespace gw::testing

#endif
