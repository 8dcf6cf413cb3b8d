// What the small entry dialogs share: a modal dialog with a right-aligned prompt and one edit
// line above Cancel (left) and the default OK (right). The edit line holds the initial focus
// with its text selected; Enter confirms and Escape cancels. A derived dialog's own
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

protected:
    EntryDialog(const QString& title, const QString& prompt, const QString& editName,
                QWidget* parent);

    virtual void OnInitDialog() = 0;
    void showEvent(QShowEvent* event) override;

    // Row 1, columns 1 and 2 (between Cancel and OK) are free for a further button.
    QGridLayout* Layout() const { return m_layout; }

private:
    QLineEdit* m_edit = nullptr;
    QGridLayout* m_layout = nullptr;
    bool m_initialised = false;
};
