/*
 * Collects named values in the order they are added and gives them back by key or as one printable
 * line. The adders tag each value with its kind, a null pointer becoming Null. The typed lookups
 * all go through find and convert only the kinds they accept, while line skips the fields marked
 * as out of line, which lookups still see.
 */
#include "host/record_fields.h"

#include <cstdint>

namespace gw::testing {

void Fields::text(std::string key, const char *s, bool in_line) {
    Value v;
    // An empty string is still Text and prints as a pair of quotes; only a null pointer leaves the
    // kind Null.
    if (s) {
        v.kind = Value::Kind::Text;
        v.text = s;
    }
    fields_.push_back({std::move(key), std::move(v), in_line});
}

void Fields::number(std::string key, long long n, bool in_line) {
    Value v;
    v.kind = Value::Kind::Number;
    v.number = n;
    fields_.push_back({std::move(key), std::move(v), in_line});
}

void Fields::pointer(std::string key, const void *p, bool in_line) {
    Value v;
    if (p) {
        v.kind = Value::Kind::Pointer;
        v.number = static_cast<long long>(reinterpret_cast<uintptr_t>(p));
    }
    fields_.push_back({std::move(key), std::move(v), in_line});
}

// The first field wins when a key was added twice. The result points into fields_, so adding
// another field may invalidate it.
const Value *Fields::find(std::string_view key) const {
    for (const Field &f : fields_)
        if (f.key == key) return &f.value;
    return nullptr;
}

bool Fields::has(std::string_view key) const {
    const Value *v = find(key);
    return v && v->kind != Value::Kind::Null;
}

std::string Fields::str(std::string_view key) const {
    const Value *v = find(key);
    if (!v) return {};
    if (v->kind == Value::Kind::Text) return v->text;
    if (v->kind == Value::Kind::Number) return std::to_string(v->number);
    return {};
}

long long Fields::num(std::string_view key, long long fallback) const {
    const Value *v = find(key);
    // A Pointer field gets past this test and yields its address as a number, whereas str gives ""
    // for it.
    if (!v || v->kind == Value::Kind::Null || v->kind == Value::Kind::Text) return fallback;
    return v->number;
}

void *Fields::ptr(std::string_view key) const {
    const Value *v = find(key);
    if (!v || v->kind != Value::Kind::Pointer) return nullptr;
    return reinterpret_cast<void *>(static_cast<uintptr_t>(v->number));
}

namespace {

bool needs_quotes(const std::string &s) {
    // A text that is just a dash gets quotes, which keeps it apart from the bare dash of a null
    // field.
    if (s.empty() || s == "-") return true;
    // With a signed char, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters.
    for (unsigned char c : s)
        if (c <= ' ' || c == '"' || c == '=' || c == 0x7f) return true;
    return false;
}

// Quoted, with quotes and control characters escaped so that one call stays
// one line. Backslashes stay as they are: Windows paths remain readable.
void append_text(std::string &out, const std::string &s) {
    if (!needs_quotes(s)) {
        out += s;
        return;
    }
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < ' ' || c == 0x7f) {
                // Two hex digits, high half first: the byte 0x1b has halves 1 and 11 and is
                // written as \x1b.
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

} // namespace

std::string Fields::line() const {
    std::string out;
    for (const Field &f : fields_) {
        if (!f.in_line) continue;
        out += ' ';
        out += f.key;
        out += '=';
        switch (f.value.kind) {
        case Value::Kind::Null:
            out += '-';
            break;
        case Value::Kind::Text:
            append_text(out, f.value.text);
            break;
        case Value::Kind::Number:
            out += std::to_string(f.value.number);
            break;
        case Value::Kind::Pointer:
            out += "yes";
            break;
        }
    }
    return out;
}

} // namespace gw::testing
