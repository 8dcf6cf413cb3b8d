#include "screens/EntryDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EntryDialog::EntryDialog(const QString& title, const QString& prompt, const QString& editName,
                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);

    // Created in tab order.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_edit = new QLineEdit(this);
    auto* label = new QLabel(prompt, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ok->setDefault(true);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    m_edit->setObjectName(editName);

    m_layout = new QGridLayout(this);
    m_layout->addWidget(label, 0, 0, 1, 2);
    m_layout->addWidget(m_edit, 0, 2, 1, 2);
    m_layout->addWidget(cancel, 1, 0);
    m_layout->addWidget(ok, 1, 3);
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(2, 1);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, m_edit);

    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EntryDialog::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
        // The user types at once: the field holds the focus with its text selected, so typing
        // replaces it and Enter confirms what was typed.
        m_edit->setFocus(Qt::OtherFocusReason);
        if (m_typed.isEmpty()) {
            m_edit->selectAll();
        } else {
            m_edit->setText(m_typed);
            m_edit->end(false);
        }
    }
    QDialog::showEvent(event);
}

void EntryDialog::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Shown, the dialog hands its field the focus as Tab would, which selects the field's text:
    // characters typed before it opened stay unselected, the cursor after them.
    if (visible && !m_typed.isEmpty()) {
        m_edit->deselect();
        m_edit->end(false);
    }
}

void EntryDialog::NameField(const QString& name) {
    m_edit->setAccessibleName(name);
}
