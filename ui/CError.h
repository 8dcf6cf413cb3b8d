// The skinned message popup: a frameless modal 403 x 203 notice over the panel with up to
// three lines of white text and a drawn OK button. The panel owns one and reuses it for every
// notice; the kind chooses the text.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <span>

#include "ui/PopupKind.h"

class MessageSeam;

struct PopupLine {
    const char* text;
    int x;
    int y;
};

class CError : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 403;
    static constexpr int kHeight = 203;

    // Registers the embedded face for the popup's own font; bad font data is reported
    // through `messages` ("Unable to load Font!"), once.
    CError(QWidget* owner, MessageSeam& messages);
    ~CError() override;

    // Screen readers that listen learn of the new text.
    void SetKind(uint8_t kind);
    uint8_t Kind() const { return m_kind; }
    bool FontRegistrationFailed() const { return m_registrationFailed; }
    const QFont& PopupFont() const { return m_font; }

    // The lines of a kind, in drawing order; none for an unknown kind.
    static std::span<const PopupLine> LinesOf(uint8_t kind);
    // The drawn OK button.
    static QRect OkArea();
    static bool InOkArea(QPoint at);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_fontId = -1;
    bool m_registrationFailed = false;
    QFont m_font;
    uint8_t m_kind = 0;
};
