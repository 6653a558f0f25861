// Editing a card object through one of its dialogs: preset, shown, written back only on OK.
#pragma once

#include "widgets/Modal.h"

#include <QDialog>

struct CardObject;

// Makes a Form from modal and parent, presets it from object (Form::Preset) and shows it
// through modal. On OK the form's fields go back into object (Form::StoreInto) and true is
// returned; on any other result object is left exactly as it was, whatever was picked inside.
template <class Form>
bool EditObjectInDialog(ModalSeam &modal, QWidget *parent, CardObject &object)
{
    Form form(modal, parent);
    form.Preset(object);
    if (modal.execForm(&form) != QDialog::Accepted) return false;
    form.StoreInto(object);
    return true;
}
