// A spin edit for real numbers that takes "," and "." alike as the decimal separator.
#include "widgets/DecimalSpinBox.h"

#include <QLocale>

namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

DecimalSpinBox::DecimalSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}

QValidator::State DecimalSpinBox::ReadNumber(const QString &input, QString &plain) const
{
    QString body = input;
    if (!prefix().isEmpty() && body.startsWith(prefix())) body.remove(0, prefix().size());
    if (!suffix().isEmpty() && body.endsWith(suffix())) body.chop(suffix().size());
    body = body.trimmed();

    const QString localeSeparator = locale().decimalPoint();
    const auto isSeparator = [&](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('.') || (localeSeparator.size() == 1 && c == localeSeparator.at(0));
    };

    plain.clear();
    int digits = 0;
    int decimalsTyped = 0;
    bool separatorSeen = false;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (i == 0 && (c == QLatin1Char('+') || (c == QLatin1Char('-') && minimum() < 0))) {
            plain += c;
        } else if (IsAsciiDigit(c)) {
            if (separatorSeen && ++decimalsTyped > decimals()) return QValidator::Invalid;
            ++digits;
            plain += c;
        } else if (isSeparator(c) && !separatorSeen && decimals() > 0) {
            separatorSeen = true;
            plain += QLatin1Char('.');
        } else {
            return QValidator::Invalid;
        }
    }
    return digits > 0 ? QValidator::Acceptable : QValidator::Intermediate;
}

QValidator::State DecimalSpinBox::validate(QString &input, int &) const
{
    if (!specialValueText().isEmpty() && input == specialValueText()) return QValidator::Acceptable;
    QString plain;
    const QValidator::State shape = ReadNumber(input, plain);
    if (shape != QValidator::Acceptable) return shape;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok) return QValidator::Invalid;
    if (value >= minimum() && value <= maximum()) return QValidator::Acceptable;
    // More digits only move a number away from zero: a positive number above the maximum (or
    // a negative one below the minimum) cannot come back into range.
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (!negative && value > maximum()) return QValidator::Invalid;
    if (negative && value < minimum()) return QValidator::Invalid;
    return QValidator::Intermediate;
}

double DecimalSpinBox::valueFromText(const QString &text) const
{
    if (!specialValueText().isEmpty() && text == specialValueText()) return minimum();
    QString plain;
    if (ReadNumber(text, plain) != QValidator::Acceptable) return value();
    bool ok = false;
    const double number = plain.toDouble(&ok);
    return ok ? number : value();
}

QString DecimalSpinBox::textFromValue(double value) const
{
    if (value == 0) value = 0; // no "-0,00"
    // The C locale writes ASCII digits and no group separators; only the separator is the
    // widget locale's.
    QString text = QLocale::c().toString(value, 'f', decimals());
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) text.replace(point, 1, locale().decimalPoint());
    return text;
}

void DecimalSpinBox::fixup(QString &) const
{
    // Deliberately empty: the base class would strip the locale's group separator, which here
    // is a decimal separator ("." under German).
}
