// Icons of the tool bars and the window: the desktop's icon theme, with the Breeze theme that
// the set-up installs behind it, and the program's own pictures where no theme has one.
#pragma once

#include <QIcon>

class QToolBar;

// The theme the program uses when the desktop names none (or runs without a desktop), and
// behind the desktop's theme for the icons that theme lacks.
inline constexpr const char kFallbackIconTheme[] = "breeze";

// Makes the installed icon themes reachable and picks the theme; call once at start, after the
// application object exists. Calling it again changes nothing.
void UseIconTheme();
// The theme's icon by its freedesktop name (e.g. "document-open"); null when no theme has it.
QIcon ThemeIcon(const char *name);
// One of the program's own icons by file name without ".svg" (e.g. "lupe").
QIcon OwnIcon(const char *name);
// The program's window icon.
QIcon ProgramIcon();

// The icon of a tool-bar button, by the button's object name ("SpeedItem4", "KalibBtn"...);
// null for a name no tool bar of the program uses.
QIcon ToolBarIcon(const QString &buttonName);
// Gives every button already on the bar its icon, with the whole caption under it (Qt would
// drop a closing "..." from the caption).
void ShowIconsWithCaptions(QToolBar *bar);
