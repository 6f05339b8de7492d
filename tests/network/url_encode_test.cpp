// The two value encodings side by side, and the bodies built from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/UrlEncode.h"

namespace {

// Checks the form-body encoders against tables of exact expected strings. The first test sends
// each value through the single-field formBody and through the two bare value encoders, which must
// agree with it. The second passes whole field lists to formBody and compares the joined result.
TEST(FormBody, TheTwoEncodingsOnTheSameValues)
{
    struct Case {
        std::string value;
        std::string form;   // ValueEncoding::Form
        std::string query;  // ValueEncoding::Query
    };
    // Both encodings write a space as %20 and escape a literal plus, so 1+1=2&3 becomes
    // 1%2B1%3D2%263. Other bytes are escaped one at a time: E6 95 B0 gives %E6%95%B0.
    const std::vector<Case> cases = {
        {"kid2024", "kid2024", "kid2024"},
        {"Ann-Lee_1.0~", "Ann-Lee_1.0~", "Ann-Lee_1.0~"},
        {"ann lee", "ann%20lee", "ann%20lee"},
        {"1+1=2&3", "1%2B1%3D2%263", "1%2B1%3D2%263"},
        {"50%;#", "50%25%3B%23", "50%25%3B%23"},
        // What only the strict rule escapes: JSON punctuation, "@", "/", "?".
        {R"({"a":[1,2]})", R"({"a":[1,2]})", "%7B%22a%22%3A%5B1%2C2%5D%7D"},
        {"mum@example.com", "mum@example.com", "mum%40example.com"},
        {"a/b?c", "a/b?c", "a%2Fb%3Fc"},
        {"tab\there\n", "tab%09here%0A", "tab%09here%0A"},
        {"\xE6\x95\xB0\x7F", "%E6%95%B0%7F", "%E6%95%B0%7F"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Rows whose form and query differ, such as a/b?c, pin down the default encoding.
        EXPECT_EQ(formBody("v", c.value), "v=" + c.form) << "value: " << c.value << " (default is Form)";
        EXPECT_EQ(formBody("v", c.value, ValueEncoding::Form), "v=" + c.form) << "value: " << c.value;
        EXPECT_EQ(formBody("v", c.value, ValueEncoding::Query), "v=" + c.query) << "value: " << c.value;
        EXPECT_EQ(formEncodeValue(c.value), c.form) << "value: " << c.value;
        EXPECT_EQ(urlEncodeValue(c.value), c.query) << "value: " << c.value;
    }
}

TEST(FormBody, FieldsKeepTheirOrderAndHaveNoTrailingAmpersand)
{
    struct Case {
        FormFields fields;
        ValueEncoding encoding;
        std::string body;
    };
    // An empty list gives an empty body, and an empty value still keeps its name and equals sign,
    // as in a=. Putting z before a shows that the fields are not sorted.
    const std::vector<Case> cases = {
        {{}, ValueEncoding::Query, ""},
        {{{"user_id", "7"}}, ValueEncoding::Query, "user_id=7"},
        {{{"user_id", "7"}, {"key", "k 1"}, {"a", ""}}, ValueEncoding::Query, "user_id=7&key=k%201&a="},
        {{{"z", "{}"}, {"a", "x@y"}}, ValueEncoding::Query, "z=%7B%7D&a=x%40y"},
        {{{"z", "{}"}, {"a", "x@y"}}, ValueEncoding::Form, "z={}&a=x@y"},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const auto& f : c.fields) names += f.first + "=" + f.second + " ";
        EXPECT_EQ(formBody(c.fields, c.encoding), c.body) << "fields: " << names;
    }
}

}  // namespace
