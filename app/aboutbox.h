#pragma once
// The About box: the icon, the program's name and version, two credit lines
// and an OK button. It is built once, hidden, and shown again each time; it
// has no handlers and no state of its own.
#include "framework/forms.h"

class TAboutBox : public fw::TForm {
public:
    TAboutBox();

private:
    fw::TControl& Panel1;
    fw::TControl& ProgramIcon;
    fw::TLabel& ProductName;
    fw::TLabel& Version;
    fw::TLabel& Copyright;
    fw::TButton& OKButton;
    fw::TLabel& Rights;
};

extern TAboutBox* AboutBox;
