// Placeholder until the card file commands are written.
#include "app/TSDIAppForm.h"

bool TSDIAppForm::SaveItemClick() { return false; }
bool TSDIAppForm::Speichernunter1Click() { return false; }
void TSDIAppForm::OpenItemClick() {}
void TSDIAppForm::OpenItNow(const QString &) {}
bool TSDIAppForm::Saveit(const QString &) { return false; }
