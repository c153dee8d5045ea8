/*
 * Parses JSON by recursive descent over a string view, with one position that moves only forward.
 * Value picks the method from the next character, and Object and Array call Value again one level
 * deeper. The first fault makes the methods return false all the way up, and ParseJson then
 * discards the half-built tree. Look-ups that find nothing give references into one shared null
 * value, so callers can chain them without checks.
 */
#include "MiniJson.h"

#include <cstdlib>

namespace ruvo {

namespace {

constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool Document(TJsonValue& out)
    {
        Space();
        if (!Value(out, 0)) return false;
        Space();
        // Anything left after the value, such as the second number in "1 2", refuses the document.
        return at_ == s_.size();
    }

private:
    void Space()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    bool Take(char c)
    {
        Space();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    // Looks at no character after the word: "truex" passes here and fails in the caller, which
    // finds neither a comma, a closing bracket nor the end.
    bool Word(std::string_view w)
    {
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    bool Value(TJsonValue& v, int depth)
    {
        // The outermost value has depth 0, so 65 nested arrays pass and the 66th is refused; this
        // bounds the recursion and with it the stack.
        if (depth > kMaxDepth) return false;
        Space();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '{') return Object(v, depth);
        if (c == '[') return Array(v, depth);
        if (c == '"') return v.kind = TJsonValue::String, String(v.text);
        if (c == 't') return v.kind = TJsonValue::Bool, v.boolean = true, Word("true");
        if (c == 'f') return v.kind = TJsonValue::Bool, Word("false");
        if (c == 'n') return v.kind = TJsonValue::Null, Word("null");
        // Whatever is left goes to Number, which refuses a start that is no digit or minus, so the
        // "]" after the comma in "[1,]" fails there.
        return Number(v);
    }

    bool Object(TJsonValue& v, int depth)
    {
        v.kind = TJsonValue::Object;
        ++at_;
        if (Take('}')) return true;
        do {
            Space();
            std::string name;
            if (at_ >= s_.size() || s_[at_] != '"' || !String(name) || !Take(':')) return false;
            TJsonValue member;
            if (!Value(member, depth + 1)) return false;
            // Added together and only after the value has parsed, so names[i] belongs to items[i].
            // Duplicate names are all kept.
            v.names.push_back(std::move(name));
            v.items.push_back(std::move(member));
        } while (Take(','));
        return Take('}');
    }

    bool Array(TJsonValue& v, int depth)
    {
        v.kind = TJsonValue::Array;
        ++at_;
        if (Take(']')) return true;
        do {
            TJsonValue item;
            if (!Value(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
        } while (Take(','));
        return Take(']');
    }

    bool Number(TJsonValue& v)
    {
        const size_t start = at_;
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        const size_t digits = at_;
        while (at_ < s_.size() && ((s_[at_] >= '0' && s_[at_] <= '9') || s_[at_] == '.' || s_[at_] == 'e' ||
                                   s_[at_] == 'E' || s_[at_] == '+' || s_[at_] == '-'))
            ++at_;
        // The first test keeps the index in range when nothing follows the minus; the others
        // refuse a start such as ".5" or "-e".
        if (at_ == digits || s_[digits] < '0' || s_[digits] > '9') return false;
        // strtod needs a terminated string, which a view does not promise.
        const std::string text(s_.substr(start, at_ - start));
        char* end = nullptr;
        v.kind = TJsonValue::Number;
        v.number = std::strtod(text.c_str(), &end);
        // The loop above takes any mix of number characters; "1.2.3" is refused here, because
        // strtod stops after "1.2".
        return end == text.c_str() + text.size();
    }

    // Puts the high bits into a lead byte and six bits into each byte after it: U+00E9 becomes C3
    // A9.
    static void PutUtf8(std::string& out, uint32_t c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    bool Hex4(uint32_t& value)
    {
        if (at_ + 4 > s_.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[at_++];
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool String(std::string& out)
    {
        ++at_;  // the opening quote
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') return true;
            // JSON wants control characters escaped. Bytes from 0x80 up belong to UTF-8 and must
            // pass, hence the unsigned cast.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t c1 = 0;
                    if (!Hex4(c1)) return false;
                    if (c1 >= 0xD800 && c1 < 0xDC00) {
                        // A pair makes one character; a lone half is U+FFFD.
                        uint32_t c2 = 0;
                        if (s_.substr(at_, 2) == "\\u") {
                            at_ += 2;
                            if (!Hex4(c2)) return false;
                        }
                        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. Without
                        // a second escape c2 stays 0 and the result is U+FFFD.
                        c1 = c2 >= 0xDC00 && c2 < 0xE000 ? 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00)
                                                         : 0xFFFD;
                    } else if (c1 >= 0xDC00 && c1 < 0xE000) {
                        c1 = 0xFFFD;
                    }
                    PutUtf8(out, c1);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    std::string_view s_;
    size_t at_ = 0;
};

const TJsonValue& NullValue()
{
    // Static, because callers get references to it and to its empty text and items.
    static const TJsonValue none;
    return none;
}

}  // namespace

const TJsonValue& TJsonValue::operator[](std::string_view name) const
{
    // The first of several members with one name wins.
    if (kind == Object)
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return items[i];
    return NullValue();
}

const std::string& TJsonValue::Text() const
{
    return kind == String ? text : NullValue().text;
}

const std::vector<TJsonValue>& TJsonValue::Elements() const
{
    return kind == Array ? items : NullValue().items;
}

bool ParseJson(std::string_view text, TJsonValue& out)
{
    // Reader appends to what it is given, so old content has to go first.
    out = TJsonValue();
    Reader r(text);
    if (r.Document(out)) return true;
    out = TJsonValue();
    return false;
}

}  // namespace ruvo
