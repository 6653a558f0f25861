// A spin edit for real numbers that takes "," and "." alike as the decimal separator.
#pragma once

#include <QDoubleSpinBox>

// Every decimal field of the program uses this instead of a plain QDoubleSpinBox.
//
// Typing: either "," or "." (or the locale's own separator, where it is another character)
// separates the decimals, whatever the locale; there is never a group separator, so "1.234"
// is 1.234 under every locale and never 1234. At most one separator and at most decimals()
// digits after it; anything else (letters, exponents, a second separator) is refused key by
// key. A number above the maximum is refused; one below the minimum is left open, since more
// digits may still raise it, and is put back to the last value when editing ends.
//
// Showing: the value with exactly decimals() digits and the widget locale's decimal separator
// ("12,50" under German, "12.50" under English), without group separators.
class DecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DecimalSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString &input) const override;

private:
    // Reads the number part of input (prefix, suffix and surrounding blanks removed) as far as
    // its shape goes: Invalid for a character or separator that does not belong, Intermediate
    // while no digit is there yet, otherwise Acceptable with plain set to the number in C form
    // ("." as separator). The range is not checked here.
    QValidator::State ReadNumber(const QString &input, QString &plain) const;
};
