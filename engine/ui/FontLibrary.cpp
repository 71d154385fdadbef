/*
 * Owns the named fonts and picks which one supplies a given character. Resolve asks the requested
 * font, then the fallbacks in the order they were added. Standard builds the shared instance once.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"

namespace lurk {

namespace {

constexpr const char* SANS_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* CJK_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

}  // namespace

const Font* FontLibrary::Add(std::string name, std::unique_ptr<Font> font, bool fallback) {
  // The raw pointer is taken before ownership moves into the entry. Fonts live on the heap, so
  // this pointer stays valid when _entries reallocates or the library is moved.
  const Font* stored = font.get();
  _entries.push_back(Entry{std::move(name), std::move(font)});
  if (fallback) {
    _fallbacks.push_back(stored);
  }
  return stored;
}

const Font* FontLibrary::Find(std::string_view name) const {
  for (const Entry& entry : _entries) {
    if (entry.name == name) {
      return entry.font.get();
    }
  }
  return nullptr;
}

const std::string* FontLibrary::NameOf(const Font* font) const {
  for (const Entry& entry : _entries) {
    if (entry.font.get() == font) {
      return &entry.name;
    }
  }
  return nullptr;
}

GlyphRef FontLibrary::Resolve(const Font* font, char32_t codePoint) const {
  if (font == nullptr) {
    font = defaultFont();
  }
  if (font == nullptr) {
    return {};
  }
  if (std::uint32_t glyph = font->GlyphIndex(codePoint); glyph != 0) {
    return {font, glyph};
  }
  for (const Font* fallback : _fallbacks) {
    if (fallback == font) {
      continue;
    }
    if (std::uint32_t glyph = fallback->GlyphIndex(codePoint); glyph != 0) {
      return {fallback, glyph};
    }
  }
  // Glyph 0 of the starting font is returned, so callers still get a font to draw with.
  return {font, 0};
}

FontLibrary& FontLibrary::Standard() {
  static FontLibrary library = [] {
    FontLibrary fonts;
    const struct {
      const char* name;
      const char* path;
    } standard[] = {{SANS, SANS_PATH}, {CJK, CJK_PATH}};
    // Order matters: the first font that loads becomes the default, so the CJK font takes that
    // role if the Sans file fails.
    for (const auto& entry : standard) {
      std::string error;
      if (auto font = Font::Load(entry.path, 0, error)) {
        fonts.Add(entry.name, std::move(font), true);
      } else {
        Log::Error("ui: " + error);
      }
    }
    return fonts;
  }();
  return library;
}

}  // namespace lurk
