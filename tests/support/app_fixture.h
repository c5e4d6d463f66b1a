#pragma once
// Starts the application and the main window the way the program does, but
// with services a test controls: a settings file in a folder of its own, the
// sprites and the sound of the source tree (POMURIKO_TOOLS_DIR, set by the
// test's CMakeLists), a game clock the test sets, sounds written down instead
// of played, and a name prompt that answers at once; the About box is the
// real one. A test that
// wants the real input box changes the services before it starts the window.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "framework/qt/native.h"
#include "framework/qt/toolkit.h"
#include "i18n/i18n.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A picture of the form layer as a QImage, to compare and to look at.
inline QImage ImageOf(const canvas::TPicture& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) image.setPixel(x, y, picture.Line(y)[x] | 0xFF000000u);
    }
    return image;
}

class AppFixture {
    // First, since the settings file's name below lies in it.
    QTemporaryDir folder_;

public:
    struct NamePromptCall {
        std::string Caption;
        std::string Prompt;
        std::string DefaultText;
    };

    AppFixture() : SettingsFile(folder_.filePath(QStringLiteral("pomuriko.ini")).toStdString()) {}
    ~AppFixture() { Stop(); }
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    // The folder the settings file lies in; it goes with the fixture.
    QString Folder() const { return folder_.path(); }

    // The services of a test run, reading the fixture's members when called,
    // so a test may change them after the window is made.
    TMainForm::Services Services() {
        return {
            .SettingsFile = SettingsFile,
            .ToolsFolder = ToolsFolder,
            .GameClock = [this] { return Clock(); },
            .SteadyClock = [this] { return SteadyClock(); },
            .PlaySound = [this](const std::string& path) { Sounds.push_back(path); },
            .AskName =
                [this](const std::string& caption, const std::string& prompt, const std::string& defaultText) {
                    NamePrompts.push_back({caption, prompt, defaultText});
                    return Name;
                },
            .ShowAbout = [] { AboutBox->ShowModal(); },
            .WhileLocked = fw::TApplication::PaintWhileWaiting,
        };
    }

    // Starts the application with its title, the main window with |services|
    // and the About box, as the program's entry does, and shows the main
    // window unless told not to. A running application is stopped first.
    TMainForm& Start(TMainForm::Services services, bool show = true) {
        StartApplication();
        application_->CreateForm(MainForm, std::move(services));
        application_->CreateForm(AboutBox);
        if (show) MainForm->Show();
        return *MainForm;
    }
    TMainForm& Start() { return Start(Services()); }
    // Starts the game with the real name box, which the test answers as a
    // player would.
    TMainForm& StartWithNameBox() {
        TMainForm::Services services = Services();
        services.AskName = TMainForm::NameBox;
        return Start(services);
    }

    // Sets both game clocks so that the next game lasts |ms|: each reads 1000
    // at the game's start and 1000 + |ms| from then on.
    void GameLasts(std::int32_t ms) {
        Clock = [reading = std::int32_t{1000}, ms]() mutable { return std::exchange(reading, 1000 + ms); };
        SteadyClock = [reading = std::int64_t{1000}, ms]() mutable { return std::exchange(reading, 1000 + ms); };
    }

    // The thirty clicks of a whole game on the play button.
    static void ClickThroughAGame() {
        for (int click = 1; click <= 30; ++click) QTest::mouseClick(Widget("ClickButton"), Qt::LeftButton);
    }

    // Only the application object, for tests that build windows of their own.
    fw::TApplication& StartApplication() {
        Stop();
        // The buttons and boxes read a clock of their own, so that a test
        // counts the game's readings alone.
        application_ = std::make_unique<fw::TApplication>(argc_, nullptr, fw::qt::NativeToolkit(),
                                                          [this] { return ButtonsNowMs; });
        application_->Initialize();
        application_->Title(i18n::Tr("ぽむりこ"));
        return *application_;
    }

    // Ends the application and its windows; the global references go with them.
    void Stop() {
        application_.reset();
        MainForm = nullptr;
        AboutBox = nullptr;
    }

    fw::TApplication& Application() { return *application_; }

    // The picture the player sees behind the controls.
    QImage Scene() const { return ImageOf(MainForm->Image("BackImage").Picture()); }
    // The Qt widget of a control of the main window, by name; null when there is none.
    static QWidget* Widget(const char* name) {
        const fw::TControl* control = MainForm->FindControl(name);
        return control != nullptr ? fw::qt::WidgetOf(*control) : nullptr;
    }
    static QWidget* Window() { return fw::qt::WindowOf(*MainForm); }

    std::string SettingsFile;
    std::string ToolsFolder = POMURIKO_TOOLS_DIR;
    std::function<std::int32_t()> Clock = [] { return 1000; };
    std::function<std::int64_t()> SteadyClock = [] { return std::int64_t{50'000}; };
    // What the buttons' and boxes' clock reads.
    std::int64_t ButtonsNowMs = 0;
    std::vector<std::string> Sounds;
    std::string Name = "テスト";
    std::vector<NamePromptCall> NamePrompts;

private:
    int argc_ = 0;
    std::unique_ptr<fw::TApplication> application_;
};

}  // namespace testsupport
