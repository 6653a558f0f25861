// Buttons of the program's forms: a push button under its object name, and the row that closes a form.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// A push button of form, named name (the name tests find it by). Taking the focus does not
// make it the default button, so Return keeps pressing the form's own default button.
QPushButton *MakeFormButton(const QString &caption, const char *name, QWidget *form);

// The row that closes form: a stretch, then ok and cancel at the right. ok accepts the form
// and cancel rejects it. The buttons keep their own captions, names and default settings; the
// row is the caller's to place in the form's layout.
QHBoxLayout *ClosingButtonRow(QDialog *form, QPushButton *ok, QPushButton *cancel);
