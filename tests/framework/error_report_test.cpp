// The error report's text, without a window: the one rule of the report that
// is the form layer's own, the same for both toolkits.
#include "framework/application.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorReportText, AddsAPointWhenTheLastShiftJisByteSortsAfterIt) {
    const struct {
        const char* Why;
        const char* Message;
        const char* Report;
    } cases[] = {
        {"a letter", "disk full", "disk full."},
        {"a digit", "code 7", "code 7."},
        {"'/' sorts after '.'", "./Tools/", "./Tools/."},
        {"kana end in a byte above '.'", "ファイル x は開けません", "ファイル x は開けません."},
        {"a point stays single", "done.", "done."},
        {"'!' sorts before '.'", "stop!", "stop!"},
        {"'-' sorts before '.'", "a-", "a-"},
        {"a blank sorts before '.'", "blank ", "blank "},
        {"nothing stays nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(fw::ErrorReportText(c.Message), c.Report);
    }
}

}  // namespace
