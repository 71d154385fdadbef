#pragma once
// The game window and its OpenGL 3.3 core context, or, with no display (or when asked), an
// offscreen context of the same kind. It never reads SDL events (the input module does) and
// learns of size changes through Resize.
#include <memory>
#include <string>

namespace lurk {

struct WindowOptions {
  std::string title = "Lurk";
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  bool offscreen = false;  // no visible window; forced when there is no display
  bool vsync = false;
  bool gles = false;  // an OpenGL ES 3.0 context instead of desktop GL
};

class Window {
 public:
  // Null with a message in `error` when no context can be made.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int width() const { return _width; }
  int height() const { return _height; }
  bool offscreen() const { return _offscreen; }
  bool gles() const { return _gles; }
  // The size changed (a resize event, or the game asked for a new resolution).
  void Resize(int width, int height);
  void SetFullScreen(bool fullScreen);
  void MakeCurrent();
  void SwapBuffers();
  // The SDL window, for modules that need it (cursor, text input); opaque here.
  void* nativeHandle() const { return _window; }
  // The display's refresh rate in Hz (0 when unknown).
  int refreshRate() const;

 private:
  Window() = default;
  void* _window = nullptr;
  void* _context = nullptr;
  int _width = 0;
  int _height = 0;
  bool _offscreen = false;
  bool _gles = false;
};

}  // namespace lurk
