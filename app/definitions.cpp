/*
 * Describes the program's two windows, the main form and the About box, as constant data: their
 * controls, the menu and the properties of each form. The control arrays and the menu are built
 * first and then referred to by the two form definitions at the end, which are what the rest of
 * the program uses. Controls, parents and handlers are tied together by names given as strings, so
 * a name changed here has to be changed wherever it is looked up. Visible texts go through
 * i18n::Tr, while names do not.
 */
#include "app/definitions.h"

#include "game/scene_layout.h"
#include "i18n/i18n.h"

#include <array>
#include <vector>

namespace {

using fw::TControlDef;
using fw::TControlKind;
using fw::TMenuItemDef;

// In definition order, which is painting order: images, then labels, and the
// buttons above them all. Captions keep their blanks.
const std::array kMainFormControls = {
    TControlDef{.Name = "GameImage", .Kind = TControlKind::Image, .Left = 0, .Top = 0,
                .Width = game::kSceneWidth, .Height = game::kSceneHeight, .Visible = false,
                .AlignClient = true},
    TControlDef{.Name = "BackImage", .Kind = TControlKind::Image, .Left = 0, .Top = 0,
                .Width = game::kSceneWidth, .Height = game::kSceneHeight, .AlignClient = true},
    TControlDef{.Name = "Time_Clock", .Kind = TControlKind::Label, .Left = 104, .Top = 64, .Width = 82, .Height = 37,
                .Caption = "0.00s", .Font = {-37, false, canvas::clWindowText}, .Color = canvas::clAqua,
                .Transparent = true, .Visible = false},
    TControlDef{.Name = "ClearLabel", .Kind = TControlKind::Label, .Left = 4, .Top = 17, .Width = 96, .Height = 27,
                .Caption = i18n::Tr("ぽむりこぅ!"), .Font = {-27, false, canvas::clLime}, .Color = canvas::clWhite,
                .Transparent = false, .Visible = false},
    TControlDef{.Name = "OshokujiLabel", .Kind = TControlKind::Label, .Left = 86, .Top = 16, .Width = 106,
                .Height = 19, .Caption = i18n::Tr(" お食事中 ! "), .Font = {-19, true, canvas::clWindowText},
                .Transparent = true, .Visible = false},
    TControlDef{.Name = "ClickButton", .Kind = TControlKind::Button, .Left = 104, .Top = 56, .Width = 65,
                .Height = 57, .Caption = i18n::Tr("  ぽむりこ！"), .TabOrder = 0, .OnClick = "click_count"},
    TControlDef{.Name = "Restart", .Kind = TControlKind::Button, .Left = 104, .Top = 16, .Width = 81, .Height = 29,
                .Caption = i18n::Tr("もっと食べる？"), .Font = {-11, false, canvas::clWindowText}, .Visible = false,
                .TabOrder = 1, .OnClick = "FileStartMenuClick"},
};

// The background items under 背景色(&C) are the game's list of choices.
const std::vector<TMenuItemDef> kMainMenu = [] {
    // The menu is a flat list in which the number after the caption gives the depth: 0 on the bar,
    // 1 in a drop-down, 2 in a submenu. An entry belongs to the nearest one above it with a
    // smaller number, so the order matters. Entries that only open a further list name no handler.
    std::vector<TMenuItemDef> menu = {
        {"FileMenu", i18n::Tr("ファイル(&F)"), 0},
        {"FileStartMenu", i18n::Tr("再ゲーム(&G)"), 1, "FileStartMenuClick"},
        {"N1", i18n::Tr("背景色(&C)"), 1},
    };
    // These must follow the background entry directly; placed after the exit entry, they would no
    // longer stand beneath it. The list holds the captions untranslated, so they are translated
    // here.
    for (const game::BackgroundChoice& choice : game::kBackgroundChoices) {
        menu.push_back({choice.Item, i18n::Tr(choice.Caption), 2, choice.OnClick});
    }
    menu.insert(menu.end(), {
        {"FileExitMenu", i18n::Tr("終了(&X)"), 1, "FileExitMenuClick"},
        // On the bar itself, with no drop-down: it runs at once.
        {"Score", i18n::Tr("スコア(&S)"), 0, "ScoreClick"},
        {"HelpMenu", i18n::Tr("ヘルプ(&H)"), 0},
        {"HelpAboutMenu", i18n::Tr("バージョン情報(&A)"), 1, "HelpAboutMenuClick"},
    });
    return menu;
}();

// The form's constructor looks up each of these controls by its name and dereferences the result,
// so a control renamed or removed here needs the same change there.
const std::array kAboutBoxControls = {
    TControlDef{.Name = "Panel1", .Kind = TControlKind::Panel, .Left = 8, .Top = 8, .Width = 257, .Height = 97,
                .Color = canvas::clBtnFace, .Transparent = false, .TabOrder = 0},
    TControlDef{.Name = "ProgramIcon", .Kind = TControlKind::Icon, .Left = 48, .Top = 8, .Width = 32, .Height = 32,
                .Parent = "Panel1"},
    TControlDef{.Name = "ProductName", .Kind = TControlKind::Label, .Left = 88, .Top = 20, .Width = 33, .Height = 12,
                .Caption = i18n::Tr("ぽむりこ"), .Parent = "Panel1"},
    // The blank is an ideographic space, U+3000.
    TControlDef{.Name = "Version", .Kind = TControlKind::Label, .Left = 136, .Top = 20, .Width = 61, .Height = 12,
                .Caption = i18n::Tr("Version\u30001.0"), .Parent = "Panel1"},
    TControlDef{.Name = "Copyright", .Kind = TControlKind::Label, .Left = 52, .Top = 48, .Width = 141, .Height = 12,
                .Caption = i18n::Tr("Copyright (C) ぽむりこ制作チーム"), .Parent = "Panel1"},
    TControlDef{.Name = "OKButton", .Kind = TControlKind::Button, .Left = 95, .Top = 108, .Width = 75, .Height = 25,
                .Caption = i18n::Tr("OK"), .TabOrder = 1, .ModalResult = fw::mrOk, .Default = true},
    TControlDef{.Name = "Rights", .Kind = TControlKind::Label, .Left = 68, .Top = 72, .Width = 114, .Height = 12,
                .Caption = i18n::Tr("All rights reserved."), .Parent = "Panel1"},
};

}  // namespace

// Stands below the controls and the menu because objects in one file are initialised from top to
// bottom, and the menu is filled by code that runs at start-up. The client area takes its size
// from the same scene constants as the two images, which cover it entirely; of these only
// BackImage is visible at first. The Restart button and the menu's new-game entry name the same
// handler.
const fw::TFormDef kMainFormDefinition = {
    .Name = "MainForm",
    .Caption = i18n::Tr("ポムリコ連打で、くりを食おう！"),
    .Border = fw::TBorderStyle::ToolWindow,
    .ClientWidth = game::kSceneWidth,
    .ClientHeight = game::kSceneHeight,
    .Left = 222,
    .Top = 215,
    .Centered = false,
    .Color = canvas::clWhite,
    .Font = {-12, false, canvas::clWindowText},
    .ShowIcon = true,
    .Controls = kMainFormControls,
    .Menu = kMainMenu,
    .OnCreate = "FormCreate",
};

// No menu and no OnCreate: the OK button carries a modal result in place of a handler name. The
// button ends at 108 + 25 = 133, just inside the client height of 135, so moving it down means
// raising that height too.
const fw::TFormDef kAboutBoxDefinition = {
    .Name = "AboutBox",
    .Caption = i18n::Tr("バージョン情報"),
    .Border = fw::TBorderStyle::Dialog,
    .ClientWidth = 274,
    .ClientHeight = 135,
    .Left = 0,
    .Top = 0,
    .Centered = true,
    .Color = canvas::clBtnFace,
    .Font = {-12, false, canvas::clWindowText},
    .ShowIcon = false,
    .Controls = kAboutBoxControls,
    .Menu = {},
};
