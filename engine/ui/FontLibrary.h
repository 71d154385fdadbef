#pragma once
// The fonts labels can use, by name, plus the fallback chain tried for characters a label's own
// font lacks (Chinese in a Latin font, for example).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"

namespace lurk {

struct GlyphRef {
  const Font* font = nullptr;
  std::uint32_t glyph = 0;
};

class FontLibrary {
 public:
  // Font names the game's scenes use.
  static constexpr const char* SANS = "DejaVuSans";
  static constexpr const char* CJK = "WenQuanYiMicroHei";

  // The first font added becomes the default. Returns the stored font.
  const Font* Add(std::string name, std::unique_ptr<Font> font, bool fallback);
  const Font* Find(std::string_view name) const;  // null when unknown
  const Font* defaultFont() const { return _entries.empty() ? nullptr : _entries[0].font.get(); }
  const std::string* NameOf(const Font* font) const;

  // `font` first, then the fallbacks; a character no font has resolves to `font`'s missing-glyph box.
  GlyphRef Resolve(const Font* font, char32_t codePoint) const;

  // The library every UI uses: DejaVu Sans with the WenQuanYi CJK font as fallback, loaded on
  // first use from the Debian font packages. Missing files are logged and left out.
  static FontLibrary& Standard();

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<Font> font;
  };
  std::vector<Entry> _entries;
  std::vector<const Font*> _fallbacks;
};

}  // namespace lurk
