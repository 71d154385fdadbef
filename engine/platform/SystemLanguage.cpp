/*
 * Turns locale names into the languages the game tells apart. LanguageFromEnvironment picks the
 * variable that decides and passes its value to LanguageFromLocale, which cuts off the codeset and
 * modifier, splits the rest into lower-case subtags, checks their shape and looks up the first
 * one. Chinese alone goes on to the later subtags, because script and region decide between its
 * variants. A well-formed but unlisted language gives Other, while malformed text gives no value,
 * and the environment path turns that into English.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Ascii.h"

namespace lurk {
namespace {

// False for an empty part, so a missing language is refused. The cast matters because isalpha is
// undefined for negative char values.
bool IsAlpha(std::string_view part) {
  for (char c : part) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return !part.empty();
}

bool IsAlnum(std::string_view part) {
  for (char c : part) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return !part.empty();
}

// "zh_TW" gives "zh" and "tw". The last part is added even when empty, so the result has at least
// one element and the caller may read element 0 unchecked.
std::vector<std::string> SplitSubtags(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (c == '_' || c == '-') {
      parts.push_back(AsciiLower(current));
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(AsciiLower(current));
  return parts;
}

// Traditional characters are written in Taiwan, Hong Kong and Macau; the script subtag, when
// there is one, decides over the region.
SystemLanguage ChineseVariant(const std::vector<std::string>& subtags) {
  // All subtags are searched for a script before any region is looked at, so "zh-Hant-CN" is
  // traditional although its region alone would mean simplified. Index 0 is the language itself.
  for (std::size_t i = 1; i < subtags.size(); ++i) {
    if (subtags[i] == "hant") return SystemLanguage::ChineseTraditional;
    if (subtags[i] == "hans") return SystemLanguage::ChineseSimplified;
  }
  for (std::size_t i = 1; i < subtags.size(); ++i) {
    const std::string& tag = subtags[i];
    if (tag == "tw" || tag == "hk" || tag == "mo") return SystemLanguage::ChineseTraditional;
    if (tag == "cn" || tag == "sg" || tag == "my") return SystemLanguage::ChineseSimplified;
  }
  return SystemLanguage::Chinese;
}

}  // namespace

std::optional<SystemLanguage> LanguageFromLocale(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;
  // language[_territory][.codeset][@modifier]; the codeset and modifier do not change the
  // language.
  std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  if (name == "C") return SystemLanguage::English;  // "C.UTF-8"
  std::vector<std::string> subtags = SplitSubtags(name);
  const std::string& language = subtags[0];
  // Words such as "english" fail here on length, with seven letters.
  if (language.size() < 2 || language.size() > 3 || !IsAlpha(language)) return std::nullopt;
  for (std::size_t i = 1; i < subtags.size(); ++i) {
    // An empty subtag fails as well, so "en_" and "en__US" are not locale names.
    if (subtags[i].size() > 8 || !IsAlnum(subtags[i])) return std::nullopt;
  }
  if (language == "zh" || language == "zho" || language == "chi") return ChineseVariant(subtags);
  struct Entry {
    const char* code;
    SystemLanguage language;
  };
  static const Entry LANGUAGES[] = {
      {"en", SystemLanguage::English},    {"eng", SystemLanguage::English},
      {"fr", SystemLanguage::French},     {"fra", SystemLanguage::French},
      {"fre", SystemLanguage::French},    {"de", SystemLanguage::German},
      {"deu", SystemLanguage::German},    {"ger", SystemLanguage::German},
      {"it", SystemLanguage::Italian},    {"ita", SystemLanguage::Italian},
      {"pt", SystemLanguage::Portuguese}, {"por", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},    {"rus", SystemLanguage::Russian},
      {"es", SystemLanguage::Spanish},    {"spa", SystemLanguage::Spanish},
  };
  // The two-letter code and the three-letter ones lead to the same language: "de", "deu" and "ger"
  // are all German. The comparison is exact because the subtags are already lower case.
  for (const Entry& entry : LANGUAGES) {
    if (language == entry.code) return entry.language;
  }
  return SystemLanguage::Other;
}

SystemLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = lookup(variable);
    if (value != nullptr && value[0] != '\0') {
      // The first non-empty variable settles it even when it is malformed: with LC_ALL set to "?"
      // and LANG to "fr_FR" the result is English, not French.
      return LanguageFromLocale(value).value_or(SystemLanguage::English);
    }
  }
  return SystemLanguage::English;
}

std::string_view LanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::English: return "English";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "Chinese simplified";
    case SystemLanguage::ChineseTraditional: return "Chinese traditional";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Other: return "Other";
  }
  // Reached only by a value outside the enumerators. Without a default case, compilers can warn
  // when a new language is not handled above.
  return "Other";
}

}  // namespace lurk
