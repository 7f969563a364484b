// A decoded host record: named fields in record order, strings copied out.
#ifndef GW_HOST_RECORD_FIELDS_H
#define GW_HOST_RECORD_FIELDS_H

#include <string>
#include <string_view>
#include <vector>

namespace gw::testing {

struct Value {
    enum class Kind { Null, Text, Number, Pointer };
    Kind kind = Kind::Null;
    std::string text;     // Text
    long long number = 0; // Number, or the address of a Pointer
};

struct Field {
    std::string key;
    Value value;
    bool in_line = true; // part of the readable one-line form
};

class Fields {
  public:
    void text(std::string key, const char *s, bool in_line = true);
    void number(std::string key, long long n, bool in_line = true);
    // Non-null pointers print as "yes", null ones as "-".
    void pointer(std::string key, const void *p, bool in_line = true);

    const Value *find(std::string_view key) const;
    // Present and not null.
    bool has(std::string_view key) const;
    // The text of a Text field, the decimal form of a Number; "" otherwise.
    std::string str(std::string_view key) const;
    long long num(std::string_view key, long long fallback = 0) const;
    void *ptr(std::string_view key) const;

    // " key=value key=value": strings quoted when they hold blanks, quotes
    // or nothing; null fields as "-".
    std::string line() const;
    const std::vector<Field> &all() const { return fields_; }

  private:
    std::vector<Field> fields_;
};

} // namespace gw::testing

#endif
