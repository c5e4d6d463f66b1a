#pragma once
// The Qt side of the form layer: the widget behind each control, the action
// behind each menu item and the window behind each form. Only the form layer
// and the tests of its Qt side see these.
#include "framework/application.h"
#include "framework/forms.h"

#include <QAction>
#include <QColor>
#include <QString>
#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <memory>

struct fw::TControl::Native {
    QWidget* Widget = nullptr;
};

struct fw::TMenuItem::Native {
    QAction* Action = nullptr;
};

struct fw::TForm::Native {
    // Owned here: the window and, through Qt's parents, all its widgets.
    std::unique_ptr<QWidget> Window;
    QEventLoop* ModalLoop = nullptr;
    bool ShownBefore = false;
};

struct fw::TApplication::Native {
    std::unique_ptr<QApplication> OwnApp;
    std::function<void()> AfterFirstPaint;
};

namespace fw {
// Makes a modal box a window of the main window's: it stays above the main
// window, and a window manager minimizes it only together with it.
void SetModalOwner(QWidget* box);

// The frame of a box: a title and a close box, nothing to minimize or maximize.
void SetBoxFrame(QWidget* box);

// Puts a window's frame in the middle of the primary screen's work area.
void CentreOnScreen(QWidget* window);

// Qt would place a box without a parent on the screen under the mouse; ours
// go to the middle of the screen, once their final size is known.
template <class Box>
class Centred : public Box {
protected:
    void showEvent(QShowEvent* event) override {
        Box::showEvent(event);
        CentreOnScreen(this);
    }
};
}  // namespace fw

namespace fw::qt {

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
inline QColor ToQColor(TColor color) { return QColor::fromRgb(PixelOf(color)); }

// A label's font as its definition gives it, fitted to the designed caption;
// a later caption is fitted from this one.
inline constexpr const char* kDesignedFont = "designedFont";

// The widget of one control of a definition, drawn in |font|.
QWidget* MakeControlWidget(QWidget* parent, const TControlDef& def, const TFontDef& font);
// Shows |picture| in the widget of an image control.
void ShowPicture(QWidget* image, const TPicture* picture);
// A later caption of a label, narrowed to its parent's width.
void SetLabelCaption(QWidget* label, const std::string& caption);

// The window of |form|, and the button Enter presses in it.
std::unique_ptr<QWidget> MakeFormWindow(TForm& form);
void SetDefaultButton(QWidget* window, TButton* button);

inline QWidget* WidgetOf(const TControl& control) { return control.native().Widget; }
inline QAction* ActionOf(const TMenuItem& item) { return item.native().Action; }
inline QWidget* WindowOf(const TForm& form) { return form.native().Window.get(); }

}  // namespace fw::qt
