#pragma once
// Every text the player reads, looked up by key in the table of the system's language (chosen
// once, at start; languages without a table get English). Russian and Chinese labels switch to
// a font with those glyphs, scaled by a factor. One instance per process: a later copy
// destroys itself.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/platform/SystemLanguage.h"

namespace lurk {

class Label;

class LocalizationManager : public Behaviour {
 public:
  static inline Handle<LocalizationManager> Instance;

  std::string russianFont = "WenQuanYiMicroHei";  // a name in the UI font library
  float russianFontMultiply = 1;

  // The text of the key, or nothing (reported) when the table has no such key.
  std::optional<std::string> GetLocalizedText(const std::string& key) const;
  // The key's text in the current table; the key itself without a table or such a key.
  static std::string TextOrKey(const std::string& key);
  // Switches a label to the Russian/Chinese font and scales its size, for those languages.
  void FixLanguageFontIfNecessary(Label& label) const;
  static bool IsChinese();

  // The culture tag matching the language ("en", "zh-CHT", ...).
  const std::string& CI() const { return _culture; }
  // The table in use ("en", "zh", ...).
  const std::string& tableCode() const { return _tableCode; }
  size_t size() const { return _localizedText.size(); }

  void Awake() override;

  static const char* TableCodeFor(SystemLanguage language);
  static const char* CultureFor(SystemLanguage language);
  static std::string TableFile(const std::string& tableCode);
  // Reads a table: one JSON object of key -> text. False with "file:line:column: ..." when
  // the file is not such a table; `out` is left as it was.
  static bool LoadTable(const std::string& path, std::map<std::string, std::string>& out, std::string& error);

 private:
  static SystemLanguage Language();

  std::map<std::string, std::string> _localizedText;
  std::string _culture = "en";
  std::string _tableCode = "en";
};

}  // namespace lurk
