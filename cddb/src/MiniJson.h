// A small JSON reader for web-service answers: a whole document into a tree,
// nesting and size bounded, anything malformed refused.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

struct TJsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;                // UTF-8
    std::vector<TJsonValue> items;   // of an array; of an object, its members' values
    std::vector<std::string> names;  // of an object, its members' names

    // The member of that name; a shared null value when there is none (or
    // this is no object), so look-ups chain.
    const TJsonValue& operator[](std::string_view name) const;
    // The text of a string, empty for anything else.
    const std::string& Text() const;
    // The elements of an array, none for anything else.
    const std::vector<TJsonValue>& Elements() const;
};

// False for anything that is not one JSON value (with only white space
// around it), nested deeper than 64 levels, or holding a bad escape.
bool ParseJson(std::string_view text, TJsonValue& out);

}  // namespace ruvo
