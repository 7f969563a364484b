// The XML parser natively: libxml2's streaming reader.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <mutex>

#include "host/xml_tree.h"

namespace gw::testing {

namespace {

std::string text_of(const xmlChar *s) { return s ? reinterpret_cast<const char *>(s) : ""; }

// libxml2 wants its global set-up done once before threads use it.
void init_parser_once() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

XmlElementNode *parse_xml_file(const std::string &path) {
    init_parser_once();
    // No network, no external entities or DTD loading: the file is read as
    // it stands.
    xmlTextReaderPtr reader = xmlReaderForFile(path.c_str(), nullptr,
                                               XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                   XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    if (!reader) return nullptr;
    XmlTreeBuilder builder;
    int rc;
    while ((rc = xmlTextReaderRead(reader)) == 1) {
        int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
            builder.start_element(text_of(xmlTextReaderConstName(reader)));
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                builder.attribute(text_of(xmlTextReaderConstName(reader)),
                                  text_of(xmlTextReaderConstValue(reader)));
            xmlTextReaderMoveToElement(reader);
            if (empty) builder.end_element();
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            builder.end_element();
        }
    }
    xmlFreeTextReader(reader);
    if (rc != 0) return nullptr; // not well-formed
    return builder.finish();
}

} // namespace gw::testing
