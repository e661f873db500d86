#include "toolkit/json_codec.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/hex_digit.h"

namespace qv {
namespace {

// Builds the value from parser events with an explicit stack of open containers. The members of
// an open object wait in a list of their own and move into the object when it closes, with room
// made once: an object that grows member by member would copy every member it holds each time
// its storage grows (its keys are constant, so they cannot move), and a month file holds
// thousands of day lists.
class DataBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DataBuilder(NullRule rule) : rule_(rule) {}

    bool null() {
        if (open_.empty()) {
            rootIsNull_ = true;
            return place(nullptr);
        }
        if (rule_ == NullRule::Keep) return place(nullptr);
        // A null in a notes list is a day without a note, never the number 0.
        if (open_.back().notes) return value(std::string());
        flushPendingNull();
        open_.back().pendingNull = true;
        open_.back().pendingKey = open_.back().key;
        return true;
    }
    bool boolean(bool v) { return value(v); }
    bool number_integer(number_integer_t v) { return value(v); }
    bool number_unsigned(number_unsigned_t v) { return value(v); }
    bool number_float(number_float_t v, const string_t&) { return value(v); }
    bool string(string_t& v) { return value(std::move(v)); }
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) {
        // Room for a month of days at once: day lists then never move their entries as they grow.
        Json list = Json::array();
        list.get_ref<Json::array_t&>().reserve(kDaysRoom);
        return open(std::move(list));
    }
    bool key(string_t& k) {
        flushPendingNull();
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::optional<Json> result() {
        if (!haveRoot_ || rootIsNull_) return std::nullopt;
        return std::move(root_);
    }

private:
    static constexpr size_t kDaysRoom = 31;
    // Objects with more members than this find repeated keys through an index.
    static constexpr size_t kLinearKeys = 32;

    struct Frame {
        Json* container;
        bool isObject;
        std::vector<std::pair<std::string, Json>> members;  // objects only, in read order
        std::string key;
        bool pendingNull = false;
        std::string pendingKey;
        bool notes = false;  // the value of a member "notes": a day's note per entry
    };

    // A null is 0 once the parser reports another member of the same container (a comma came).
    void flushPendingNull() {
        if (open_.empty() || !open_.back().pendingNull) return;
        Frame& f = open_.back();
        f.pendingNull = false;
        if (f.isObject)
            f.members.emplace_back(std::move(f.pendingKey), 0);
        else
            f.container->push_back(0);
    }

    Json* place(Json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            haveRoot_ = true;
            return &root_;
        }
        Frame& f = open_.back();
        if (f.isObject) return &f.members.emplace_back(f.key, std::move(v)).second;
        auto& list = f.container->get_ref<Json::array_t&>();
        return &list.emplace_back(std::move(v));
    }

    template <typename T>
    bool value(T&& v) {
        flushPendingNull();
        // Values in lists, by far the most of a month file, are made in place.
        if (!open_.empty() && !open_.back().isObject) {
            open_.back().container->get_ref<Json::array_t&>().emplace_back(std::forward<T>(v));
            return true;
        }
        place(Json(std::forward<T>(v)));
        return true;
    }

    bool open(Json empty) {
        if (open_.size() >= kMaxJsonDepth) return false;
        flushPendingNull();
        const bool isObject = empty.is_object();
        const bool notes = !open_.empty() && open_.back().isObject && open_.back().key == "notes";
        Json* container = place(std::move(empty));
        open_.push_back(Frame{container, isObject, {}, {}, false, {}, notes});
        return true;
    }

    // A repeated key keeps its first place and takes the last value, as the file's reader always did.
    static void fillObject(Json& object, std::vector<std::pair<std::string, Json>>& members) {
        auto& map = object.get_ref<Json::object_t&>();
        map.reserve(members.size());
        if (members.size() <= kLinearKeys) {
            for (auto& [k, v] : members) map[k] = std::move(v);
            return;
        }
        std::unordered_map<std::string_view, size_t> index;
        index.reserve(members.size());
        for (auto& [k, v] : members) {
            const auto [it, fresh] = index.emplace(k, map.size());
            if (fresh)
                map.Container::emplace_back(k, std::move(v));
            else
                map.Container::operator[](it->second).second = std::move(v);
        }
    }

    bool close() {
        // A pending null here closed its container: it reads as absent.
        Frame& f = open_.back();
        if (f.isObject) fillObject(*f.container, f.members);
        open_.pop_back();
        return true;
    }

    NullRule rule_;
    Json root_;
    bool haveRoot_ = false;
    bool rootIsNull_ = false;
    std::vector<Frame> open_;
};

std::string scalarText(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Writes the indented text in one pass into one buffer. Whole numbers, truth values and texts of
// plain ASCII are written as they stand; floats and other texts go through one serializer bound
// to the buffer. Either way each value reads exactly as a dump of it alone would (floats, escapes,
// replaced bytes), without a string, an adapter and a serializer made per number.
class IndentedWriter {
public:
    explicit IndentedWriter(std::string& out)
        : out_(out), serializer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ', Json::error_handler_t::replace) {}

    void write(const Json& v, int depth) {
        if (v.is_object() && !v.empty()) {
            const auto& members = v.get_ref<const Json::object_t&>();
            out_ += "{\n";
            size_t left = members.size();
            for (const auto& [key, value] : members) {
                indent(depth + 1);
                text(key);
                out_ += ": ";
                write(value, depth + 1);
                out_ += --left ? ",\n" : "\n";
            }
            indent(depth);
            out_ += '}';
        } else if (v.is_array() && !v.empty()) {
            const auto& items = v.get_ref<const Json::array_t&>();
            // Lists of plain values, a day list, stay on one line.
            if (plainList(items)) return;
            out_ += "[\n";
            for (size_t i = 0; i < items.size(); ++i) {
                indent(depth + 1);
                write(items[i], depth + 1);
                out_ += i + 1 < items.size() ? ",\n" : "\n";
            }
            indent(depth);
            out_ += ']';
        } else {
            scalar(v);
        }
    }

private:
    void indent(int depth) { out_.append(static_cast<size_t>(depth) * 2, ' '); }

    // Numbers and yes/no values, most of a month, are put together on the stack and appended a
    // buffer at a time; other values go through scalar(). False, with nothing written, for a list
    // that holds a list or a map.
    bool plainList(const Json::array_t& items) {
        const size_t start = out_.size();
        char buffer[512];
        constexpr size_t kRoom = sizeof buffer - 32;  // the longest number, its comma and the bracket fit
        size_t n = 0;
        buffer[n++] = '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (n > kRoom) {
                out_.append(buffer, n);
                n = 0;
            }
            if (i) {
                buffer[n++] = ',';
                buffer[n++] = ' ';
            }
            const Json& item = items[i];
            char* const at = buffer + n;
            switch (item.type()) {
                case Json::value_t::number_integer: {
                    const Json::number_integer_t whole = item.get_ref<const Json::number_integer_t&>();
                    if (whole >= 0 && whole <= 9)  // most values of a day list
                        buffer[n++] = static_cast<char>('0' + whole);
                    else
                        n += static_cast<size_t>(std::to_chars(at, std::end(buffer), whole).ptr - at);
                    break;
                }
                case Json::value_t::number_unsigned: {
                    const Json::number_unsigned_t whole = item.get_ref<const Json::number_unsigned_t&>();
                    if (whole <= 9)
                        buffer[n++] = static_cast<char>('0' + whole);
                    else
                        n += static_cast<size_t>(std::to_chars(at, std::end(buffer), whole).ptr - at);
                    break;
                }
                case Json::value_t::boolean: {
                    const bool yes = item.get_ref<const Json::boolean_t&>();
                    std::memcpy(at, yes ? "true" : "false", yes ? 4 : 5);
                    n += yes ? 4 : 5;
                    break;
                }
                default:
                    if (item.is_structured()) {
                        out_.resize(start);
                        return false;
                    }
                    out_.append(buffer, n);
                    n = 0;
                    scalar(item);
            }
        }
        buffer[n++] = ']';
        out_.append(buffer, n);
        return true;
    }

    void scalar(const Json& v) {
        switch (v.type()) {
            case Json::value_t::number_integer: whole(v.get_ref<const Json::number_integer_t&>()); break;
            case Json::value_t::number_unsigned: whole(v.get_ref<const Json::number_unsigned_t&>()); break;
            case Json::value_t::boolean: out_ += v.get_ref<const Json::boolean_t&>() ? "true" : "false"; break;
            case Json::value_t::string: text(v.get_ref<const Json::string_t&>()); break;
            default: serializer_.dump(v, false, false, 0); break;
        }
    }

    template <typename Integer>
    void whole(Integer n) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        out_.append(digits, end);
    }

    // Printable ASCII without quotes or backslashes is its own JSON text; anything else is escaped
    // (and broken UTF-8 replaced) by the serializer.
    void text(const std::string& t) {
        static constexpr std::array<bool, 256> kStandsForItself = [] {
            std::array<bool, 256> table{};
            for (int c = 0x20; c < 0x7f; ++c) table[static_cast<size_t>(c)] = c != '"' && c != '\\';
            return table;
        }();
        const bool verbatim = std::all_of(t.begin(), t.end(), [](char c) { return kStandsForItself[static_cast<unsigned char>(c)]; });
        if (verbatim) {
            out_ += '"';
            out_ += t;
            out_ += '"';
        } else {
            serializer_.dump(Json(t), false, false, 0);
        }
    }

    std::string& out_;
    nlohmann::detail::serializer<Json> serializer_;
};

}  // namespace

namespace {

struct OpenContainer {
    bool isObject = false;
    simdjson::dom::array::iterator item, itemsEnd;
    simdjson::dom::object::iterator member, membersEnd;
};

// Reports a value the fast parser read to the builder as the JSON library's parser reports it:
// a whole number with no minus sign is unsigned; a container opens, and its members follow.
bool reportValue(const simdjson::dom::element& value, DataBuilder& builder, std::vector<OpenContainer>& open) {
    using Type = simdjson::dom::element_type;
    switch (value.type()) {
        case Type::ARRAY: {
            const simdjson::dom::array items = value.get_array().value_unsafe();
            open.push_back({false, items.begin(), items.end(), {}, {}});
            return builder.start_array(0);
        }
        case Type::OBJECT: {
            const simdjson::dom::object members = value.get_object().value_unsafe();
            open.push_back({true, {}, {}, members.begin(), members.end()});
            return builder.start_object(0);
        }
        case Type::INT64: {
            const int64_t number = value.get_int64().value_unsafe();
            return number >= 0 ? builder.number_unsigned(static_cast<uint64_t>(number)) : builder.number_integer(number);
        }
        case Type::UINT64: return builder.number_unsigned(value.get_uint64().value_unsafe());
        case Type::DOUBLE: return builder.number_float(value.get_double().value_unsafe(), {});
        case Type::STRING: {
            std::string text(value.get_string().value_unsafe());
            return builder.string(text);
        }
        case Type::BOOL: return builder.boolean(value.get_bool().value_unsafe());
        case Type::NULL_VALUE: return builder.null();
    }
    return false;
}

// Walks the parsed document with a stack of its own, as the builder's events come in order.
bool reportDocument(const simdjson::dom::element& root, DataBuilder& builder) {
    std::vector<OpenContainer> open;
    if (!reportValue(root, builder, open)) return false;
    while (!open.empty()) {
        OpenContainer& top = open.back();
        if (top.isObject ? top.member == top.membersEnd : top.item == top.itemsEnd) {
            const bool closed = top.isObject ? builder.end_object() : builder.end_array();
            open.pop_back();
            if (!closed) return false;
            continue;
        }
        simdjson::dom::element child;
        if (top.isObject) {
            std::string key(top.member.key());
            child = top.member.value();
            ++top.member;
            builder.key(key);
        } else {
            child = *top.item;
            ++top.item;
        }
        if (!reportValue(child, builder, open)) return false;
    }
    return true;
}

// The JSON library reads "-0" as a signed whole number, the fast parser as a plain 0: a text that
// may hold one is left to the library.
bool mayHoldMinusZero(std::string_view text) {
    for (size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (next != '.' && next != 'e' && next != 'E') return true;
    }
    return false;
}

// A text the fast parser refuses (broken UTF-8, a number past 64 bits, too deep, not JSON) goes
// to the library's parser, which decides as it always did.
std::optional<Json> decodeFast(std::string_view text, NullRule rule) {
    if (mayHoldMinusZero(text)) return std::nullopt;
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS) return std::nullopt;
    DataBuilder builder(rule);
    if (!reportDocument(root, builder)) return std::nullopt;
    return builder.result();
}

}  // namespace

std::optional<Json> decodeJsonByLibrary(std::string_view text, NullRule rule) {
    DataBuilder builder(rule);
    try {
        const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
        if (!ok) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return builder.result();
}

std::optional<Json> decodeJson(std::string_view text, NullRule rule) {
    try {
        if (std::optional<Json> value = decodeFast(text, rule)) return value;
    } catch (const std::exception&) {
        // out of memory: the library's parser tries on its own
    }
    return decodeJsonByLibrary(text, rule);
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of s; 0 when there is none.
size_t wellFormedLength(std::string_view s) {
    const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::optional<std::string> replaceBrokenUtf8(std::string_view text) {
    std::string out;
    size_t copied = 0;  // text before this is in out already
    bool broken = false;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t length = wellFormedLength(text.substr(i));
        if (length > 0) {
            i += length;
            continue;
        }
        if (!broken) out.reserve(text.size() + 16);
        broken = true;
        out.append(text.substr(copied, i - copied));
        out += "\xEF\xBF\xBD";
        copied = ++i;
    }
    if (!broken) return std::nullopt;
    out.append(text.substr(copied));
    return out;
}

namespace {

// The UTF-16 unit of the escape \uXXXX that s starts with; -1 when it starts with none.
int escapedUnit(std::string_view s) {
    if (s.size() < 6 || s[0] != '\\' || s[1] != 'u') return -1;
    int unit = 0;
    for (size_t i = 2; i < 6; ++i) {
        const int digit = hexDigit(s[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> replaceLoneSurrogateEscapes(std::string_view text) {
    std::string out;
    size_t copied = 0;  // text before this is in out already
    for (size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i)) {
        const int unit = escapedUnit(text.substr(i));
        if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
            i += 2;  // another escape, an escaped backslash included
            continue;
        }
        if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(text.substr(i + 6)))) {
            i += 12;  // a pair: one character
            continue;
        }
        out.append(text.substr(copied, i - copied));
        out += "\\ufffd";
        copied = i += 6;
    }
    if (copied == 0) return std::nullopt;
    out.append(text.substr(copied));
    return out;
}

std::optional<Json> decodeJsonRepairing(std::string_view text, NullRule rule, bool* repaired) {
    if (repaired) *repaired = false;
    if (std::optional<Json> value = decodeJson(text, rule)) return value;
    std::optional<std::string> mended = replaceBrokenUtf8(text);
    if (std::optional<std::string> paired = replaceLoneSurrogateEscapes(mended ? *mended : text)) mended = std::move(paired);
    if (!mended) return std::nullopt;
    std::optional<Json> value = decodeJson(*mended, rule);
    if (value && repaired) *repaired = true;
    return value;
}

std::string encodeCompact(const Json& value) { return scalarText(value); }

std::string encodeIndented(const Json& value) {
    std::string out;
    IndentedWriter(out).write(value, 0);
    out += '\n';
    return out;
}

}  // namespace qv
