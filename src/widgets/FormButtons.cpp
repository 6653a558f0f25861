// Buttons of the program's forms.
#include "widgets/FormButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QPushButton *MakeFormButton(const QString &caption, const char *name, QWidget *form)
{
    // Parented to form, so the form deletes the button along with itself.
    auto *button = new QPushButton(caption, form);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout *ClosingButtonRow(QDialog *form, QPushButton *ok, QPushButton *cancel)
{
    // Made without a parent; it takes one only when the caller adds it to a layout or widget.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    // With form as the receiver, both connections end when the form is destroyed.
    QObject::connect(ok, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
    return row;
}
