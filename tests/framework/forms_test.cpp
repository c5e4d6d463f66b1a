// The form layer over a toolkit that only records what it is asked: what the
// builder makes of a definition, how far a label is narrowed, where a form
// first stands, and the close box and modal results. No window is involved,
// so these run the same on both platforms.
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/native.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using canvas::TRect;

// Every caption character is 10 design pixels wide at its normal width.
int WidthAt(const std::string& caption, int stretch) { return static_cast<int>(caption.size()) * 10 * stretch / 100; }

class FakeControl;
// The control that holds the keyboard focus. As on Windows, a control that
// hides keeps it unless the form layer hands it on.
FakeControl* focused = nullptr;

class FakeControl : public fw::NativeControl {
public:
    FakeControl(const fw::TControlDef& def, const fw::TFontDef& font, FakeControl* parent, const canvas::TRect& bounds)
        : Def(def), Font(font), Parent(parent), Place(bounds), Text(def.Kind == fw::TControlKind::Label ? "" : def.Caption) {}
    std::string Caption() const override { return Text; }
    int CaptionWidth(const std::string& caption, int stretch) const override {
        ++Measured;
        return WidthAt(caption, stretch);
    }
    void SetCaption(const std::string& caption, int stretch) override {
        Text = caption;
        Stretch = stretch;
        Place.Right = Place.Left + WidthAt(caption, stretch);
    }
    canvas::TRect Bounds() const override { return Place; }
    void SetBounds(const canvas::TRect& bounds) override { Place = bounds; }
    bool Visible() const override { return Shown; }
    void SetVisible(bool visible) override { Shown = visible; }
    void SetFocus() override { focused = this; }
    bool Focused() const override { return focused == this; }
    void SetAccessible(fw::TAccessibleRole role, const std::string& name) override {
        Role = role;
        Name = name;
    }
    void Announce(const std::string& name) override { Announced.push_back(name); }
    void SetPressed(bool down) override { Pressed = down; }
    std::u16string EditText() const override { return Edit; }
    void SetEditText(const std::u16string& text) override { Edit = text; }
    fw::TSelection Selection() const override { return Selected; }
    void SetSelection(fw::TSelection selection) override { Selected = selection; }
    // What the player typing into an edit field does: the text changes, the
    // cursor moves behind what came, and the form layer is told.
    void Type(const std::u16string& text) {
        Edit.replace(Selected.Start, Selected.End - Selected.Start, text);
        Selected.Start = Selected.End = Selected.Start + text.size();
        TextChanged();
    }

    const fw::TControlDef& Def;
    const fw::TFontDef Font;
    FakeControl* const Parent;
    canvas::TRect Place;
    std::string Text;
    int Stretch = 100;
    // How often a caption was measured: each time is a font loaded.
    mutable int Measured = 0;
    bool Shown = true;
    fw::TAccessibleRole Role = fw::TAccessibleRole::Label;
    std::string Name = "(never told)";
    std::vector<std::string> Announced;
    bool Pressed = false;
    std::u16string Edit;
    fw::TSelection Selected;
};

class FakeMenuItem : public fw::NativeMenuItem {
public:
    FakeMenuItem(const fw::TMenuItemDef& def, FakeMenuItem* parent) : Def(def), Parent(parent) {}
    std::string Caption() const override { return Def.Caption; }
    const fw::TMenuItemDef& Def;
    FakeMenuItem* const Parent;
};

class FakeWindow;
// The window the form layer asked for last, and whether the last modal
// showing ended by itself, which outlives a box's window.
FakeWindow* lastWindow = nullptr;
bool lastEndedByItself = false;
// How often the toolkit was told to end its message loops.
int quitsSoFar = 0;

class FakeWindow : public fw::NativeWindow {
public:
    explicit FakeWindow(const fw::TFormDef& def) : Def(def) { lastWindow = this; }
    std::unique_ptr<fw::NativeControl> CreateControl(const fw::TControlDef& def, const fw::TFontDef& font,
                                                     fw::NativeControl* parent, const canvas::TRect& bounds) override {
        auto control = std::make_unique<FakeControl>(def, font, static_cast<FakeControl*>(parent), bounds);
        Controls[def.Name] = control.get();
        return control;
    }
    std::unique_ptr<fw::NativeMenuItem> CreateMenuItem(const fw::TMenuItemDef& def, fw::NativeMenuItem* parent,
                                                       bool hasChildren) override {
        if (hasChildren) DropDowns.push_back(def.Name);
        auto item = std::make_unique<FakeMenuItem>(def, static_cast<FakeMenuItem*>(parent));
        Items[def.Name] = item.get();
        return item;
    }
    void SetTabOrder(const std::vector<fw::NativeControl*>& order) override {
        for (fw::NativeControl* control : order) TabOrder.push_back(static_cast<FakeControl*>(control)->Def.Name);
    }
    void SetDefaultButton(fw::NativeControl* button) override {
        DefaultButton = static_cast<FakeControl*>(button)->Def.Name;
    }
    void Finish() override { Finished = true; }
    canvas::TRect Frame() const override { return {At.X, At.Y, At.X + 200, At.Y + 150}; }
    canvas::TRect WorkArea() const override { return {0, 20, 1000, 820}; }
    void MoveTo(fw::TPoint topLeft) override { At = topLeft; }
    void Show() override { Shown = true; }
    void Activate() override {}
    void Hide() override { Shown = false; }
    bool Visible() const override { return Shown; }
    void BeginModal() override { ++ModalBegun; }
    void RunModalLoop(const std::function<bool()>& done) override {
        // The player's doings while the form is showing, each a message,
        // until the loop is done or every loop is told to end.
        const int quitsBefore = quitsSoFar;
        for (const auto& step : DuringModal) {
            if (done() || quitsSoFar != quitsBefore) break;
            step();
        }
        EndedByItself = done();
        lastEndedByItself = EndedByItself;
    }
    void WakeModalLoop() override { ++Woken; }
    void EndModal() override { ++ModalEnded; }
    void Wait(int ms) override { WaitingMs = ms; }
    // The form layer's timer, if a wait was asked for.
    void RunTimer() {
        if (WaitingMs < 0) return;
        WaitingMs = -1;
        Timer();
    }
    int WaitingMs = -1;
    // A key event as the toolkit hands it up: whether it goes on to the control.
    bool Key(int key, fw::TKeyPhase phase) {
        return KeyEvent({.Key = key, .PushesButton = key == ' ' || key == '\r', .Enter = key == '\r',
                         .Escape = key == 27, .Phase = phase});
    }
    bool Key(int key, bool press) { return Key(key, press ? fw::TKeyPhase::Press : fw::TKeyPhase::Release); }

    const fw::TFormDef& Def;
    // The window the form layer made this one a box of.
    fw::NativeWindow* Owner = nullptr;
    std::map<std::string, FakeControl*> Controls;
    std::map<std::string, FakeMenuItem*> Items;
    std::vector<std::string> DropDowns;
    std::vector<std::string> TabOrder;
    std::string DefaultButton;
    bool Finished = false;
    fw::TPoint At{-1, -1};
    bool Shown = false;
    int ModalBegun = 0;
    int ModalEnded = 0;
    int Woken = 0;
    bool EndedByItself = false;
    std::vector<std::function<void()>> DuringModal;
};

// What the player does in the next window that shows modal, a step each.
std::vector<std::function<void(FakeWindow&)>> nextModal;

// The toolkit's side of the application, as far as the form layer needs it:
// it makes fake windows and counts how often the program was told to end.
class FakeToolkit : public fw::NativeApplication {
public:
    explicit FakeToolkit(int& quits) : quits_(quits) {}
    void Start(int& /*argc*/, char** /*argv*/) override {}
    void SetTitle(const std::string& /*title*/) override {}
    std::unique_ptr<fw::NativeWindow> MakeWindow(const fw::TFormDef& def, fw::NativeWindow* owner) override {
        auto window = std::make_unique<FakeWindow>(def);
        window->Owner = owner;
        for (auto& step : std::exchange(nextModal, {})) {
            window->DuringModal.push_back([raw = window.get(), step] { step(*raw); });
        }
        return window;
    }
    void Run(fw::NativeWindow& /*main*/) override {}
    void Quit() override {
        ++quits_;
        ++quitsSoFar;
    }
    void PaintWhileWaiting() override {}
    void ShowError(const std::string& /*title*/, const std::string& text, fw::NativeWindow* /*owner*/) override {
        // The report's own failure: no memory or no file handle left for it.
        if (FailReports) throw std::runtime_error("no report of " + text);
        Reports.push_back(text);
    }
    bool FailReports = false;
    std::vector<std::string> Reports;
    // Measured as the fake labels measure captions.
    fw::TSize TextExtent(const fw::TFontDef& /*font*/, const std::string& text) override {
        return {WidthAt(text, 100), 14};
    }

private:
    int& quits_;
};

// Every form of these tests belongs to an application over the fake toolkit.
class FormLayer : public ::testing::Test {
protected:
    int argc = 0;
    int terminated = 0;
    std::int64_t now = 0;
    FakeToolkit* toolkit = new FakeToolkit(terminated);
    fw::TApplication application{argc, nullptr, std::unique_ptr<FakeToolkit>(toolkit), [this] { return now; }};
};

const std::array kControls = {
    fw::TControlDef{.Name = "Frame", .Kind = fw::TControlKind::Panel, .Left = 10, .Top = 10, .Width = 100,
                    .Height = 60},
    fw::TControlDef{.Name = "Scene", .Kind = fw::TControlKind::Image, .Left = 5, .Top = 5, .Width = 30,
                    .Height = 30, .AlignClient = true, .Parent = "Frame"},
    // 80 pixels of caption in a 50-pixel label.
    fw::TControlDef{.Name = "Title", .Kind = fw::TControlKind::Label, .Left = 4, .Top = 4, .Width = 50,
                    .Height = 12, .Caption = "abcdefgh", .Parent = "Frame"},
    fw::TControlDef{.Name = "Time", .Kind = fw::TControlKind::Label, .Left = 4, .Top = 80, .Width = 60,
                    .Height = 12, .Caption = "0.00", .Font = {-20, true, canvas::clLime}, .Visible = false},
    fw::TControlDef{.Name = "Cancel", .Kind = fw::TControlKind::Button, .Left = 120, .Top = 40, .Width = 60,
                    .Height = 25, .Caption = "Cancel", .TabOrder = 1, .OnClick = "Noted"},
    fw::TControlDef{.Name = "Ok", .Kind = fw::TControlKind::Button, .Left = 120, .Top = 10, .Width = 60,
                    .Height = 25, .Caption = "OK", .TabOrder = 0, .OnClick = "Noted", .ModalResult = fw::mrOk,
                    .Default = true},
};
const std::array kMenu = {
    fw::TMenuItemDef{"File", "File", 0},
    fw::TMenuItemDef{"Colours", "Colours", 1},
    fw::TMenuItemDef{"Aqua", "Aqua", 2, "Noted"},
    fw::TMenuItemDef{"Exit", "Exit", 1, "Noted"},
    fw::TMenuItemDef{"Help", "Help", 0, "Noted"},
};
constexpr fw::TFormDef Definition(bool centred) {
    return {.Name = "Form", .Caption = "form", .Border = fw::TBorderStyle::Dialog, .ClientWidth = 189,
            .ClientHeight = 113, .Left = 40, .Top = 30, .Centered = centred, .Color = canvas::clBtnFace,
            .Font = {-12, false, canvas::clWindowText}, .ShowIcon = false, .Controls = kControls, .Menu = kMenu};
}
const fw::TFormDef kPlaced = Definition(false);
const fw::TFormDef kCentred = Definition(true);

class Form : public fw::TForm {
public:
    explicit Form(const fw::TFormDef& def) : fw::TForm(def), window(*lastWindow) {
        BindHandlers({{"Noted", [this](fw::TObject* sender) {
                           if (Throw) throw std::runtime_error("handler failed");
                           Noted += sender->Name() + ";";
                       }}});
    }
    FakeWindow& window;
    std::string Noted;
    bool Throw = false;
};

TEST_F(FormLayer, BuildsEachControlWhereAndHowTheDefinitionSays) {
    Form form(kPlaced);
    FakeWindow& window = form.window;
    EXPECT_TRUE(window.Finished);
    // A control aligned to its client fills its panel; one without a font
    // takes the form's.
    EXPECT_EQ(window.Controls.at("Scene")->Parent, window.Controls.at("Frame"));
    EXPECT_EQ(form.Image("Scene").BoundsRect(), (canvas::TRect{0, 0, 100, 60}));
    EXPECT_EQ(window.Controls.at("Title")->Font.Height, -12);
    EXPECT_EQ(window.Controls.at("Time")->Font.Height, -20);
    EXPECT_FALSE(form.Label("Time").Visible());
    EXPECT_TRUE(form.Button("Cancel").Visible());
    EXPECT_EQ(window.TabOrder, (std::vector<std::string>{"Ok", "Cancel"}));
    EXPECT_EQ(window.DefaultButton, "Ok");
    // The first button in tab order holds the focus.
    EXPECT_TRUE(form.Button("Ok").Focused());
    EXPECT_FALSE(form.Button("Cancel").Focused());
    EXPECT_EQ(window.Items.at("Aqua")->Parent, window.Items.at("Colours"));
    EXPECT_EQ(window.Items.at("Exit")->Parent, window.Items.at("File"));
    EXPECT_EQ(window.Items.at("Help")->Parent, nullptr);
    EXPECT_EQ(window.DropDowns, (std::vector<std::string>{"File", "Colours"}));
    // The toolkit's presses and choices reach the handlers.
    window.Controls.at("Cancel")->Clicked();
    window.Items.at("Aqua")->Chosen();
    EXPECT_EQ(form.Noted, "Cancel;Aqua;");
}

// What the game does to its buttons, and which button holds the focus then.
TEST_F(FormLayer, TheFocusFollowsTheButtonsThatShow) {
    struct Step {
        const char* Button;
        bool Show;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        const char* Focused;
    };
    const Case cases[] = {
        // The end of a game: the next button shows, the play button hides.
        {"shown, then the focused one hidden", {{"Cancel", true}, {"Ok", false}}, "Cancel"},
        // The other order: nothing shows for a moment; the next to show takes it.
        {"focused one hidden, then another shown", {{"Cancel", false}, {"Ok", false}, {"Cancel", true}}, "Cancel"},
        // A button that hides without the focus leaves it where it is.
        {"another hidden", {{"Cancel", false}}, "Ok"},
        {"another hidden and shown", {{"Cancel", false}, {"Cancel", true}}, "Ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Form form(kPlaced);
        ASSERT_TRUE(form.Button("Ok").Focused());
        for (const Step& step : c.Steps) form.Button(step.Button).SetVisible(step.Show);
        EXPECT_TRUE(form.Button(c.Focused).Focused());
    }
}

// Which events the toolkit hands up count as the game's presses, for the
// name box: Space and Enter going down, held or not, and the mouse on a button.
TEST_F(FormLayer, ThePressesAtTheGameAreNoted) {
    struct Case {
        const char* Name;
        fw::TKeyEvent Event;
        bool Noted;
    };
    const Case cases[] = {
        {"space", {.Key = ' ', .PushesButton = true}, true},
        {"enter held", {.Key = '\r', .PushesButton = true, .Phase = fw::TKeyPhase::Repeat}, true},
        {"space released", {.Key = ' ', .PushesButton = true, .Phase = fw::TKeyPhase::Release}, false},
        {"letter", {.Key = 'a'}, false},
    };
    Form form(kPlaced);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        now += 1000;
        form.window.KeyEvent(c.Event);
        EXPECT_EQ(form.ButtonPushes().LastPushMs() == now, c.Noted);
    }
    now += 1000;
    form.window.ButtonMouseDown();
    EXPECT_EQ(form.ButtonPushes().LastPushMs(), now);
}

// Each caption measured is a font loaded: a label measures its caption when
// it first shows, so that the first frame waits for no label it does not show.
// What a push needs can start while the key or the mouse is down.
TEST_F(FormLayer, AButtonGoingDownIsToldBeforeItIsPushed) {
    Form form(kPlaced);
    int downs = 0;
    form.OnButtonDown = [&downs] { ++downs; };
    const struct {
        const char* Name;
        fw::TKeyEvent Event;
        int Downs;
    } cases[] = {
        {"space pressed", {.Key = ' ', .PushesButton = true}, 1},
        {"space held", {.Key = ' ', .PushesButton = true, .Phase = fw::TKeyPhase::Repeat}, 0},
        {"space released", {.Key = ' ', .PushesButton = true, .Phase = fw::TKeyPhase::Release}, 0},
        {"letter", {.Key = 'a'}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        downs = 0;
        form.window.KeyEvent(c.Event);
        EXPECT_EQ(downs, c.Downs);
    }
    downs = 0;
    form.window.ButtonMouseDown();
    EXPECT_EQ(downs, 1);
}

TEST_F(FormLayer, ALabelIsFittedWhenItFirstShows) {
    Form form(kPlaced);
    const FakeControl& title = *form.window.Controls.at("Title");
    const FakeControl& time = *form.window.Controls.at("Time");
    EXPECT_EQ(title.Measured + time.Measured, 0);
    // Its caption is known all the same.
    EXPECT_EQ(form.Label("Time").Caption(), "0.00");
    // A label that shows with its form is fitted as the form first shows,
    // one that is hidden when it shows itself.
    form.Show();
    EXPECT_GT(title.Measured, 0);
    EXPECT_EQ(title.Text, "abcdefgh");
    EXPECT_EQ(time.Measured, 0);
    form.Label("Time").Show();
    EXPECT_EQ(time.Text, "0.00");
    const int fitted = time.Measured;
    EXPECT_GT(fitted, 0);
    form.Label("Time").Hide();
    form.Label("Time").Show();
    EXPECT_EQ(time.Measured, fitted);
}

TEST_F(FormLayer, ALaterCaptionIsNarrowedFromTheDesignedOne) {
    Form form(kPlaced);
    const FakeControl& title = *form.window.Controls.at("Title");
    // A caption set before the label ever showed keeps the same rule.
    form.Label("Title").SetCaption("abcdefghijklmnopq");
    EXPECT_EQ(title.Stretch, 59);
    form.Label("Title").SetCaption("abcdefgh");
    form.Show();
    // 80 pixels narrowed into 50: the widest stretch that fits.
    EXPECT_EQ(title.Stretch, 63);
    EXPECT_EQ(form.Label("Title").BoundsRect().Width(), 50);
    // A short caption later keeps the designed caption's font; a long one is
    // narrowed from there to the panel's 100 pixels.
    form.Label("Title").SetCaption("ab");
    EXPECT_EQ(title.Stretch, 63);
    form.Label("Title").SetCaption("abcdefghijklmnopq");
    EXPECT_EQ(title.Stretch, 59);
    EXPECT_EQ(form.Label("Title").BoundsRect().Width(), 100);
    EXPECT_EQ(form.Label("Title").Caption(), "abcdefghijklmnopq");
}

TEST_F(FormLayer, TellsTheToolkitWhatAScreenReaderFinds) {
    Form form(kPlaced);
    const struct {
        const char* Control;
        fw::TAccessibleRole Role;
        const char* Name;
    } cases[] = {
        {"Frame", fw::TAccessibleRole::Panel, "form"},
        {"Scene", fw::TAccessibleRole::Graphic, ""},
        {"Title", fw::TAccessibleRole::Label, "abcdefgh"},
        {"Ok", fw::TAccessibleRole::PushButton, "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control);
        const FakeControl& control = *form.window.Controls.at(c.Control);
        EXPECT_EQ(control.Role, c.Role);
        EXPECT_EQ(control.Name, c.Name);
    }
    // A new caption is a new name; a picture is named by the form's code.
    form.Label("Title").SetCaption(" xyz ");
    EXPECT_EQ(form.window.Controls.at("Title")->Name, "xyz");
    form.Image("Scene").SetAccessibleName("a scene");
    EXPECT_EQ(form.window.Controls.at("Scene")->Name, "a scene");
}

TEST_F(FormLayer, AResultIsAnnouncedOnceUntilItIsHidden) {
    Form form(kPlaced);
    fw::TLabel& time = form.Label("Time");
    const FakeControl& native = *form.window.Controls.at("Time");
    time.SetAccessibleRole(fw::TAccessibleRole::Notification);
    time.SetCaption("1.40s");
    time.Announce();  // hidden: nobody is told
    time.Show();
    time.Announce();
    time.Announce();
    EXPECT_EQ(native.Announced, (std::vector<std::string>{"1.40s"}));
    EXPECT_EQ(native.Role, fw::TAccessibleRole::Notification);
    // A new game hides the time; the same time in the next one is news again.
    time.Hide();
    time.Show();
    time.Announce();
    time.SetCaption("2.05s");
    time.Announce();
    EXPECT_EQ(native.Announced, (std::vector<std::string>{"1.40s", "1.40s", "2.05s"}));
}

TEST_F(FormLayer, AFormIsPlacedOrCentredOnItsFirstShowing) {
    Form placed(kPlaced);
    EXPECT_EQ(placed.window.At, (fw::TPoint{40, 30}));
    placed.Show();
    EXPECT_EQ(placed.window.At, (fw::TPoint{40, 30}));

    Form centred(kCentred);
    centred.Show();
    EXPECT_EQ(centred.window.At, (fw::TPoint{400, 345}));
    // Where the player moved it, it stays when shown again.
    centred.window.At = {7, 8};
    centred.Close();
    EXPECT_FALSE(centred.Visible());
    centred.Show();
    EXPECT_EQ(centred.window.At, (fw::TPoint{7, 8}));
}

struct ModalCase {
    const char* Name;
    // What the player does while the form is showing.
    std::vector<std::string> Steps;
    int Result;
    std::string Noted;
};

TEST_F(FormLayer, AModalShowingEndsWithItsResult) {
    const ModalCase cases[] = {
        {"a button with a result", {"Ok"}, fw::mrOk, "Ok;"},
        {"the close box", {"close"}, fw::mrCancel, ""},
        {"a button without a result, then the close box", {"Cancel", "close"}, fw::mrCancel, "Cancel;"},
        {"a failing handler still closes", {"throw", "Ok"}, fw::mrOk, ""},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Form form(kPlaced);
        FakeWindow& window = form.window;
        for (const std::string& step : c.Steps) {
            window.DuringModal.push_back([&form, &window, step] {
                if (step == "close") window.CloseBox();
                else if (step == "throw") form.Throw = true;
                else window.Controls.at(step)->Clicked();
            });
        }
        EXPECT_EQ(form.ShowModal(), c.Result);
        EXPECT_TRUE(window.EndedByItself);
        EXPECT_EQ(window.Woken, 1);
        EXPECT_EQ(form.Noted, c.Noted);
        EXPECT_EQ(window.ModalBegun, 1);
        EXPECT_EQ(window.ModalEnded, 1);
        EXPECT_FALSE(form.Visible());
        EXPECT_FALSE(form.IsModalShowing());
    }
}

// An error that leaves a handler is reported; when the report itself fails,
// one line on stderr says what the error was, and the program goes on.
TEST_F(FormLayer, AnErrorIsReportedAndAFailedReportIsOneLine) {
    fw::Guarded([] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(toolkit->Reports, std::vector<std::string>{"disk full."});
    toolkit->FailReports = true;
    testing::internal::CaptureStderr();
    fw::Guarded([] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "pomuriko: disk full\n");
}

TEST_F(FormLayer, TheMainWindowsCloseBoxEndsTheProgram) {
    Form* main = nullptr;
    Form* other = nullptr;
    application.CreateForm(main, kPlaced);
    application.CreateForm(other, kCentred);
    // Every window after the first is a box of the main window's.
    EXPECT_EQ(main->window.Owner, nullptr);
    EXPECT_EQ(other->window.Owner, &main->window);
    struct Case {
        Form* form;
        int terminated;
    };
    for (const Case& c : {Case{other, 0}, Case{main, 1}}) {
        SCOPED_TRACE(c.form == main ? "main" : "other");
        c.form->Show();
        c.form->window.CloseBox();
        EXPECT_FALSE(c.form->Visible());
        EXPECT_EQ(terminated, c.terminated);
    }
}

// The keys reach the buttons through the form layer's one rule (TPushKeys,
// tabled in rules_test); here that a form hands them over: which button
// Enter and Space push, and a button shown held down.
TEST_F(FormLayer, TheKeysPushTheFormsButtons) {
    Form form(kPlaced);
    FakeWindow& window = form.window;
    form.Button("Cancel").SetFocus();
    // Enter goes to the focused button; the default one only takes it from
    // a control that is no button (the name box's field).
    EXPECT_FALSE(window.Key('\r', true));
    window.Key('\r', false);
    EXPECT_EQ(form.Noted, "Cancel;");
    // Space holds the focused one down, and pushes it as it comes up.
    EXPECT_FALSE(window.Key(' ', true));
    EXPECT_TRUE(window.Controls.at("Cancel")->Pressed);
    EXPECT_FALSE(window.Key(' ', fw::TKeyPhase::Repeat));
    EXPECT_EQ(form.Noted, "Cancel;");
    window.Key(' ', false);
    EXPECT_EQ(form.Noted, "Cancel;Cancel;");
    EXPECT_FALSE(window.Controls.at("Cancel")->Pressed);
    // Other keys go on to the control, and so does the mouse.
    EXPECT_TRUE(window.Key('a', true));
    EXPECT_TRUE(window.ButtonMouseDown());
}

// The name box is a form of the form layer's, the same on every toolkit.
class NameBox : public FormLayer {
protected:
    // Keys of a game long past reach no box.
    NameBox() { now = 100'000; }
    static FakeControl& Field(FakeWindow& box) { return *box.Controls.at("NameField"); }
    static void Press(FakeWindow& box, const char* button) { box.Controls.at(button)->Clicked(); }
    static std::string Ask(const fw::TButtonKeys* game = nullptr) {
        return fw::InputBox("名前を入れてください", "歴代3位です", "ぼく", game);
    }
};

TEST_F(NameBox, AnswersAsThePlayerClosesIt) {
    struct Case {
        const char* Name;
        std::u16string Typed;
        std::function<void(FakeWindow&)> Close;
        std::string Answer;
    };
    const Case cases[] = {
        // Typing replaces the default text, which starts out selected.
        {"OK", u"たろう", [](FakeWindow& box) { Press(box, "OKButton"); }, "たろう"},
        {"Enter", u"taro", [](FakeWindow& box) { box.Key('\r', true); }, "taro"},
        {"OK on an emptied field", u"", [](FakeWindow& box) { Press(box, "OKButton"); }, ""},
        {"cancel", u"taro", [](FakeWindow& box) { Press(box, "CancelButton"); }, "ぼく"},
        {"Escape", u"taro", [](FakeWindow& box) { box.Key(27, true); }, "ぼく"},
        {"close box", u"taro", [](FakeWindow& box) { box.CloseBox(); }, "ぼく"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        nextModal = {[&c](FakeWindow& box) { Field(box).Type(c.Typed); }, c.Close};
        lastEndedByItself = false;
        EXPECT_EQ(Ask(), c.Answer);
        EXPECT_TRUE(lastEndedByItself);
    }
}

TEST_F(NameBox, OpensCentredWithTheDefaultSelected) {
    std::string caption, prompt, fieldName, defaultButton;
    std::u16string text;
    fw::TSelection selected;
    bool fieldFocused = false, hintShown = true;
    int maxLength = 0;
    fw::TPoint at;
    nextModal = {[&](FakeWindow& box) {
        caption = box.Def.Caption;
        prompt = box.Controls.at("Prompt")->Text;
        text = Field(box).Edit;
        selected = Field(box).Selected;
        fieldFocused = Field(box).Focused();
        fieldName = Field(box).Name;
        maxLength = Field(box).Def.MaxLength;
        hintShown = box.Controls.at("RefusedHint")->Shown;
        defaultButton = box.DefaultButton;
        at = box.At;
        Press(box, "OKButton");
    }};
    EXPECT_EQ(Ask(), "ぼく");
    EXPECT_EQ(caption, "名前を入れてください");
    EXPECT_EQ(prompt, "歴代3位です");
    EXPECT_TRUE(text == u"ぼく");
    EXPECT_EQ(selected, (fw::TSelection{0, 2}));
    EXPECT_TRUE(fieldFocused);
    // A screen reader names the field by its question.
    EXPECT_EQ(fieldName, "歴代3位です");
    EXPECT_EQ(maxLength, 255);
    EXPECT_FALSE(hintShown);
    EXPECT_EQ(defaultButton, "OKButton");
    EXPECT_EQ(at, (fw::TPoint{400, 345}));
}

// The rule is tabled where it lives (rules_test); here that the field
// obeys it as the player types, and says why a character went.
TEST_F(NameBox, TheFieldKeepsOnlyWhatTheFileStores) {
    std::u16string shown;
    std::size_t cursor = 0;
    bool hintShown = false;
    nextModal = {[&](FakeWindow& box) {
        Field(box).Type(u"🌰くり😀");
        shown = Field(box).Edit;
        cursor = Field(box).Selected.End;
        hintShown = box.Controls.at("RefusedHint")->Shown;
        Press(box, "OKButton");
    }};
    EXPECT_EQ(Ask(), "くり");
    EXPECT_TRUE(shown == u"くり");
    EXPECT_EQ(cursor, 2u);
    EXPECT_TRUE(hintShown);
}

// The rule is tabled where it lives (rules_test); here that the box puts
// every key and every click on its buttons to it.
TEST_F(NameBox, TheFinishedGamesPressesStayOut) {
    bool spaceTyped = true, clickTaken = true;
    fw::TButtonKeys game([this] { return now; });
    game.NotePush();
    nextModal = {
        [&](FakeWindow& box) {
            now += 30;
            spaceTyped = box.Key(' ', true);
            box.Key(' ', false);
        },
        [&](FakeWindow& box) {
            now += 30;
            clickTaken = box.ButtonMouseDown();
        },
        // An Enter of the burst would take "OK" with the default name.
        [&](FakeWindow& box) {
            now += 30;
            box.Key('\r', true);
        },
        // A pause, then the player's name and Enter.
        [&](FakeWindow& box) {
            now += 300;
            Field(box).Type(u"AB");
            box.Key('\r', true);
        },
    };
    EXPECT_EQ(Ask(&game), "AB");
    EXPECT_FALSE(spaceTyped);
    EXPECT_FALSE(clickTaken);
}

// A logout, a signal or a polite close while the box is open: every loop
// ends, and the box gives no answer at all, so that nothing is stored.
TEST_F(NameBox, TheEndOfTheSessionLeavesItWithoutAnAnswer) {
    nextModal = {[&](FakeWindow& box) {
        Field(box).Type(u"AB");
        toolkit->EndRequested();
    }};
    EXPECT_THROW(Ask(), fw::SessionEnded);
    EXPECT_TRUE(application.Ending());
    EXPECT_EQ(terminated, 1);
    // No further box waits on the player.
    EXPECT_THROW(Ask(), fw::SessionEnded);
}

// Each press kept out of the box cut short what a screen reader said of the
// time and of the box: once the burst is over, on the timer the box set for
// it, the question is said again after the time the main window shows. A
// press after the pause cut nothing short.
TEST_F(NameBox, SaysItsQuestionAgainWithTheTimeOnceTheBurstIsOver) {
    Form* main = nullptr;
    application.CreateForm(main, kPlaced);
    fw::TLabel& time = main->Label("Time");
    time.SetAccessibleRole(fw::TAccessibleRole::Notification);
    time.SetCaption("1.76s");
    time.Show();
    const struct {
        const char* Name;
        std::int64_t PressAfterMs;
        int Wait;
        std::vector<std::string> Said;
        const char* Question;
    } cases[] = {
        {"a press of the burst", 30, 250, {"1.76s、歴代3位です"}, "1.76s、歴代3位です"},
        {"a press after the pause", 300, -1, {}, "歴代3位です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fw::TButtonKeys game([this] { return now; });
        game.NotePush();
        int waited = 0;
        std::vector<std::string> saidBefore, said;
        std::string question;
        nextModal = {[&](FakeWindow& box) {
            FakeControl& prompt = *box.Controls.at("Prompt");
            now += c.PressAfterMs;
            box.Key(' ', true);
            box.Key(' ', false);
            waited = box.WaitingMs;
            now += 249;
            box.RunTimer();
            saidBefore = prompt.Announced;
            now += 1;
            box.RunTimer();
            said = prompt.Announced;
            question = prompt.Name;
            Press(box, "OKButton");
        }};
        Ask(&game);
        EXPECT_EQ(waited, c.Wait);
        EXPECT_TRUE(saidBefore.empty());
        EXPECT_EQ(said, c.Said);
        EXPECT_EQ(question, c.Question);
    }
}

TEST_F(FormLayer, TheScoreBoxWrapsLongLinesAndCentresItsOK) {
    application.Title("ぽむりこ");
    const std::string message = "\n1位 2.99s  マウス" + std::string(40, 'x') + "\n2位 3.00s  マウスパパ";
    std::string caption, shown;
    int clientWidth = 0;
    canvas::TRect label, ok;
    nextModal = {[&](FakeWindow& box) {
        caption = box.Def.Caption;
        clientWidth = box.Def.ClientWidth;
        shown = box.Controls.at("Message")->Text;
        label = box.Controls.at("Message")->Place;
        ok = box.Controls.at("OKButton")->Place;
        // Escape closes it as OK does.
        box.Key(27, true);
    }};
    lastEndedByItself = false;
    fw::ShowMessage(message);
    EXPECT_TRUE(lastEndedByItself);
    EXPECT_EQ(caption, "ぽむりこ");
    // Every character is there, in order, on lines no wider than the box allows.
    const auto withoutFeeds = [](std::string text) {
        std::erase(text, '\n');
        return text;
    };
    EXPECT_EQ(withoutFeeds(shown), withoutFeeds(message));
    EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 2);
    for (std::size_t start = 0; start <= shown.size();) {
        const std::size_t feed = std::min(shown.find('\n', start), shown.size());
        EXPECT_LE(WidthAt(shown.substr(start, feed - start), 100), 320);
        start = feed + 1;
    }
    EXPECT_LE(clientWidth, 320 + 24);
    EXPECT_NEAR(ok.Left + ok.Width() / 2, clientWidth / 2, 1);
    EXPECT_GE(ok.Top, label.Top + 14 * 5);
}

}  // namespace
