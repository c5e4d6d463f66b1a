#include "app/aboutbox.h"

#include "app/definitions.h"

// Null until the form is created, which main.cpp asks for only after the first frame has been
// painted.
TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox()
    : fw::TForm(kAboutBoxDefinition),
      Panel1(*FindControl("Panel1")),
      ProgramIcon(*FindControl("ProgramIcon")),
      ProductName(Label("ProductName")),
      Version(Label("Version")),
      Copyright(Label("Copyright")),
      OKButton(Button("OKButton")),
      Rights(Label("Rights")) {
    // A screen reader that reads a box as it opens leaves out the lines of
    // fewer than three words, taking them for the labels of its controls.
    // The program's name and its version stand side by side on one line, so
    // the first of them is named by that whole line.
    ProductName.SetAccessibleName(ProductName.AccessibleName() + " " + Version.AccessibleName());
}
