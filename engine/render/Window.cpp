/*
 * Opens an SDL window with an OpenGL context and keeps its drawable size. Create does the setup in
 * the order SDL needs: driver hint, video subsystem, context attributes, window, context. Each
 * successful Create holds one reference on the video subsystem, which the destructor gives back
 * after deleting the context and the window.
 */
#include "engine/render/Window.h"

#include <cstdlib>

#include <SDL.h>

namespace lurk {
namespace {

// A variable that is set but empty counts as no display.
bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  w->_offscreen = options.offscreen || !HaveDisplay();
  w->_gles = options.gles;
  // The video driver is chosen when the subsystem starts; the input module may start it too,
  // so this hint has to be set before either does when there is no display.
  if (w->_offscreen && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start video: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when the window and context are created, so they must be set before
  // SDL_CreateWindow.
  if (options.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (w->_offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullScreen && !w->_offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    // _window is still null here, so the destructor will not release the subsystem; it has to be
    // done by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Stored before the context is attempted, so that a failure below leaves the destructor to close
  // the window and quit the subsystem.
  w->_window = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    error = std::string("cannot create an OpenGL context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  w->_context = context;
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  w->_width = options.width;
  w->_height = options.height;
  // On a high-DPI display the drawable can have more pixels than the requested size. Offscreen,
  // the requested size stands.
  if (!w->_offscreen) SDL_GL_GetDrawableSize(window, &w->_width, &w->_height);
  return w;
}

// The context goes first, while its window still exists. A null _window means Create failed early
// and there is no subsystem reference to give back.
Window::~Window() {
  if (_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window != nullptr) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Window::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  auto* window = static_cast<SDL_Window*>(_window);
  int current[2] = {0, 0};
  SDL_GetWindowSize(window, &current[0], &current[1]);
  // When the call follows a resize event the window already has this size, so no second request is
  // made; only the stored size is refreshed.
  if (current[0] != width || current[1] != height) SDL_SetWindowSize(window, width, height);
  _width = width;
  _height = height;
  if (!_offscreen) SDL_GL_GetDrawableSize(window, &_width, &_height);
}

void Window::SetFullScreen(bool fullScreen) {
  // An offscreen window stays hidden and keeps its size.
  if (_offscreen) return;
  SDL_SetWindowFullscreen(static_cast<SDL_Window*>(_window), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &_width, &_height);
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window)); }

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(_window));
  // SDL returns a negative index on failure, which gives 0 for unknown, as does a failed mode
  // query.
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace lurk
