#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One value of a property list: a tree of dictionaries, arrays, strings, numbers, booleans,
// byte data and dates (kept as their ISO text).
class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Real, Integer, Bool, Data, Date };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;
    using Bytes = std::vector<uint8_t>;

    PlistValue() = default;
    static PlistValue dict(Dict d);
    static PlistValue array(Array a);
    static PlistValue string(std::string s);
    static PlistValue real(double v);
    static PlistValue integer(long long v);
    static PlistValue boolean(bool v);
    static PlistValue data(Bytes b);
    static PlistValue date(std::string iso);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // The held dictionary, array, text (strings and dates) or bytes; empty for other types.
    const Dict& asDict() const;
    const Array& asArray() const;
    const std::string& asString() const;
    const Bytes& asData() const;

    // Entry of a dictionary; null when absent or when this is not a dictionary.
    const PlistValue* find(const std::string& key) const;
    // Reals, integers, booleans and strings that hold a number; `fallback` for anything else.
    double toNumber(double fallback = 0) const;
    bool toBool(bool fallback = false) const;

private:
    Type type_ = Type::Null;
    std::variant<std::monostate, Dict, Array, std::string, double, long long, bool, Bytes> value_;
};

// Reads XML property lists (the format of sprite-frame lists and particle descriptions).
class PropertyList {
public:
    // False with one log line, naming `source`, when the text is not a well-formed list.
    static bool parse(const char* text, size_t size, PlistValue& out,
                      const std::string& source = "property list");
    // Through FileUtils: a resource name or a full path.
    static bool load(const std::string& file, PlistValue& out);
    // A file already resolved: no lookup; `name` is what the log line calls it.
    static bool loadAtPath(const std::string& path, const std::string& name, PlistValue& out);
    // Base64 text (whitespace allowed, '=' padding only at the end) to bytes; false, without
    // a log line, when the text holds anything else.
    static bool decodeBase64(const std::string& text, PlistValue::Bytes& out);
};

}  // namespace engine
