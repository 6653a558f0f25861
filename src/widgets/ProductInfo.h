// The product's own names, its version and where its manual lies.
#pragma once

#include <QString>

inline constexpr const char kProductTitle[] = "Kartensetzer";
inline constexpr const char kProductYear[] = "2026";
inline constexpr const char kProductLicence[] = "GNU General Public License, Version 3 oder später";
inline constexpr const char kSettingsOrganisation[] = "Kartensetzer";
inline constexpr const char kSettingsApplication[] = "Kartensetzer";

// The version the build was made from ("0.1").
QString ProductVersion();
// The German manual for the program in progPath (which ends with "/"), or empty while no manual
// is installed. This is the one place that knows where the manual lies.
QString ManualFile(const QString &progPath);
