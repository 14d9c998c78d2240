// window.cpp — SDL2 window, GL context, full-screen toggle, frame pacing and
// the offscreen render target.
#include "app/frontend/window.h"

#include "app/frontend/gl.h"

namespace cw::desktop {

bool isSoftwareRenderer(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

Window::~Window() { close(); }

bool Window::createContext(int msaa) {
    const gl::ContextVersion version = gl::contextVersion();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, version.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa > 0 ? msaa : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Offscreen the window only carries the context; its own size is irrelevant.
    int w = options_.offscreen ? 64 : options_.width;
    int h = options_.offscreen ? 64 : options_.height;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error_ = std::string("cannot create window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("cannot create an ") + version.name + " context: " + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    return true;
}

bool Window::open(const WindowOptions& options) {
    close();
    options_ = options;
    error_.clear();
    // Video stays up once started, until the process ends: stopping it would
    // unload the GL driver, whose teardown is slow and leaves allocations
    // behind that leak checkers then cannot even attribute.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // The GL driver stays loaded too. SDL unloads it with the last GL window,
    // so the retry without multisampling below would load the software
    // renderer a second time: about a third of the whole windowed start.
    static const bool driverKept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverKept; // where it fails, creating the window reports why
    // Multisampling is a nicety: retry without it where the driver refuses it.
    int msaa = options_.offscreen ? 0 : options_.msaa;
    if (!createContext(msaa) && (msaa == 0 || !createContext(0))) {
        close();
        return false;
    }
    std::string missing;
    if (!gl::load(&missing)) {
        error_ = "the OpenGL driver lacks " + missing;
        close();
        return false;
    }
    // A software rasteriser pays for every sample: four of them per pixel
    // would cost more than the whole rest of the frame. Start again without.
    if (msaa > 0 && isSoftwareRenderer(glRenderer())) {
        close();
        if (!createContext(0) || !gl::load(&missing)) {
            if (error_.empty()) error_ = "the OpenGL driver lacks " + missing;
            close();
            return false;
        }
    }
    fullscreen_ = options_.fullscreen && !options_.offscreen;
    frameCap_ = options_.frameCap > 0 ? options_.frameCap : 0;
    setVsync(options_.vsync && !options_.offscreen);
    if (options_.offscreen && !createOffscreenTarget()) {
        close();
        return false;
    }
    bindTarget();
    lastPresent_ = SDL_GetPerformanceCounter();
    return true;
}

bool Window::createOffscreenTarget() {
    gl::GenFramebuffers(1, &fbo_);
    gl::GenRenderbuffers(1, &colorRb_);
    gl::GenRenderbuffers(1, &depthRb_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, options_.width, options_.height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, options_.width, options_.height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "the offscreen framebuffer is incomplete";
        return false;
    }
    return true;
}

void Window::close() {
    if (context_) {
        if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
        if (colorRb_) gl::DeleteRenderbuffers(1, &colorRb_);
        if (depthRb_) gl::DeleteRenderbuffers(1, &depthRb_);
        SDL_GL_DeleteContext(context_);
    }
    fbo_ = colorRb_ = depthRb_ = 0;
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool Window::pollEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) keepRunning = false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            SDL_Keycode k = e.key.keysym.sym;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                toggleFullscreen();
                continue; // the game never sees the toggle key itself
            }
        }
        if (onEvent) onEvent(e);
    }
    return keepRunning;
}

void Window::toggleFullscreen() {
    if (!window_ || options_.offscreen) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setVsync(bool on) {
    if (!context_) return;
    // Adaptive vsync first (tears rather than halving the rate when a frame is late).
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::bindTarget() const {
    if (!context_) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void Window::present() {
    if (!window_) return;
    if (!options_.offscreen) SDL_GL_SwapWindow(window_);
    if (frameCap_ > 0) {
        const uint64_t freq = SDL_GetPerformanceFrequency();
        const uint64_t frame = freq / static_cast<uint64_t>(frameCap_);
        const uint64_t due = lastPresent_ + frame;
        const uint64_t now = SDL_GetPerformanceCounter();
        if (now < due) {
            // Sleep most of the wait, spin the last millisecond for an even pace.
            uint64_t ms = (due - now) * 1000 / freq;
            if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
            while (SDL_GetPerformanceCounter() < due) {
            }
            lastPresent_ = due;
        } else {
            // A frame far behind restarts the pace instead of rushing to catch up.
            lastPresent_ = (now - due < frame) ? due : now;
        }
    } else {
        lastPresent_ = SDL_GetPerformanceCounter();
    }
}

int Window::pixelWidth() const {
    if (options_.offscreen) return options_.width;
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    if (options_.offscreen) return options_.height;
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int Window::width() const {
    if (options_.offscreen) return options_.width;
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    if (options_.offscreen) return options_.height;
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

float Window::pixelScale() const {
    int w = width();
    return w > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(w) : 1.0f;
}

std::string Window::glRenderer() const {
    if (!context_) return {};
    const GLubyte* s = gl::GetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

} // namespace cw::desktop
