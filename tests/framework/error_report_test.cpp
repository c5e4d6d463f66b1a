// The error report's text, without a window: the one rule of the report that
// is the form layer's own, the same for both toolkits.
#include "framework/application.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ErrorReportText, AddsAPointWhenTheLastShiftJisByteSortsAfterIt) {
    // Each message beside its report.
    const std::pair<const char*, const char*> cases[] = {
        // A letter, a digit, "/" and the last byte of a kana sort after ".".
        {"disk full", "disk full."},
        {"code 7", "code 7."},
        {"./Tools/", "./Tools/."},
        {"ファイル x は開けません", "ファイル x は開けません."},
        // A point stays single; "!", "-" and a blank sort before it.
        {"done.", "done."},
        {"stop!", "stop!"},
        {"a-", "a-"},
        {"blank ", "blank "},
        {"", ""},
    };
    for (const auto& [message, report] : cases) EXPECT_EQ(fw::ErrorReportText(message), report) << '"' << message << '"';
}

}  // namespace
