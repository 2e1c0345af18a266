/*
 * Turns XML property lists into a tree of PlistValue and gives typed access to it. Both loaders
 * fetch bytes and hand them to parse, which lets pugixml build the document, finds the top value
 * and walks it recursively with a Reader. The first error in the walk stops it, and its text
 * travels up through the Reader to the log line. The caller's value is reset at the start, so a
 * failed load leaves it Null instead of holding an earlier list.
 */
#include "engine/assets/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Deeper nesting than any real list has: refused rather than recursed into.
constexpr int kMaxDepth = 64;

std::string trimmed(const char* s) {
    const char* end = s + std::strlen(s);
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    // The bound against s, already moved past the leading blanks, stops this loop on text that is
    // blank throughout, which gives an empty string.
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    return std::string(s, end);
}

// The whole text must be consumed: "1.5" passes, while "1.5px" stops at the "p" and is refused.
// Callers trim first, because trailing blanks would fail the same test.
bool parseReal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool parseInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number. 9223372036854775808 is one past the range and is refused
    // through errno; "12.5" is refused because parsing stops at the point.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && errno == 0;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Appends to `out` and may leave some bytes there when it fails, so callers must discard the
// result on false. Once a "=" is seen, only blanks and more "=" may follow.
bool base64ToBytes(const char* text, PlistValue::Bytes& out) {
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding) return false;
        buffer = (buffer << 6) | static_cast<unsigned>(d);
        bits += 6;
        // "QUI=" carries the digits 16, 20 and 8. After two digits 12 bits are held: the top 8
        // give 65 ("A") and 4 stay. The third makes 10: the top 8 give 66 ("B"), and the 2 left
        // over are dropped. Bits already used stay in the buffer, which is why the mask is needed.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return true;
}

class Reader {
public:
    std::string error;

    bool read(const pugi::xml_node& node, PlistValue& out, int depth) {
        // The top value is at depth 0, so depth 64 is still read and 65 is refused. This bounds
        // the stack that a hostile or broken list can use.
        if (depth > kMaxDepth) return fail("nested too deeply");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return readDict(node, out, depth);
        if (std::strcmp(name, "array") == 0) {
            PlistValue::Array items;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                items.emplace_back();
                // The new element is filled in place. The reference stays valid because the
                // recursive call does not touch this `items`; it grows only after the call
                // returns.
                if (!read(child, items.back(), depth + 1)) return false;
            }
            out = PlistValue::array(std::move(items));
            return true;
        }
        if (std::strcmp(name, "string") == 0) {
            // Text is kept with its blanks, unlike dates and numbers, since spaces in a string may
            // matter.
            out = PlistValue::string(node.text().get());
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            out = PlistValue::date(trimmed(node.text().get()));
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            double v = 0;
            if (!parseReal(trimmed(node.text().get()), v))
                return fail("a <real> that is no number");
            out = PlistValue::real(v);
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            long long v = 0;
            if (!parseInteger(trimmed(node.text().get()), v))
                return fail("an <integer> that is no integer");
            out = PlistValue::integer(v);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out = PlistValue::boolean(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            PlistValue::Bytes bytes;
            if (!base64ToBytes(node.text().get(), bytes)) return fail("<data> that is not base64");
            out = PlistValue::data(std::move(bytes));
            return true;
        }
        return fail(std::string("an unknown element <") + name + ">");
    }

private:
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    bool readDict(const pugi::xml_node& node, PlistValue& out, int depth) {
        PlistValue::Dict entries;
        pugi::xml_node child = node.first_child();
        auto nextElement = [](pugi::xml_node n) {
            while (n && n.type() != pugi::node_element) n = n.next_sibling();
            return n;
        };
        for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
            if (std::strcmp(child.name(), "key") != 0)
                return fail("a <dict> entry without a <key>");
            std::string key = child.text().get();
            pugi::xml_node value = nextElement(child.next_sibling());
            if (!value) return fail("the <key> \"" + key + "\" without a value");
            // A repeated key reaches the same map slot, so its last value wins. The map sorts by
            // key, so the order of entries in the file is not kept.
            if (!read(value, entries[key], depth + 1)) return false;
            // Steps onto the value, so the loop's advance lands on the next key and not on this
            // value again.
            child = value;
        }
        out = PlistValue::dict(std::move(entries));
        return true;
    }
};

}  // namespace

// Each factory sets type_ and value_ together. The std::get calls below rely on that match, and
// type_ is what tells a string from a date, as both hold std::string.
PlistValue PlistValue::dict(Dict d) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.value_ = std::move(d);
    return v;
}

PlistValue PlistValue::array(Array a) {
    PlistValue v;
    v.type_ = Type::Array;
    v.value_ = std::move(a);
    return v;
}

PlistValue PlistValue::string(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.value_ = std::move(s);
    return v;
}

PlistValue PlistValue::real(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.value_ = d;
    return v;
}

PlistValue PlistValue::integer(long long i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.value_ = i;
    return v;
}

PlistValue PlistValue::boolean(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.value_ = b;
    return v;
}

PlistValue PlistValue::data(Bytes b) {
    PlistValue v;
    v.type_ = Type::Data;
    v.value_ = std::move(b);
    return v;
}

PlistValue PlistValue::date(std::string iso) {
    PlistValue v;
    v.type_ = Type::Date;
    v.value_ = std::move(iso);
    return v;
}

// The fallback is a static, so the returned reference stays valid even when the type does not
// match. Otherwise it refers into this value and lives only as long as that does.
const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict empty;
    const Dict* d = std::get_if<Dict>(&value_);
    return d ? *d : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array empty;
    const Array* a = std::get_if<Array>(&value_);
    return a ? *a : empty;
}

const std::string& PlistValue::asString() const {
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&value_);
    return s ? *s : empty;
}

const PlistValue::Bytes& PlistValue::asData() const {
    static const Bytes empty;
    const Bytes* b = std::get_if<Bytes>(&value_);
    return b ? *b : empty;
}

const PlistValue* PlistValue::find(const std::string& key) const {
    const Dict* d = std::get_if<Dict>(&value_);
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

// Dates hold text as well but take the fallback, because the switch goes by type_.
double PlistValue::toNumber(double fallback) const {
    switch (type_) {
        case Type::Real:
            return std::get<double>(value_);
        case Type::Integer:
            return static_cast<double>(std::get<long long>(value_));
        case Type::Bool:
            return std::get<bool>(value_) ? 1 : 0;
        case Type::String: {
            double v = 0;
            return parseReal(trimmed(std::get<std::string>(value_).c_str()), v) ? v : fallback;
        }
        default:
            return fallback;
    }
}

bool PlistValue::toBool(bool fallback) const {
    if (type_ == Type::Bool) return std::get<bool>(value_);
    if (type_ == Type::String) {
        const std::string& s = std::get<std::string>(value_);
        if (s == "true" || s == "YES" || s == "yes") return true;
        if (s == "false" || s == "NO" || s == "no") return false;
    }
    // NaN marks "no number", since any ordinary value could be a real one. The words above are
    // matched exactly, so "1" gives true, "0" gives false, and "True" ends up with the fallback.
    double n = toNumber(std::nan(""));
    return std::isnan(n) ? fallback : n != 0;
}

bool PropertyList::parse(const char* text, size_t size, PlistValue& out,
                         const std::string& source) {
    out = PlistValue();
    if (!text || size == 0) {
        logUnusableResource("property list", source, "", "the list is empty");
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text, size);
    if (!parsed) {
        logUnusableResource("property list", source, "",
                            std::string("damaged: ") + parsed.description() + " at byte " +
                                std::to_string(static_cast<long>(parsed.offset)));
        return false;
    }
    pugi::xml_node root = doc.document_element();
    // The <plist> wrapper is optional: a bare <dict> is read as the value itself. Inside the
    // wrapper only the first element counts.
    if (root && std::strcmp(root.name(), "plist") == 0) {
        root = root.first_child();
        while (root && root.type() != pugi::node_element) root = root.next_sibling();
    }
    if (!root) {
        logUnusableResource("property list", source, "", "damaged: no value in it");
        return false;
    }
    Reader reader;
    if (!reader.read(root, out, 0)) {
        logUnusableResource("property list", source, "", "damaged: " + reader.error);
        out = PlistValue();
        return false;
    }
    return true;
}

bool PropertyList::decodeBase64(const std::string& text, PlistValue::Bytes& out) {
    out.clear();
    // base64ToBytes stops at the first NUL, so without this test it would accept the text before
    // one and ignore the rest.
    if (text.find('\0') != std::string::npos || !base64ToBytes(text.c_str(), out)) {
        out.clear();
        return false;
    }
    return true;
}

bool PropertyList::load(const std::string& file, PlistValue& out) {
    out = PlistValue();
    std::vector<uint8_t> bytes;
    if (!FileUtils::instance().getFileData(file, bytes, "property list")) return false;  // logged
    // An empty file may give a null data pointer; parse checks for that and reports the list as
    // empty.
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, file);
}

bool PropertyList::loadAtPath(const std::string& path, const std::string& name, PlistValue& out) {
    out = PlistValue();
    std::vector<uint8_t> bytes;
    std::string error;
    // readFile does not log, unlike getFileData, so the failure is reported here.
    if (!FileUtils::instance().readFile(path, bytes, error)) {
        logUnusableResource("property list", name, path, error);
        return false;
    }
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, name);
}

}  // namespace engine
