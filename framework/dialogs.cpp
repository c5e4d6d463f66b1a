// The program's two boxes, built as forms like the game's windows, so that
// they look and answer the keys alike on every toolkit: the name field's
// rule, the keys of the finished game kept out, Enter for "OK" and Escape
// for cancel, all from the form layer.
#include "framework/dialogs.h"

#include "framework/application.h"
#include "framework/forms.h"
#include "framework/keys.h"
#include "framework/layout.h"
#include "framework/namefield.h"
#include "framework/native.h"
#include "i18n/i18n.h"
#include "ini/error.h"

#include <algorithm>
#include <array>
#include <vector>

namespace fw {

namespace {

TApplication& Running() {
    if (Application == nullptr) throw ini::Error("a box needs the application");
    return *Application;
}

constexpr TFontDef kBoxFont{-12, false, canvas::clWindowText};

TFormDef BoxDefinition(const char* name, const char* caption, int width, int height,
                       std::span<const TControlDef> controls) {
    return {.Name = name,
            .Caption = caption,
            .Border = TBorderStyle::Dialog,
            .ClientWidth = width,
            .ClientHeight = height,
            .Left = 0,
            .Top = 0,
            .Centered = true,
            .Color = canvas::clBtnFace,
            .Font = kBoxFont,
            .ShowIcon = false,
            .Controls = controls,
            .Menu = {}};
}

// The message box: the text on as many lines as it takes, at most about
// thirty characters wide, so that a long name wraps instead of widening the
// box across the screen, and its "OK" in the middle below.
constexpr int kMessageWidth = 320;
constexpr int kMessageMargin = 12;
constexpr int kNarrowestMessageBox = 160;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// |question| after what the main window tells of its own accord and shows
// now: the names of its notifications, the finished game's time.
std::string AfterShownResults(const std::string& question) {
    std::string said = question;
    const TForm* main = Application->MainForm();
    if (main == nullptr) return said;
    const std::vector<TControl*> controls = main->Controls();
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        if ((*control)->AccessibleRole() == TAccessibleRole::Notification && (*control)->Visible() &&
            !(*control)->AccessibleName().empty()) {
            // TRANSLATORS: a result the game showed (%1$s, the time), then the name box's question (%2$s).
            said = i18n::Format(i18n::Tr("%1$s、%2$s"), {(*control)->AccessibleName(), said});
        }
    }
    return said;
}

}  // namespace

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                     const TButtonKeys* game) {
    TApplication& application = Running();
    // The hint's line under the field is free until a character is refused,
    // so the box never changes its size.
    const std::array controls = {
        TControlDef{.Name = "Prompt", .Kind = TControlKind::Label, .Left = 8, .Top = 8, .Width = 244, .Height = 16,
                    .Caption = prompt.c_str()},
        TControlDef{.Name = "NameField", .Kind = TControlKind::Edit, .Left = 8, .Top = 26, .Width = 244, .Height = 22,
                    .TabOrder = 0, .MaxLength = kMaxInputLength},
        TControlDef{.Name = "RefusedHint", .Kind = TControlKind::Label, .Left = 8, .Top = 52, .Width = 244,
                    .Height = 14, .Caption = i18n::Tr(kRefusedHint), .Visible = false},
        TControlDef{.Name = "OKButton", .Kind = TControlKind::Button, .Left = 96, .Top = 72, .Width = kButtonWidth,
                    .Height = kButtonHeight, .Caption = i18n::Tr("OK"), .TabOrder = 1, .ModalResult = mrOk,
                    .Default = true},
        TControlDef{.Name = "CancelButton", .Kind = TControlKind::Button, .Left = 177, .Top = 72,
                    .Width = kButtonWidth, .Height = kButtonHeight, .Caption = i18n::Tr("キャンセル"), .TabOrder = 2,
                    .ModalResult = mrCancel, .Cancel = true},
    };
    const TFormDef definition = BoxDefinition("InputBox", caption.c_str(), 260, 106, controls);
    TForm box(definition);
    TEdit& field = box.Edit("NameField");
    field.RefusedHint = &box.Label("RefusedHint");
    // A screen reader names the field by the question above it.
    field.SetAccessibleName(AccessibleName(TControlKind::Label, prompt));
    field.SetText(defaultText);
    field.SelectAll();
    // The presses of the finished game stay out of the box, its keys and
    // the mouse on its buttons alike.
    TGameKeysGate gate(game != nullptr ? game->LastPushMs() : -1, application.Clock());
    // Each press kept out cut short what a screen reader was saying of the
    // time and of this box. Once the player pauses, the question is said
    // again after the time, and keeps that name for a reader that goes back.
    TLabel& question = box.Label("Prompt");
    gate.BurstOver = [&question] {
        question.SetAccessibleName(AfterShownResults(question.AccessibleName()));
        question.Announce();
    };
    box.SetKeysGate(&gate);
    // Cancel, Escape and the close box give the default text; an end that
    // the desktop asked for gives none (ShowModal throws SessionEnded).
    if (box.ShowModal() != mrOk) return defaultText;
    return field.Text();
}

void ShowMessage(const std::string& text) {
    TApplication& application = Running();
    NativeApplication& toolkit = application.native();
    const auto measure = [&toolkit](std::string_view line) {
        return toolkit.TextExtent(kBoxFont, std::string(line)).Width;
    };
    const std::vector<std::string> lines = WrapLines(text, kMessageWidth, measure);
    std::string shown;
    int widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) shown += '\n';
        shown += lines[i];
        widest = std::max(widest, measure(lines[i]));
    }
    const int textHeight = toolkit.TextExtent(kBoxFont, "あ").Height * static_cast<int>(lines.size());
    const int width = std::max(kNarrowestMessageBox, std::max(widest, kButtonWidth) + 2 * kMessageMargin);
    const int buttonTop = kMessageMargin + textHeight + kMessageMargin;
    const std::array controls = {
        TControlDef{.Name = "Message", .Kind = TControlKind::Label, .Left = kMessageMargin, .Top = kMessageMargin,
                    .Width = widest, .Height = textHeight, .Caption = shown.c_str()},
        // Enter and Escape both close the box, as the system's own does.
        TControlDef{.Name = "OKButton", .Kind = TControlKind::Button, .Left = (width - kButtonWidth) / 2,
                    .Top = buttonTop, .Width = kButtonWidth, .Height = kButtonHeight, .Caption = i18n::Tr("OK"),
                    .TabOrder = 0, .ModalResult = mrOk, .Default = true, .Cancel = true},
    };
    const std::string title = application.Title();
    const TFormDef definition =
        BoxDefinition("MessageBox", title.c_str(), width, buttonTop + kButtonHeight + 10, controls);
    TForm box(definition);
    box.ShowModal();
}

}  // namespace fw
