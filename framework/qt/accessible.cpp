// The controls on the accessibility bus. Qt's own push buttons and edit
// fields speak for themselves; the labels, pictures, the panel and the icon are plain
// widgets to Qt, so they are given the role and name of the form layer
// (framework/accessibility.h) through an accessible interface of ours.
#include "framework/qt/native.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractButton>
#include <QLineEdit>

namespace fw::qt {
namespace {

// The form layer's role of a widget, kept on the widget so that a change
// shows at once: Qt keeps one accessible interface per widget.
constexpr const char* kRoleProperty = "accessibleRole";
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The object name of a window's announcer (Control::Announce).
constexpr const char* kAnnouncer = "announcer";
#endif

QAccessible::Role QtRole(TAccessibleRole role) {
    switch (role) {
        case TAccessibleRole::PushButton: return QAccessible::PushButton;
        case TAccessibleRole::Label: return QAccessible::StaticText;
        case TAccessibleRole::Notification: return QAccessible::Notification;
        case TAccessibleRole::Graphic: return QAccessible::Graphic;
        case TAccessibleRole::Panel: return QAccessible::Grouping;
        case TAccessibleRole::Edit: return QAccessible::EditableText;
    }
    return QAccessible::Client;
}

class ControlAccessible : public QAccessibleWidget {
public:
    explicit ControlAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        return static_cast<QAccessible::Role>(widget()->property(kRoleProperty).toInt());
    }
    QString text(QAccessible::Text kind) const override {
        // A window goes by its caption.
        if (kind == QAccessible::Name && !widget()->isWindow()) return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* MakeAccessible(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->property(kRoleProperty).isValid()) return nullptr;
    return new ControlAccessible(widget);
}

// Before the first role is set: a change tells the bus, which asks for the
// widget's interface at once.
void InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace

void SetWindowRole(QWidget* window, bool box) {
    InstallFactory();
    window->setProperty(kRoleProperty, int(box ? QAccessible::Dialog : QAccessible::Window));
}

void Control::SetAccessible(TAccessibleRole role, const std::string& name) {
    InstallFactory();
    // Qt's own buttons and edit fields speak for themselves, with their
    // text and actions; they only take the form layer's name.
    if (qobject_cast<QAbstractButton*>(Widget) == nullptr && qobject_cast<QLineEdit*>(Widget) == nullptr) {
        Widget->setProperty(kRoleProperty, int(QtRole(role)));
        // A label told the bus of its first text before it had a role of
        // ours, and Qt made it an interface of its own then; that one goes.
        QAccessibleInterface* known = QAccessible::queryAccessibleInterface(Widget);
        if (known != nullptr && dynamic_cast<ControlAccessible*>(known) == nullptr) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        }
    }
    Widget->setAccessibleName(QString::fromStdString(name));
}

void Control::Announce(const std::string& name) {
    // A notification is spoken as it shows, and Qt told the bus of that when
    // it was shown; announcing it as well would have it spoken twice.
    if (Widget->property(kRoleProperty).toInt() == int(QAccessible::Notification)) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(Widget, QString::fromStdString(name));
    QAccessible::updateAccessibility(&announcement);
#else
    // Before Qt 6.8 the bus carries no announcement. A screen reader speaks a
    // notification as it shows, so the window's announcer, a notification
    // that never shows on the screen, tells the bus that it shows the name.
    QWidget* window = Widget->window();
    auto* announcer = window->findChild<QWidget*>(kAnnouncer, Qt::FindDirectChildrenOnly);
    if (announcer == nullptr) {
        announcer = new QWidget(window);
        announcer->setObjectName(kAnnouncer);
        announcer->hide();
        announcer->setProperty(kRoleProperty, int(QAccessible::Notification));
    }
    announcer->setAccessibleName(QString::fromStdString(name));
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

}  // namespace fw::qt
