// The card named on the program's command line: opened at start instead of the card type chooser
// (TSDIAppForm::OpenCardAtStart, defined beside this).
#pragma once

#include <QString>
#include <QStringList>

// The card file among the program's arguments (the program's own name first, Qt's options
// already taken out), as an absolute path; empty when none is named. Options ("-...") are
// passed over; a "file:" address, as some desktops hand over, counts as its local path.
QString CardFileArgument(const QStringList &arguments);
