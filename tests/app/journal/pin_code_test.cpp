// The lock's stored code: the shapes unlPIN may hold, the salted digest and the comparison.
#include <gtest/gtest.h>

#include "app/journal/pin_code.h"

namespace {

using app::Json;
using app::StoredPin;
using Form = StoredPin::Form;

TEST(PinCode, StoredShapesAreReadOrRefusedWithAReason) {
    const std::string digestForm = app::makePinRecord("1234");
    const struct {
        Json stored;
        Form form;
        bool reason;
    } cases[] = {
        {nullptr, Form::None, false},
        {digestForm, Form::Digest, false},
        {Json::array({1, 2, 3, 4}), Form::OldList, false},
        {Json::array({1, 2, 3}), Form::None, true},
        {Json::array({1, 2, 3, 4, 5}), Form::None, true},
        {Json::array({0, 2, 3, 4}), Form::None, true},   // no key 0
        {Json::array({1.5, 2, 3, 4}), Form::None, true},
        {Json::array({"1", 2, 3, 4}), Form::None, true},
        {1234, Form::None, true},
        {"1234", Form::None, true},
        {digestForm.substr(0, 60), Form::None, true},    // cut short
        {"X" + digestForm.substr(1), Form::None, true},  // not hexadecimal
        {Json::object({{"pin", 1}}), Form::None, true},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so that a reason from one case can't pass for the next one's.
        std::string why;
        // A null in the table stands for no stored code and is passed as a null pointer. It is the
        // one case of Form::None without a reason; a value that is present but unusable has to
        // give one.
        const StoredPin pin = app::readStoredPin(c.stored.is_null() ? nullptr : &c.stored, why);
        EXPECT_EQ(pin.form, c.form) << c.stored.dump();
        EXPECT_EQ(!why.empty(), c.reason) << c.stored.dump() << ": " << why;
    }
}

TEST(PinCode, TheRecordHoldsASaltAndDigestButNeverTheDigits) {
    const std::string a = app::makePinRecord("1234"), b = app::makePinRecord("1234");
    // Two records of the same digits differ, so records can't be compared with each other. A match
    // has to work the digest out again with the stored salt.
    EXPECT_NE(a, b) << "each code gets its own salt";
    EXPECT_EQ(a.size(), 32u + 1 + 64);
    EXPECT_EQ(a.find("1234"), std::string::npos);
}

TEST(PinCode, OnlyTheSameDigitsOpenEitherForm) {
    std::string why;
    const Json digest = app::makePinRecord("5917");
    const Json old = Json::array({5, 9, 1, 7});
    for (const Json* stored : {&digest, &old}) {
        const StoredPin pin = app::readStoredPin(stored, why);
        EXPECT_TRUE(app::pinMatches(pin, "5917")) << stored->dump();
        // One digit off, the right digits reversed, one too few, one too many, none, and a
        // trailing blank: the comparison must heed both order and length, in either form.
        for (const char* wrong : {"5918", "7195", "591", "59175", "", "5917 "})
            EXPECT_FALSE(app::pinMatches(pin, wrong)) << stored->dump() << " opened by \"" << wrong << "\"";
    }
    EXPECT_FALSE(app::pinMatches(StoredPin{}, "1234")) << "no code opens nothing";
}

}  // namespace
