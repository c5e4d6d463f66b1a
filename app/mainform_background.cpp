// The background colour items of the File menu.
#include "app/mainform.h"

#include "scores/settings.h"

void TMainForm::SetBackground(std::int32_t number) {
    // The number is in force before the write: should the write fail, the new
    // colour still shows from the next redraw while the file keeps the old one.
    BackgroundNo = number;
    scores::WriteBackgroundNo(SettingsPath(), number);
    DrawScene();
}

void TMainForm::S1Click(QObject* /*Sender*/) { SetBackground(0); }
void TMainForm::A1Click(QObject* /*Sender*/) { SetBackground(1); }
void TMainForm::G1Click(QObject* /*Sender*/) { SetBackground(2); }
void TMainForm::T1Click(QObject* /*Sender*/) { SetBackground(3); }
void TMainForm::W1Click(QObject* /*Sender*/) { SetBackground(4); }
