#pragma once
// The operating system's language, as far as the game tells languages apart.
#include <optional>
#include <string_view>

#include "engine/platform/Environment.h"

namespace lurk {

enum class SystemLanguage {
  English,
  Chinese,  // Chinese with no script or region given
  ChineseSimplified,
  ChineseTraditional,
  French,
  German,
  Italian,
  Portuguese,
  Russian,
  Spanish,
  Other,  // any language the game has no text for
};

// Maps a locale name such as "pt_BR", "zh_TW.UTF-8", "de_DE@euro" or a language tag such as
// "zh-Hant-HK" to a language. "C", "POSIX" and "" mean English. Returns nothing when the text
// is not a locale name at all.
std::optional<SystemLanguage> LanguageFromLocale(std::string_view locale);

// The language of messages as POSIX defines it: the first non-empty one of LC_ALL, LC_MESSAGES
// and LANG. A value that is not a locale name counts as English, like an unset one.
SystemLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup);

// "English", "Chinese traditional" and so on, for messages and state dumps.
std::string_view LanguageName(SystemLanguage language);

}  // namespace lurk
