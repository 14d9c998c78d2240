// window.h — the SDL2 window and its OpenGL 3.3 core context.
//
//   WindowOptions  size, title, vsync, frame-rate cap, hidden/offscreen mode
//   isSoftwareRenderer  whether the GL renderer rasterises on the CPU (no multisampling then)
//   Window         opens the window and context, loads GL, pumps events,
//                  toggles full screen (F11, Alt+Enter), presents frames and
//                  keeps to the frame-rate cap
//
// In offscreen mode the window stays hidden and drawing goes to a framebuffer
// object of the asked size, so screenshots and tests read back exactly what
// was drawn whatever the window system does with unmapped windows.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

namespace cw::desktop {

struct WindowOptions {
    int width = 1280, height = 720; // window size in screen coordinates (or target pixels offscreen)
    std::string title = "Castaway";
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 0;    // frames per second to stay under, 0 = none (vsync alone)
    int msaa = 4;        // multisample count for the visible window, 0 = off (always off on a software renderer)
    bool offscreen = false;
};

/// True for the renderers that rasterise on the CPU (Mesa's llvmpipe and softpipe, SwiftShader).
[[nodiscard]] bool isSoftwareRenderer(const std::string& glRenderer);

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and context and loads GL. False with error() on failure
    /// (no display, no GL 3.3); the window is then closed again.
    [[nodiscard]] bool open(const WindowOptions& options);
    void close();
    [[nodiscard]] bool isOpen() const { return window_ != nullptr; }
    [[nodiscard]] const std::string& error() const { return error_; }

    /// Hands every pending event to `onEvent` after the window's own handling
    /// (full-screen keys, resizes). False once the user asked to quit.
    bool pollEvents(const std::function<void(const SDL_Event&)>& onEvent = {});

    void toggleFullscreen();
    [[nodiscard]] bool fullscreen() const { return fullscreen_; }
    void setVsync(bool on);
    void setFrameCap(int fps) { frameCap_ = fps > 0 ? fps : 0; }

    /// Binds the frame's render target (the window, or the offscreen buffer).
    void bindTarget() const;
    /// Swaps buffers (nothing to swap offscreen) and waits out the frame cap.
    void present();

    /// Pixels of the render target (drawable size; larger than the window on high-DPI).
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    /// Window size in screen coordinates, the space mouse and touch events use.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    /// Pixels per screen coordinate (2 on a typical high-DPI screen).
    [[nodiscard]] float pixelScale() const;

    [[nodiscard]] bool offscreen() const { return options_.offscreen; }
    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }
    /// The GL renderer string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    [[nodiscard]] std::string glRenderer() const;

private:
    bool createContext(int msaa);
    bool createOffscreenTarget();

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    int frameCap_ = 0;
    uint64_t lastPresent_ = 0; // performance counter of the last present
    unsigned fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    std::string error_;
};

} // namespace cw::desktop
