/*
 * Picks a text table and a culture tag from the device's language once, in Awake, and then answers
 * key lookups from the loaded map. Awake tries the language's own JSON table first and the English
 * one if that fails. Static callers go through Instance, which Awake sets, so before that
 * TextOrKey gives the key back. The font switch asks for the device's language again and does not
 * look at which table was loaded.
 */
#include "game/ui/LocalizationManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Label.h"

namespace lurk {

namespace {
constexpr const char* FALLBACK_TABLE = "en";
}

SystemLanguage LocalizationManager::Language() { return DeviceInfo::Current().language(); }

bool LocalizationManager::IsChinese() {
  const SystemLanguage language = Language();
  return language == SystemLanguage::Chinese || language == SystemLanguage::ChineseSimplified ||
         language == SystemLanguage::ChineseTraditional;
}

std::string LocalizationManager::TextOrKey(const std::string& key) {
  if (!Instance) return key;
  return Instance->GetLocalizedText(key).value_or(key);
}

// English and languages without a table share the last return, so a new table needs a case here as
// well as a file named after its code.
const char* LocalizationManager::TableCodeFor(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return "zh";
    case SystemLanguage::French: return "fr";
    case SystemLanguage::German: return "de";
    case SystemLanguage::Italian: return "it";
    case SystemLanguage::Portuguese: return "pt";
    case SystemLanguage::Russian: return "ru";
    case SystemLanguage::Spanish: return "es";
    case SystemLanguage::English:
    case SystemLanguage::Other: break;
  }
  return "en";
}

// Only the Chinese variants differ from their table code: ChineseTraditional gives "zh-CHT" here
// but reads the shared "zh" table, while French gives "fr" for both.
const char* LocalizationManager::CultureFor(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Chinese: return "zh-CN";
    case SystemLanguage::ChineseSimplified: return "zh-CHS";
    case SystemLanguage::ChineseTraditional: return "zh-CHT";
    default: return TableCodeFor(language);
  }
}

std::string LocalizationManager::TableFile(const std::string& tableCode) {
  return SceneManager::ContentRoot() + "/text/" + tableCode + ".json";
}

bool LocalizationManager::LoadTable(const std::string& path, std::map<std::string, std::string>& out,
                                    std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) return false;
  JsonValue root;
  JsonError parseError;
  if (!ParseJson(text, root, parseError)) {
    error = path + ":" + std::to_string(parseError.line) + ":" + std::to_string(parseError.column) + ": " +
            parseError.message;
    return false;
  }
  if (!root.IsObject()) {
    error = path + ":" + std::to_string(root.line) + ":" + std::to_string(root.column) +
            ": expected an object of key -> text";
    return false;
  }
  // Entries gather in a local map first, so a bad value halfway through the file cannot leave the
  // caller with half a table.
  std::map<std::string, std::string> table;
  for (const auto& [key, value] : root.members) {
    if (!value.IsString()) {
      error = path + ":" + std::to_string(value.line) + ":" + std::to_string(value.column) + ": \"" + key +
              "\": expected a text";
      return false;
    }
    table[key] = value.string;
  }
  out = std::move(table);
  return true;
}

void LocalizationManager::Awake() {
  // The early return keeps a duplicate from taking over Instance and reading the table again.
  if (Instance && Instance.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(&gameObject());
  const SystemLanguage language = Language();
  _culture = CultureFor(language);
  _tableCode = TableCodeFor(language);
  std::string error;
  if (LoadTable(TableFile(_tableCode), _localizedText, error)) return;
  Log::Error(error);
  // English itself has just failed, so a second try is pointless; the map stays empty and
  // TextOrKey gives back keys.
  if (_tableCode == FALLBACK_TABLE) return;
  // A damaged table must not leave the game without words: English stands in for it.
  if (!LoadTable(TableFile(FALLBACK_TABLE), _localizedText, error)) {
    Log::Error(error);
    return;
  }
  // Changed only once the English table is in, so missing-key reports name the table really
  // searched. _culture keeps the device language's tag.
  _tableCode = FALLBACK_TABLE;
}

std::optional<std::string> LocalizationManager::GetLocalizedText(const std::string& key) const {
  const auto it = _localizedText.find(key);
  if (it == _localizedText.end()) {
    Log::Error("text table \"" + _tableCode + "\" has no key \"" + key + "\"");
    return std::nullopt;
  }
  return it->second;
}

// Call it once per label: the factor applies to the current size, so with a factor of 1.5 a size
// of 20 becomes 30, and a second call makes it 45.
void LocalizationManager::FixLanguageFontIfNecessary(Label& label) const {
  if (Language() != SystemLanguage::Russian && !IsChinese()) return;
  label.font = russianFont;
  label.fontSize = Mathf::RoundToInt(static_cast<float>(label.fontSize) * russianFontMultiply);
}

}  // namespace lurk
