// What a screen reader hears: the rules of framework/accessibility.h, the
// same for both toolkits.
#include "framework/accessibility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fw::TControlKind;

// The rows fill these fields by position, and Caption and Name have the same type, so swapping the
// input with the expected name would still compile.
struct NameCase {
    const char* Why;
    // Decides how & is treated: "再ゲーム(&G)" on a button loses its mark, while "A&B" on a label
    // keeps it.
    TControlKind Kind;
    const char* Caption;
    const char* Name;
};

TEST(AccessibleName, IsTheCaptionAsItIsRead) {
    const NameCase cases[] = {
        {"the blanks that centre the play button are not read", TControlKind::Button, "  ぽむりこ！", "ぽむりこ！"},
        {"blanks on both sides of a label go", TControlKind::Label, " お食事中 ! ", "お食事中 !"},
        {"an ideographic blank inside stays", TControlKind::Label, "Version\u30001.0", "Version\u30001.0"},
        {"ideographic blanks at the ends go", TControlKind::Label, "\u3000ぽむりこ\u3000", "ぽむりこ"},
        {"a button's mnemonic mark is not read", TControlKind::Button, "再ゲーム(&G)", "再ゲーム(G)"},
        {"a doubled & is one &", TControlKind::Button, "A&&B", "A&B"},
        {"a lone & at the end goes", TControlKind::Button, "OK&", "OK"},
        {"a label draws & as it stands", TControlKind::Label, "A&B", "A&B"},
        {"a time is read as shown", TControlKind::Label, "1.40s", "1.40s"},
        {"nothing but blanks is no name", TControlKind::Label, "   ", ""},
    };
    for (const NameCase& c : cases) {
        // Puts the row's reason into a failure message; since EXPECT_EQ does not stop the loop,
        // the remaining rows are still checked.
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(fw::AccessibleName(c.Kind, c.Caption), c.Name);
    }
}

// The caller passes in the name spoken last, so each row stands alone: "1.40s" after "" speaks,
// after "1.40s" it does not.
TEST(ShouldAnnounce, SpeaksANewNameOnceWhileItShows) {
    const struct {
        const char* Why;
        // In the hidden row "1.40s" differs from the empty Last, so only this flag can keep it
        // silent.
        bool Shows;
        const char* Name;
        const char* Last;
        bool Speaks;
    } cases[] = {
        {"a result that shows", true, "1.40s", "", true},
        {"the same result again while it still shows", true, "1.40s", "1.40s", false},
        {"a different result", true, "2.00s", "1.40s", true},
        {"a hidden control says nothing", false, "1.40s", "", false},
        {"an empty name says nothing", true, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(fw::ShouldAnnounce(c.Shows, c.Name, c.Last), c.Speaks);
    }
}

}  // namespace
