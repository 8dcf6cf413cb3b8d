// The start-up title window: a borderless 800 x 480 window in the middle of the screen
// showing the product title picture while the panel looks for the unit.
#pragma once

#include <QWidget>

class CTitle : public QWidget {
    Q_OBJECT

public:
    explicit CTitle(QWidget* parent = nullptr);

    void CentreOnScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
};
