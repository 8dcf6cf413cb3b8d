// The accessible interfaces of the skinned notice (ui/CError.h): an alert whose name is the text
// it shows, with one child, its drawn OK area as a push button that closes it as a click there
// does.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>

class CError;

class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(CError* notice);
    ~AccessibleNotice() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The notice's text in one line ("Light Guide not inserted").
    static QString TextOf(const CError& notice);

private:
    mutable QAccessible::Id m_okButton = 0;
};

class AccessibleNoticeButton : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit AccessibleNoticeButton(CError* notice) : m_notice(notice) {}

    bool isValid() const override { return m_notice != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PushButton; }
    QAccessible::State state() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override;

private:
    QPointer<CError> m_notice;
};
