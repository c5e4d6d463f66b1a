#pragma once
// The About box: the icon, the program's name and version, two credit lines
// and an OK button. It is built once, hidden, and shown again each time.
#include "framework/forms.h"

#include <QLabel>
#include <QPushButton>

class TAboutBox : public fw::TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* Rights = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TAboutBox* AboutBox;
