// Colour buttons of the effect dialogs: asking for a working colour and showing it on the button.
#pragma once

#include <cstdint>

class ModalSeam;
class QPushButton;
class QWidget;

// The colour dialog through modal, preset with color (0x00BBGGRR). On OK there color becomes
// the choice and true is returned; otherwise color is left alone.
bool PickWorkingColor(ModalSeam &modal, QWidget *parent, uint32_t &color);
// Shows color as a small swatch in front of the button's caption.
void ShowColorSwatch(QPushButton *button, uint32_t color);
