// The rules of the form layer that a player feels, without a window: which
// keys reach the name box, what the name field takes, where boxes stand and
// how far a caption is narrowed. Both toolkits obey these same functions.
#include "framework/forms.h"
#include "framework/keys.h"
#include "framework/layout.h"
#include "framework/namefield.h"
#include "framework/pushbutton.h"
#include "ini/error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>
#include <string>
#include <vector>

namespace {

// A key event of a script: its key letter and its phase, "+" the key going
// down, "*" a step of its auto-repeat and "-" the key coming up.
fw::TKeyEvent ScriptKey(const std::string& step) {
    return {.Key = step[0],
            .PushesButton = step[0] == 'S' || step[0] == 'E',
            .Enter = step[0] == 'E',
            .Escape = step[0] == 'X',
            .Phase = step[1] == '+'   ? fw::TKeyPhase::Press
                     : step[1] == '*' ? fw::TKeyPhase::Repeat
                                      : fw::TKeyPhase::Release};
}

// What an input method commits in a script: "B+100" a blank it made of a
// press of Space at 100 ms, "B*760" one it made of a step of Space's
// auto-repeat, "J+300" the Japanese text "ぼく".
fw::TCommitEvent ScriptCommit(const std::string& step) {
    return {.Text = step[0] == 'B' ? u"\u3000" : u"ぼく", .RepeatOf = step[1] == '*' ? 'S' : 0};
}

// Presses as scripts on a clock that reads 0 when the box opens: "S+100" is
// Space pressed at 100 ms, "S*760" a step of its auto-repeat at 760 ms,
// "S-800" its release, and "M+300" a press of the mouse on one of the box's
// buttons. Keys: S Space, E Enter, A the letter a; B and J are commits of an
// input method (ScriptCommit). Gives one letter an event: p where it passes,
// k where it is kept out. With |ends|, the end of the burst too: "T+400" is
// the box's timer at 400 ms, "?+300" asks how long the box waits for the end
// ("[50]", "[-1]" for not at all), and "o" stands where the burst told of it.
std::string Gate(std::int64_t lastGameKeyMs, const std::string& script, bool ends = false) {
    std::int64_t now = 0;
    fw::TGameKeysGate gate(lastGameKeyMs, [&now] { return now; });
    std::istringstream steps(script);
    std::string answers;
    if (ends) gate.BurstOver = [&answers] { answers += 'o'; };
    for (std::string step; steps >> step;) {
        now = std::stoll(step.substr(2));
        if (step[0] == 'T') {
            gate.Tick();
            continue;
        }
        if (step[0] == '?') {
            answers += "[" + std::to_string(gate.MsUntilBurstOver()) + "]";
            continue;
        }
        const bool passes = step[0] == 'M'                     ? gate.PassClick()
                            : step[0] == 'B' || step[0] == 'J' ? gate.PassCommit(ScriptCommit(step))
                                                               : gate.Pass(ScriptKey(step));
        answers += passes ? 'p' : 'k';
    }
    return answers;
}

// |key| pressed and released every |everyMs| from |fromMs| up to |untilMs|; the
// mouse and a committed blank are only pressed.
std::string Hammered(char key, std::int64_t fromMs, std::int64_t untilMs, std::int64_t everyMs) {
    std::string script;
    for (std::int64_t at = fromMs; at <= untilMs; at += everyMs) {
        script += std::string(1, key) + "+" + std::to_string(at) + " ";
        if (key != 'M' && key != 'B') script += std::string(1, key) + "-" + std::to_string(at + everyMs / 2) + " ";
    }
    return script;
}

struct GateCase {
    const char* Name;
    std::int64_t LastGameKeyMs;
    std::string Script;
    const char* Answers;
};

const GateCase kGateCases[] = {
    // Space hammered at 30 ms for 1.2 s after the 30th press: all of it is
    // the game's, and the player's name after a pause is typed.
    {"hammered space, then a pause and a name", 0, Hammered('S', 30, 1200, 30) + "A+1500 A-1510 S+1520 S-1530",
     "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkpppp"},
    {"enter after a pause", 0, "E+250 E-260", "pp"},
    {"enter just before the pause ends", 0, "E+249 E-260 E+498 E+747 E+1000", "kkkkp"},
    // A player who never pauses gets through once the box has been open for 2 s.
    {"enter every 0.2 s", 0, Hammered('E', 200, 2200, 200), "kkkkkkkkkkkkkkkkkkpppp"},
    // The mouse on the box's buttons, as it hammered the game's button.
    {"mouse hammered, then a pause", 0, "M+100 M+200 M+300 M+600", "kkkp"},
    {"mouse and space in one burst", 0, "M+100 S+200 S-210 M+300 E+400", "kkkkk"},
    {"no game before", -1, "S+10 S-20 M+30", "ppp"},
    // A letter is meant for the box; the burst is over once it passes.
    {"letter during the burst", 0, "A+100 A-120 S+150 S-170 M+200", "ppppp"},
    // A key held since the game: its auto-repeat and its release stay out.
    {"space held since the game", -1, "S*900 S*940 S-990", "kkk"},
    // Keys that begin in the box repeat as in any field.
    {"letter held in the box", -1, "A+1000 A*1500 A*1540 A-1600", "pppp"},
    // With an input method on, Space in the field is a blank that it
    // commits, and its release the only key event. Tapped 70 ms apart after
    // the 30th press, then once after a pause:
    {"blanks committed during the burst", 0,
     "B+70 S-100 B+140 S-170 B+210 S-240 B+280 S-310 B+350 S-380 B+700 S-730", "kkkkkkkkkkpk"},
    // The burst has no end for the blanks before the longest burst is over.
    {"blanks committed every 0.2 s", 0, Hammered('B', 200, 2200, 200), "kkkkkkkkkpp"},
    // Space held since the game: the input method commits each step of its
    // auto-repeat, past the longest burst too, and the release comes at last.
    {"space held since the game, blanks committed", 0, "B*700 B*740 B*2100 B*5000 S-5010 B+5500", "kkkkkp"},
    // Held after a pause, it repeats as in any field, until it comes up.
    {"space held in the box, blanks committed", 0, "B+1000 B*1660 B*1700 S-1720 B*1800", "pppkk"},
    // Text other than blanks is the player's, and ends the burst as a letter does.
    {"japanese committed during the burst", 0, "B+50 J+100 B+150", "kpp"},
};

// The end of a burst that kept a press out is told once, as the box's timer
// finds it over or as a press after it comes; a burst that kept nothing out
// cut nothing short, and tells nothing.
const GateCase kBurstEndCases[] = {
    {"a pause", 0, "S+100 S-110 ?+110 T+349 ?+349 T+350 T+400 S+500", "kk[240][1]op"},
    {"the longest burst", 0, Hammered('S', 200, 1800, 200) + "?+1900 T+2000", "kkkkkkkkkkkkkkkkkk[100]o"},
    {"a letter before the pause", 0, "S+100 S-110 A+200", "kkop"},
    {"a press after the pause, without the timer", 0, "S+100 S-110 S+400 S-410 T+450", "kkopp"},
    {"the mouse", 0, "M+100 ?+100 T+350", "k[250]o"},
    {"nothing kept out", 0, "?+10 T+300 E+300 E-310", "[-1]pp"},
    {"a held key's repeats alone", -1, "S*900 ?+900 S-990", "k[-1]k"},
    // Blanks an input method commits are presses like the keys'.
    {"blanks committed, then a pause", 0, "B+70 S-100 ?+100 T+320", "kk[220]o"},
    {"japanese committed during the burst", 0, "B+50 J+100", "kop"},
};

TEST(GameKeysGate, TellsOfTheEndOfABurstThatKeptAPressOut) {
    for (const GateCase& c : kBurstEndCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Gate(c.LastGameKeyMs, c.Script, true), c.Answers);
    }
}

TEST(GameKeysGate, KeepsTheFinishedGamesPressesOut) {
    for (const GateCase& c : kGateCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Gate(c.LastGameKeyMs, c.Script), c.Answers);
    }
}

// Whatever the pace of a player tapping Enter after the game, the first tap
// that gets through is the first after a pause, or the first once the box
// has been open for the longest burst.
TEST(GameKeysGate, EnterAtAnyPaceGetsThrough) {
    for (std::int64_t pace = 20; pace < 1000; pace += 10) {
        std::int64_t now = 0;
        fw::TGameKeysGate gate(0, [&now] { return now; });
        std::int64_t through = -1;
        for (now = pace; now < 5000 && through < 0; now += pace) {
            if (gate.Pass({.Key = 'E', .PushesButton = true})) through = now;
            gate.Pass({.Key = 'E', .PushesButton = true, .Phase = fw::TKeyPhase::Release});
        }
        const std::int64_t expected =
            pace >= fw::TGameKeysGate::kBurstGapMs
                ? pace
                : (fw::TGameKeysGate::kLongestBurstMs + pace - 1) / pace * pace;
        EXPECT_EQ(through, expected) << "pace " << pace;
    }
}

TEST(ButtonKeys, NotesThePushOnTheClockHandedIn) {
    std::int64_t now = 1234;
    fw::TButtonKeys keys([&now] { return now; });
    EXPECT_EQ(keys.LastPushMs(), -1);
    keys.NotePush();
    now = 2000;
    EXPECT_EQ(keys.LastPushMs(), 1234);
}

// Keys played at the buttons' rule, the focus on button 0, and what the
// buttons do: per key event "t" where the buttons take it and "p" where it
// goes on to the focused control, and as they happen "v" a button shown
// held down, "^" shown up again and a digit the button pushed. In the
// script "S+" is Space going down, "S*" a step of its auto-repeat and "S-"
// its release; E is Enter, X Escape, A a letter. "F1" moves the focus to
// button 1 ("F-" onto a control that is no button), "D1" and "C1" make
// button 1 the default and the cancel button.
std::string PushKeys(const std::string& script) {
    int focused = 0;
    int forEnter = -1;
    int forEscape = -1;
    std::string done;
    fw::TPushKeys keys({.Focused = [&] { return focused; },
                        .ForEnter = [&] { return forEnter; },
                        .ForEscape = [&] { return forEscape; },
                        .ShowDown = [&](int, bool down) { done += down ? 'v' : '^'; },
                        .Push = [&](int button) { done += std::to_string(button); }});
    std::istringstream steps(script);
    for (std::string step; steps >> step;) {
        switch (step[0]) {
            case 'F': focused = step[1] == '-' ? -1 : step[1] - '0'; continue;
            case 'D': forEnter = step[1] - '0'; continue;
            case 'C': forEscape = step[1] - '0'; continue;
            default: done += keys.Key(ScriptKey(step)) ? 'p' : 't';
        }
    }
    return done;
}

TEST(PushKeys, EachPressPushesOnceAndAtItsTime) {
    struct Case {
        const char* Name;
        const char* Script;
        const char* Done;
    };
    const Case cases[] = {
        {"space tapped", "S+ S-", "vt^0t"},
        {"space held", "S+ S* S* S-", "vttt^0t"},
        {"enter tapped", "E+ E-", "0tt"},
        {"enter held", "E+ E* E* E-", "0tttt"},
        {"enter in a field pushes the default button", "D1 F- E+ E-", "1tt"},
        {"enter pushes the focused button before the default", "D1 E+ E-", "0tt"},
        {"enter with no button to push", "F- E+ E-", "pt"},
        {"enter while space holds", "S+ E+ E- S-", "vt0tt^0t"},
        {"escape pushes the cancel button", "C1 X+ X-", "1tt"},
        {"escape without a cancel button", "X+ X-", "tt"},
        {"letter", "A+ A-", "pp"},
        // An edit field has the focus: Space types a blank, held or not.
        {"space on no button", "F- S+ S* S-", "ppp"},
        // As with a mouse dragged off the button.
        {"focus leaves while held", "S+ F1 S-", "vt^t"},
        // The release went to another window; the next press holds afresh.
        {"release lost", "S+ S+ S-", "vt^vt^0t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PushKeys(c.Script), c.Done);
    }
}

TEST(Layout, LongLinesWrapWhereTheTextAllows) {
    // Every character is 10 pixels wide; the lines may take 50.
    const auto measure = [](std::string_view line) {
        int characters = 0;
        for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return characters * 10;
    };
    struct Case {
        const char* Name;
        const char* Text;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"short", "short", {"short"}},
        {"after the blanks", "ab cd ef gh", {"ab ", "cd ", "ef gh"}},
        {"no place to break", "xxxxxxxxxxxx", {"xxxxx", "xxxxx", "xx"}},
        {"between kana", "ぼくぼくぼくぼ", {"ぼくぼくぼ", "くぼ"}},
        {"not before an ideographic space", "ぼくぼくぼ\u3000く", {"ぼくぼく", "ぼ\u3000く"}},
        // The name in letters starts a line of its own rather than breaking.
        {"a name in letters after kana", "1位 マウスabcdefg", {"1位 マウ", "ス", "abcde", "fg"}},
        {"line feeds", "\n1位 a\n2位 b", {"", "1位 a", "2位 b"}},
        {"line feed at the end", "a\n", {"a", ""}},
        {"empty", "", {""}},
        {"full-width letters", "ＷＷＷＷＷＷ", {"ＷＷＷＷＷ", "Ｗ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(fw::WrapLines(c.Text, 50, measure), c.Lines);
    }
}

struct FieldCase {
    const char* Name;
    std::u16string Typed;
    std::size_t Cursor;
    fw::TFieldText Expected;
};

const FieldCase kFieldCases[] = {
    // Converted as it stands, this would be stored as "A?B??".
    {"emoji, accent and euro", u"A🌰Bé€", 7, {u"AB", 2, true}},
    {"emoji around kana", u"🌰くり😀", 6, {u"くり", 2, true}},
    {"cursor after a refused character", u"く🌰り", 3, {u"くり", 1, true}},
    {"kana, kanji and NEC signs", u"ぽむ太①髙", 5, {u"ぽむ太①髙", 5, false}},
    {"line breaks pasted", u"ぽむ\r\nり\nこ", 8, {u"ぽむりこ", 4, false}},
#ifdef _WIN32
    // Windows writes a wave dash as "?" where no look-alike is allowed.
    {"wave dash", u"ぽむ〜", 3, {u"ぽむ", 2, true}},
#else
    // The file keeps a wave dash as the full-width tilde; the field shows that.
    {"wave dash", u"ぽむ〜", 3, {u"ぽむ～", 3, false}},
#endif
    {"lone surrogate", u"a\xD83C" "b", 3, {u"ab", 2, true}},
    {"empty", u"", 0, {u"", 0, false}},
};

TEST(NameField, TakesOnlyWhatTheSettingsFileStores) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.Name);
        const fw::TFieldText got = fw::StorableFieldText(c.Typed, c.Cursor);
        EXPECT_TRUE(got.Text == c.Expected.Text);
        EXPECT_EQ(got.Cursor, c.Expected.Cursor);
        EXPECT_EQ(got.Refused, c.Expected.Refused);
    }
}

TEST(Layout, BoxesStandInTheMiddleOfTheWorkArea) {
    struct Case {
        int Width, Height;
        canvas::TRect Work;
        fw::TPoint Expected;
    };
    const Case cases[] = {
        {200, 100, {0, 0, 1024, 768}, {412, 334}},
        // A panel at the top or left of the screen moves the middle.
        {200, 100, {0, 32, 1024, 768}, {412, 350}},
        {201, 101, {64, 0, 1024, 768}, {443, 333}},
        // A second screen to the right of the first.
        {200, 100, {1024, 0, 2048, 768}, {1436, 334}},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::CentredTopLeft(c.Width, c.Height, c.Work), c.Expected);
}

TEST(Layout, ATooWideCaptionIsNarrowedToItsWidth) {
    // A font whose captions are |full| pixels wide at 100 %, rounded up per
    // glyph the way hinting may round.
    struct Case {
        const char* Name;
        int Full, Width, Stretch, Expected;
    };
    const Case cases[] = {
        {"fits", 90, 96, 100, 100},
        {"fits exactly", 96, 96, 100, 100},
        {"wider stand-in font", 120, 96, 100, 79},
        {"narrowed before, from where it stands", 120, 96, 80, 79},
        {"no narrower than half", 400, 96, 100, fw::kNarrowestStretch},
        {"empty caption", 0, 96, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto measure = [&](int stretch) { return (c.Full * stretch + 99) / 100 + (stretch < 100 ? 1 : 0); };
        const int got = fw::FittedStretch(c.Width, c.Stretch, measure);
        EXPECT_EQ(got, c.Expected);
        if (got > fw::kNarrowestStretch) {
            EXPECT_LE(measure(got), c.Width);
        }
    }
}

// A font that narrows faster than its stretch, as Windows' scaled fonts may:
// the caption keeps as much of its width as fits, not the proportional guess.
TEST(Layout, ACaptionIsNarrowedNoMoreThanItNeeds) {
    const auto measure = [](int stretch) { return (120 * stretch * stretch + 9999) / 10000; };
    const int got = fw::FittedStretch(96, 100, measure);
    EXPECT_EQ(got, 89);
    EXPECT_LE(measure(got), 96);
    EXPECT_GT(measure(got + 1), 96);
}

// Each stretch measured is a font loaded while the player waits for the
// window, so the search measures a handful, not a bisection of the range, and
// still finds the widest stretch that fits whichever way the font strays from
// the proportional guess.
TEST(Layout, ANarrowedCaptionIsFoundInAFewMeasurements) {
    struct Case {
        const char* Name;
        int (*Measure)(int stretch);
        int Width, Expected;
        std::size_t MostMeasured;
    };
    const Case cases[] = {
        // Most real fonts: the proportional guess, or a step above it.
        {"proportional font", [](int s) { return (120 * s + 50) / 100; }, 96, 80, 3},
        {"proportional, the guess a step short", [](int s) { return (120 * s + 50) / 100; }, 97, 81, 4},
        // Ten glyphs of 12 pixels, each advance rounded up: the guess is too wide.
        {"advances rounded up per glyph", [](int s) { return 10 * ((12 * s + 99) / 100); }, 96, 75, 8},
        // A part of the caption that does not narrow: the guess is far too wide.
        {"narrows slower than its stretch", [](int s) { return 60 + 60 * s / 100; }, 96, 61, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> measured;
        const int got = fw::FittedStretch(c.Width, 100, [&](int stretch) {
            measured.push_back(stretch);
            return c.Measure(stretch);
        });
        EXPECT_EQ(got, c.Expected);
        EXPECT_LE(c.Measure(got), c.Width);
        EXPECT_GT(c.Measure(got + 1), c.Width);
        EXPECT_LE(measured.size(), c.MostMeasured);
    }
}

// The look of a drawn push button, state by state. States are letters: P
// pressed, H hot (under the pointer), F focused, D default, X disabled, K
// keyboard cues shown.
fw::TPushButtonState ButtonState(std::string_view letters, bool highContrast = false) {
    const auto has = [&](char c) { return letters.find(c) != std::string_view::npos; };
    return {.Pressed = has('P'), .Hot = has('H'), .Focused = has('F'), .Default = has('D'), .Disabled = has('X'),
            .KeyboardCues = has('K'), .HighContrast = highContrast};
}

TEST(PushButton, EachStateHasTheSystemButtonsLook) {
    struct Case {
        const char* State;
        canvas::TColor Face, Border;
        int BorderWidth;
        canvas::TColor Text;
        bool FocusFrame;
    };
    constexpr canvas::TColor grey = 0xE1E1E1, edge = 0xADADAD, accent = 0xD77800;
    const Case cases[] = {
        {"", grey, edge, 1, canvas::clWindowText, false},
        {"H", 0xFBF1E5, accent, 1, canvas::clWindowText, false},
        // Pressed shows over hot: the pointer is always over a pressed button.
        {"PH", 0xF7E4CC, 0x995400, 1, canvas::clWindowText, false},
        {"P", 0xF7E4CC, 0x995400, 1, canvas::clWindowText, false},
        {"D", grey, accent, 2, canvas::clWindowText, false},
        {"F", grey, accent, 2, canvas::clWindowText, false},
        // The dotted frame only once the keyboard has been used.
        {"FK", grey, accent, 2, canvas::clWindowText, true},
        {"DK", grey, accent, 2, canvas::clWindowText, false},
        {"DHF", 0xFBF1E5, accent, 2, canvas::clWindowText, false},
        {"PFK", 0xF7E4CC, 0x995400, 2, canvas::clWindowText, true},
        // Disabled is grey whatever else holds, and shows no focus.
        {"X", 0xCCCCCC, 0xBFBFBF, 1, 0x838383, false},
        {"XDHFK", 0xCCCCCC, 0xBFBFBF, 1, 0x838383, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.State);
        const fw::TPushButtonLook look = fw::PushButtonLook(ButtonState(c.State));
        EXPECT_EQ(look.Face, c.Face);
        EXPECT_EQ(look.Border, c.Border);
        EXPECT_EQ(look.BorderWidth, c.BorderWidth);
        EXPECT_EQ(look.Text, c.Text);
        EXPECT_EQ(look.FocusFrame, c.FocusFrame);
    }
}

// Under a high-contrast theme every colour is the theme's, state by state;
// the letters as above.
TEST(PushButton, HighContrastTakesTheThemesColours) {
    using enum fw::TThemeColor;
    struct Case {
        const char* State;
        fw::TThemeColor Face, Border;
        int BorderWidth;
        fw::TThemeColor Text;
        bool FocusFrame;
    };
    const Case cases[] = {
        {"", ButtonFace, ButtonText, 1, ButtonText, false},
        {"H", ButtonFace, Highlight, 1, ButtonText, false},
        // Pressed fills the face with the highlight, which its text must stand out from.
        {"PH", Highlight, ButtonText, 1, HighlightText, false},
        {"D", ButtonFace, Highlight, 2, ButtonText, false},
        {"F", ButtonFace, Highlight, 2, ButtonText, false},
        {"FK", ButtonFace, Highlight, 2, ButtonText, true},
        {"PFK", Highlight, ButtonText, 2, HighlightText, true},
        {"XDHFK", ButtonFace, GrayText, 1, GrayText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.State);
        const fw::TPushButtonLook look = fw::PushButtonLook(ButtonState(c.State, true));
        EXPECT_EQ(look.ThemeFace, c.Face);
        EXPECT_EQ(look.ThemeBorder, c.Border);
        EXPECT_EQ(look.BorderWidth, c.BorderWidth);
        EXPECT_EQ(look.ThemeText, c.Text);
        EXPECT_EQ(look.FocusFrame, c.FocusFrame);
        // No fixed colour is left to clash with the theme.
        EXPECT_EQ(look.Face, canvas::clNone);
        EXPECT_EQ(look.Border, canvas::clNone);
        EXPECT_EQ(look.Text, canvas::clNone);
    }
}

// A definition shaped like the game's: a panel in the tab order before the
// buttons, a control with a font of its own, and a menu two levels deep.
const fw::TControlDef kControls[] = {
    {.Name = "Scene", .Kind = fw::TControlKind::Image, .Left = 0, .Top = 0, .Width = 10, .Height = 10},
    {.Name = "Second", .Kind = fw::TControlKind::Button, .Left = 0, .Top = 0, .Width = 10, .Height = 10,
     .TabOrder = 2},
    {.Name = "Big", .Kind = fw::TControlKind::Label, .Left = 0, .Top = 0, .Width = 10, .Height = 10,
     .Font = {-24, true, canvas::clLime}},
    {.Name = "First", .Kind = fw::TControlKind::Button, .Left = 0, .Top = 0, .Width = 10, .Height = 10,
     .TabOrder = 1},
    {.Name = "Panel", .Kind = fw::TControlKind::Panel, .Left = 0, .Top = 0, .Width = 10, .Height = 10,
     .TabOrder = 0},
    {.Name = "AlsoSecond", .Kind = fw::TControlKind::Button, .Left = 0, .Top = 0, .Width = 10, .Height = 10,
     .TabOrder = 2},
};
const fw::TMenuItemDef kMenu[] = {
    {"File", "ファイル(&F)", 0},   {"Start", "スタート", 1, "Start"}, {"Colour", "背景", 1},
    {"Aqua", "水色", 2, "Aqua"},    {"Lime", "黄緑", 2, "Lime"},       {"Quit", "終了", 1, "Quit"},
    {"Scores", "スコア(&S)", 0, "Scores"},
};
const fw::TFormDef kForm = {.Name = "Form", .Caption = "", .Border = fw::TBorderStyle::ToolWindow,
                            .ClientWidth = 100, .ClientHeight = 100, .Left = 0, .Top = 0, .Centered = false,
                            .Color = canvas::clBtnFace, .Font = {-12, false, canvas::clWindowText}, .ShowIcon = true,
                            .Controls = kControls, .Menu = kMenu};

TEST(Builder, TabOrderKeepsDefinitionOrderWithinAPlace) {
    std::string names;
    for (const fw::TControlDef* control : fw::TabOrder(kForm)) names += std::string(control->Name) + ";";
    EXPECT_EQ(names, "Panel;First;Second;AlsoSecond;");
}

TEST(Builder, AControlWithoutAFontTakesTheForms) {
    EXPECT_EQ(fw::InheritedFont(kControls[0], kForm).Height, -12);
    EXPECT_EQ(fw::InheritedFont(kControls[2], kForm).Height, -24);
    EXPECT_TRUE(fw::InheritedFont(kControls[2], kForm).Bold);
}

TEST(Builder, MenuTreeNamesEachItemsDropDown) {
    std::string tree;
    for (const fw::TMenuNode& node : fw::MenuTree(kMenu)) {
        tree += std::string(node.Item->Name) + "<" + (node.Parent < 0 ? "bar" : kMenu[node.Parent].Name) +
                (node.HasChildren ? "+" : "") + ";";
    }
    EXPECT_EQ(tree, "File<bar+;Start<File;Colour<File+;Aqua<Colour;Lime<Colour;Quit<File;Scores<bar;");
}

TEST(Builder, AMenuItemDeeperThanItsDropDownIsRefused) {
    const fw::TMenuItemDef broken[] = {{"File", "File", 0}, {"Lost", "Lost", 2, "Lost"}};
    EXPECT_THROW(fw::MenuTree(broken), ini::Error);
}

}  // namespace
