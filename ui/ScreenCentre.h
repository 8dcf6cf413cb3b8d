// Where the panel's centred windows go: the middle of the available area of the screen that
// holds their owner (or their own screen, or the primary one).
#pragma once

class QWidget;

void CentreOnScreen(QWidget& window, const QWidget* owner = nullptr);
