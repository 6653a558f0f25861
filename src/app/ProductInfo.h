// The product's own names.
#pragma once

// ShowMessage puts this title on any message whose caption is left empty.
inline constexpr const char kProductTitle[] = "Kartensetzer";
inline constexpr const char kProductYear[] = "2026";
inline constexpr const char kProductUrl[] = "https://kartensetzer.example.org/";
inline constexpr const char kSettingsOrganisation[] = "Kartensetzer";
inline constexpr const char kSettingsApplication[] = "Kartensetzer";
