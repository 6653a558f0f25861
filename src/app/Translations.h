#pragma once

class QCoreApplication;

// Loads Qt's own German translations so standard buttons read "Ja", "Nein", "Abbrechen",
// whatever the system language is.
void InstallGermanTranslations(QCoreApplication &app);
