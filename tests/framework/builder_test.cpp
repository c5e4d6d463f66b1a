// The form layer's builder on the toolkit it is built with: a definition goes
// in, and the controls, captions, places, sizes, tab order and fonts that come
// out are checked through the form layer's own API only. The same source runs
// on Qt's offscreen platform and, cross-built, under Wine.
#include "framework/application.h"
#include "framework/forms.h"
#ifdef _WIN32
#include "framework/win32/toolkit.h"
namespace toolkit = fw::win32;
#else
#include "framework/qt/toolkit.h"
namespace toolkit = fw::qt;
#endif

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <QCoreApplication>
#endif

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace {

// Hands events to the windows, as the message loop would, until |done|
// holds or five seconds have passed; gives whether it held.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
#ifdef _WIN32
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
#else
        QCoreApplication::processEvents();
#endif
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
#ifdef _WIN32
        // Until the next message comes, or a moment for a condition no message tells.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
#else
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
#endif
    }
}

const std::array kControls = {
    fw::TControlDef{.Name = "Scene", .Kind = fw::TControlKind::Image, .Left = 0, .Top = 0, .Width = 189,
                    .Height = 113, .AlignClient = true},
    // As the game's: a caption that a stand-in font draws wider than 96.
    fw::TControlDef{.Name = "Clear", .Kind = fw::TControlKind::Label, .Left = 4, .Top = 17, .Width = 96,
                    .Height = 27, .Caption = "ぽむりこぅ!", .Font = {-27, false, canvas::clLime}, .Color = canvas::clWhite,
                    .Transparent = false},
    // Too wide in every font: narrowed far.
    fw::TControlDef{.Name = "Tight", .Kind = fw::TControlKind::Label, .Left = 4, .Top = 50, .Width = 80,
                    .Height = 27, .Caption = "ぽむりこぅ!", .Font = {-27, false, canvas::clLime}},
    fw::TControlDef{.Name = "Small", .Kind = fw::TControlKind::Label, .Left = 4, .Top = 90, .Width = 60,
                    .Height = 12, .Caption = "ぽむりこ"},
    fw::TControlDef{.Name = "Second", .Kind = fw::TControlKind::Button, .Left = 104, .Top = 16, .Width = 81,
                    .Height = 29, .Caption = "もっと食べる？", .Font = {-11, false, canvas::clWindowText}, .TabOrder = 1,
                    .OnClick = "Second"},
    fw::TControlDef{.Name = "First", .Kind = fw::TControlKind::Button, .Left = 104, .Top = 56, .Width = 65,
                    .Height = 57, .Caption = "  ぽむりこ！", .TabOrder = 0, .ModalResult = fw::mrOk},
};
const std::array kMenu = {
    fw::TMenuItemDef{"FileMenu", "ファイル(&F)", 0},
    fw::TMenuItemDef{"Start", "再ゲーム(&G)", 1, "Start"},
    fw::TMenuItemDef{"Score", "スコア(&S)", 0, "Score"},
};
const fw::TFormDef kForm = {.Name = "BuilderForm", .Caption = "builder", .Border = fw::TBorderStyle::ToolWindow,
                            .ClientWidth = 189, .ClientHeight = 113, .Left = 40, .Top = 40, .Centered = false,
                            .Color = canvas::clBtnFace, .Font = {-12, false, canvas::clWindowText}, .ShowIcon = true,
                            .Controls = kControls, .Menu = kMenu};

class BuiltForm : public fw::TForm {
public:
    std::string Ran;
    BuiltForm() : fw::TForm(kForm) {
        BindHandlers({{"Second", [this](fw::TObject* sender) { Ran += sender->Name() + ";"; }},
                      {"Start", [this](fw::TObject* sender) { Ran += sender->Name() + ";"; }},
                      {"Score", [this](fw::TObject* sender) { Ran += sender->Name() + ";"; }}});
    }
};

class Builder : public ::testing::Test {
protected:
    BuiltForm form;
};

TEST_F(Builder, ControlsStandWhereTheDefinitionPutsThem) {
    for (const fw::TControlDef& def : kControls) {
        SCOPED_TRACE(def.Name);
        const fw::TControl* control = form.FindControl(def.Name);
        ASSERT_NE(control, nullptr);
        const canvas::TRect bounds = control->BoundsRect();
        EXPECT_EQ(bounds.Left, def.Left);
        EXPECT_EQ(bounds.Top, def.Top);
        if (def.Kind != fw::TControlKind::Label) {
            EXPECT_EQ(bounds.Width(), def.Width);
            EXPECT_EQ(bounds.Height(), def.Height);
        }
    }
    EXPECT_EQ(form.Image("Scene").Picture().Width, 189);
    EXPECT_EQ(form.Image("Scene").Picture().Height, 113);
}

TEST_F(Builder, CaptionsAreTheDefinitions) {
    EXPECT_EQ(form.Label("Clear").Caption(), "ぽむりこぅ!");
    EXPECT_EQ(form.Button("First").Caption(), "  ぽむりこ！");
    EXPECT_EQ(form.Button("Second").Caption(), "もっと食べる？");
    EXPECT_EQ(form.MenuItem("FileMenu").Caption(), "ファイル(&F)");
    EXPECT_EQ(form.MenuItem("Score").Caption(), "スコア(&S)");
}

// A label takes the size of its caption but keeps its designed width: a
// caption too wide for it is drawn in a narrowed font.
TEST_F(Builder, ALabelKeepsItsDesignedWidth) {
    // A label takes its caption's size when it first shows.
    form.Show();
    const std::pair<const char*, int> labels[] = {{"Clear", 96}, {"Tight", 80}, {"Small", 60}};
    for (const auto& [name, width] : labels) {
        SCOPED_TRACE(name);
        EXPECT_GT(form.Label(name).BoundsRect().Width(), 0);
        EXPECT_LE(form.Label(name).BoundsRect().Width(), width);
    }
    // A later caption keeps to the width of the label's parent.
    form.Label("Small").SetCaption("ぽむりこぽむりこぽむりこぽむりこぽむりこぽむりこ");
    EXPECT_LE(form.Label("Small").BoundsRect().Right, 189 + 4);
    EXPECT_GT(form.Label("Small").BoundsRect().Width(), 60);
}

// The font a control inherits: a label without one of its own is drawn in
// the form's 12 pixels, one with its own in those.
TEST_F(Builder, ALabelIsDrawnInItsOwnFontOrTheForms) {
    form.Show();
    const int small = form.Label("Small").BoundsRect().Height();
    const int large = form.Label("Clear").BoundsRect().Height();
    EXPECT_GE(small, 12);
    EXPECT_LT(small, 20);
    EXPECT_GE(large, 27);
    EXPECT_LT(large, 40);
}

TEST_F(Builder, TheFirstButtonInTabOrderHoldsTheFocus) {
    form.Show();
    EXPECT_TRUE(PumpUntil([&] { return form.Button("First").Focused(); }));
    EXPECT_FALSE(form.Button("Second").Focused());
    form.Close();
}

TEST_F(Builder, HandlersAreBoundByName) {
    form.Button("Second").Click();
    form.MenuItem("Start").Click();
    form.MenuItem("Score").Click();
    EXPECT_EQ(form.Ran, "Second;Start;Score;");
}

TEST_F(Builder, AButtonWithAModalResultSetsIt) {
    form.Button("First").Click();
    EXPECT_EQ(form.ModalResult(), fw::mrOk);
}

// A box as the About box is built: made with the program, shown later. What
// is done to it before it is first shown holds once it shows, on a toolkit
// that makes its window at start-up or on first showing alike.
const std::array kBoxControls = {
    fw::TControlDef{.Name = "Note", .Kind = fw::TControlKind::Label, .Left = 8, .Top = 8, .Width = 100,
                    .Height = 12, .Caption = "ぽむりこ"},
    fw::TControlDef{.Name = "Spare", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 40, .Width = 75,
                    .Height = 25, .Caption = "Spare", .TabOrder = 0},
    fw::TControlDef{.Name = "OK", .Kind = fw::TControlKind::Button, .Left = 95, .Top = 40, .Width = 75, .Height = 25,
                    .Caption = "OK", .TabOrder = 1, .ModalResult = fw::mrOk, .Default = true},
};
const fw::TFormDef kBox = {.Name = "Box", .Caption = "box", .Border = fw::TBorderStyle::Dialog, .ClientWidth = 180,
                           .ClientHeight = 72, .Left = 0, .Top = 0, .Centered = true, .Color = canvas::clBtnFace,
                           .Font = {-12, false, canvas::clWindowText}, .ShowIcon = false, .Controls = kBoxControls,
                           .Menu = {}};

TEST(BoxBuilder, WhatIsDoneBeforeTheFirstShowingHolds) {
    fw::TForm box(kBox);
    EXPECT_FALSE(box.Visible());
    box.Button("OK").SetLeft(100);
    box.Label("Note").SetCaption("ぽむりこ制作チーム");
    box.Label("Note").Hide();
    box.Show();
    // The first button in tab order took the focus when the box was made.
    EXPECT_TRUE(PumpUntil([&] { return box.Visible() && box.Button("Spare").Focused(); }));
    EXPECT_EQ(box.Button("OK").BoundsRect(), (canvas::TRect{100, 40, 175, 65}));
    EXPECT_EQ(box.Button("OK").Caption(), "OK");
    EXPECT_EQ(box.Label("Note").Caption(), "ぽむりこ制作チーム");
    EXPECT_FALSE(box.Label("Note").Visible());
    box.Close();
}

TEST(BoxBuilder, AButtonHiddenBeforeTheFirstShowingStaysHidden) {
    fw::TForm box(kBox);
    box.Button("Spare").Hide();
    box.Show();
    ASSERT_TRUE(PumpUntil([&] { return box.Visible(); }));
    EXPECT_FALSE(box.Button("Spare").Visible());
    EXPECT_TRUE(box.Button("OK").Visible());
    box.Button("Spare").Show();
    EXPECT_TRUE(PumpUntil([&] { return box.Button("Spare").Visible(); }));
    box.Close();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No test here reads the clock.
    fw::TApplication application(argc, argv, toolkit::NativeToolkit(), [] { return std::int64_t{0}; });
    application.Initialize();
    return RUN_ALL_TESTS();
}
