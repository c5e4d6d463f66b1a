#include "app/aboutbox.h"

#include "app/definitions.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox()
    : fw::TForm(kAboutBoxDefinition),
      Panel1(*FindControl("Panel1")),
      ProgramIcon(*FindControl("ProgramIcon")),
      ProductName(Label("ProductName")),
      Version(Label("Version")),
      Copyright(Label("Copyright")),
      OKButton(Button("OKButton")),
      Rights(Label("Rights")) {}
