/*
 * Checks that JsonString and JsonEscape turn 8-bit text, and JsonString wide text too, into JSON
 * literals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ruvo/common/Json.h"

using namespace ruvo;

TEST(Json, StringLiterals)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::string literal;
    };
    // The row of controls gives std::string a length of 3, because its text ends in a NUL that
    // would otherwise be cut off.
    const std::vector<Case> cases = {
        {"plain", "abc", "\"abc\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"short forms", "1\n2\r3\t4", "\"1\\n2\\r3\\t4\""},
        {"other controls", std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"UTF-8 and DEL pass unchanged", "Caf\xC3\xA9\x7f", "\"Caf\xC3\xA9\x7f\""},
        {"a file name's stray byte becomes its mapped code point", "caf\xE9\"", "\"caf\xEE\xBF\xA9\\\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonString(c.utf8), c.literal);
        // JsonEscape returns the same text without the surrounding quotes.
        EXPECT_EQ("\"" + JsonEscape(c.utf8) + "\"", c.literal);
    }
    EXPECT_EQ(JsonString(WideStringView(u"Caf\u00e9 \"x\"")), "\"Caf\xC3\xA9 \\\"x\\\"\"");
}
