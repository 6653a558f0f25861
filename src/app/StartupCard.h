// The card named on the program's command line: opened at start instead of the card type chooser.
#pragma once

#include <QString>
#include <QStringList>

class TSDIAppForm;

// The card file among the program's arguments (the program's own name first, Qt's options
// already taken out), as an absolute path; empty when none is named. Options ("-...") are
// passed over; a "file:" address, as some desktops hand over, counts as its local path.
QString CardFileArgument(const QStringList &arguments);

// Opens fileName in the window once its event loop runs, in place of the start-up card type
// chooser, and shows the Editor tab. A file the program refuses is reported with the
// program's own message, and then the chooser comes up as after a start without a file.
void OpenCardAtStart(TSDIAppForm &window, const QString &fileName);
