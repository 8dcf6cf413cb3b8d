// What the small entry dialogs share: a modal dialog with a right-aligned prompt and one edit
// line above Cancel (left) and the default OK (right). The edit line holds the initial focus
// with its text selected (or the characters typed before it opened, the cursor after them);
// Enter confirms and Escape cancels. A derived dialog's own
// initialisation runs once, when it is first shown, after the caller has set its fields.
#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
class QLineEdit;
class QPushButton;

class EntryDialog : public QDialog {
    Q_OBJECT

public:
    QLineEdit* Edit() const { return m_edit; }

    // The OK handler (button or Enter).
    virtual void OnOK() = 0;

    // The field's accessible name, which a screen reader announces: what it asks for and
    // which values it takes ("Group of 470 nm Blue, 0 to 4").
    void NameField(const QString& name);
    // The field opens holding `typed` with the cursor after it, instead of the current value
    // selected: the first characters of a new value, typed before the dialog opened.
    void StartWith(const QString& typed) { m_typed = typed; }

protected:
    EntryDialog(const QString& title, const QString& prompt, const QString& editName,
                QWidget* parent);

    virtual void OnInitDialog() = 0;
    void showEvent(QShowEvent* event) override;
    void setVisible(bool visible) override;

    // Row 1, columns 1 and 2 (between Cancel and OK) are free for a further button.
    QGridLayout* Layout() const { return m_layout; }

private:
    QLineEdit* m_edit = nullptr;
    QGridLayout* m_layout = nullptr;
    QString m_typed;
    bool m_initialised = false;
};
