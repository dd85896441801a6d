#include "machine/window.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "machine/display.h"

#ifdef PRESENT_HAVE_SDL
#include <SDL.h>
#endif

namespace machine {
namespace {

Rect Centred(int out_w, int out_h, int w, int h) {
  return Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// The picture's lines inside the frame: full width, and the share of the
// frame's height that the picture's lines have of the monitor's frame lines.
Rect PictureInFrame(const Rect& frame, int pic_h, int lines) {
  const int h = int(int64_t(frame.h) * pic_h / lines);
  return Rect{frame.x, frame.y + (frame.h - h) / 2, frame.w, h};
}

// Whole multiples (kx, ky) of the picture's pixels that fit and come closest
// to the 4:3 shape of the screen; of equally close ones the largest.
void IntegerFactors(int out_w, int out_h, int w, int lines, int& kx, int& ky) {
  kx = ky = 1;
  double best_error = 1e9;
  int64_t best_area = 0;
  for (int x = 1; x * w <= out_w; ++x) {
    for (int y = 1; y * lines <= out_h; ++y) {
      const double error = std::fabs(std::log(double(x * w) * 3.0 / (double(y * lines) * 4.0)));
      const int64_t area = int64_t(x * w) * (y * lines);
      if (error < best_error - 1e-9 || (error < best_error + 1e-9 && area > best_area)) {
        best_error = error;
        best_area = area;
        kx = x;
        ky = y;
      }
    }
  }
}

}  // namespace

WindowLayout ComputeLayout(int out_w, int out_h, int pic_w, int pic_h, int frame_lines,
                           ScaleKind scale) {
  WindowLayout l{};
  const int lines = std::max(frame_lines, pic_h);
  if (pic_w <= 0 || pic_h <= 0 || out_w <= 0 || out_h <= 0) return l;
  const bool fits = pic_w <= out_w && lines <= out_h;
  if (scale == ScaleKind::kInteger && fits) {
    IntegerFactors(out_w, out_h, pic_w, lines, l.scale_x, l.scale_y);
    l.frame = Centred(out_w, out_h, pic_w * l.scale_x, lines * l.scale_y);
    l.picture = PictureInFrame(l.frame, pic_h, lines);
    return l;
  }
  // The largest 4:3 screen that fits, centred (letterbox or pillarbox).
  const int fw = std::min(out_w, int(int64_t(out_h) * 4 / 3));
  const int fh = std::min(out_h, int(int64_t(fw) * 3 / 4));
  l.frame = Centred(out_w, out_h, fw, fh);
  l.picture = PictureInFrame(l.frame, pic_h, lines);
  l.scale_x = std::max(1, l.picture.w / pic_w);
  l.scale_y = std::max(1, l.picture.h / pic_h);
  return l;
}

WindowLayout ComputeLayout(int out_w, int out_h, const Picture& picture, ScaleKind scale) {
  return ComputeLayout(out_w, out_h, picture.width, picture.height, MonitorFrameLines(picture),
                       scale);
}

uint8_t ScanCodeSet1(int usage, bool* extended) {
  // The window system reports keys by their USB HID usage (the positions of
  // a US keyboard); set 1 is the code an XT keyboard sends for that position.
  static const uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // Usages 40..56: Enter, Esc, Backspace, Tab, Space, - = [ ] \ (non-US #) ; ' ` , . /
  static const uint8_t kPunctuation[17] = {0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B,
                                           0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35};
  // Usages 73..82: Insert Home PgUp Delete End PgDn Right Left Down Up (E0h prefixed).
  static const uint8_t kNavigation[10] = {0x52, 0x47, 0x49, 0x53, 0x4F,
                                          0x51, 0x4D, 0x4B, 0x50, 0x48};
  // Usages 89..99: keypad 1..9, 0, '.'.
  static const uint8_t kKeypad[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D,
                                      0x47, 0x48, 0x49, 0x52, 0x53};
  *extended = false;
  if (usage >= 4 && usage <= 29) return kLetters[usage - 4];
  if (usage >= 30 && usage <= 38) return uint8_t(0x02 + (usage - 30));  // 1..9
  if (usage == 39) return 0x0B;                                         // 0
  if (usage >= 40 && usage <= 56) return kPunctuation[usage - 40];
  if (usage == 57) return 0x3A;                                         // Caps Lock
  if (usage >= 58 && usage <= 67) return uint8_t(0x3B + (usage - 58));  // F1..F10
  if (usage == 68) return 0x57;                                         // F11
  if (usage == 69) return 0x58;                                         // F12
  if (usage == 71) return 0x46;                                         // Scroll Lock
  if (usage >= 73 && usage <= 82) {
    *extended = true;
    return kNavigation[usage - 73];
  }
  if (usage == 83) return 0x45;      // Num Lock
  if (usage == 84 || usage == 88) {  // keypad / and keypad Enter
    *extended = true;
    return usage == 84 ? 0x35 : 0x1C;
  }
  if (usage == 85) return 0x37;  // keypad *
  if (usage == 86) return 0x4A;  // keypad -
  if (usage == 87) return 0x4E;  // keypad +
  if (usage >= 89 && usage <= 99) return kKeypad[usage - 89];
  switch (usage) {
    case 224:
      return 0x1D;  // left Ctrl
    case 225:
      return 0x2A;  // left Shift
    case 226:
      return 0x38;  // left Alt
    case 229:
      return 0x36;  // right Shift
    case 228:       // right Ctrl
    case 230:       // right Alt
      *extended = true;
      return usage == 228 ? 0x1D : 0x38;
    default:
      return 0;
  }
}

bool IsSoftwareGlRenderer(const char* renderer) {
  if (!renderer) return false;
  // The CPU rasterizers name themselves in the renderer string: llvmpipe and
  // softpipe (also under a layer such as zink: "zink (llvmpipe ...)"), the
  // older swrast ("Software Rasterizer") and SWR.
  std::string r(renderer);
  std::transform(r.begin(), r.end(), r.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast"}) {
    if (r.find(name) != std::string::npos) return true;
  }
  return r.rfind("swr ", 0) == 0 || r == "swr";
}

namespace {
void (*g_present_observer)(const Picture&) = nullptr;
}  // namespace

void SetPresentObserver(void (*observer)(const Picture& picture)) {
  g_present_observer = observer;
}

#ifdef PRESENT_HAVE_SDL

namespace {

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A window size that is a multiple of 640x480 and fits the desktop with room
// for the window's frame.
void DefaultSize(int& w, int& h) {
  SDL_DisplayMode mode;
  int k = 1;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    while (640 * (k + 1) <= mode.w * 9 / 10 && 480 * (k + 1) <= mode.h * 9 / 10) ++k;
  }
  w = 640 * k;
  h = 480 * k;
}

// What OpenGL on this display draws with: a hidden window with a context of
// its own, asked for its renderer string (desktop GL first, then GLES 2).
enum class GlKind : uint8_t { kNone, kSoftware, kHardware };

GlKind ProbeGlContext() {
  SDL_Window* w = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return GlKind::kNone;
  GlKind kind = GlKind::kNone;
  if (SDL_GLContext context = SDL_GL_CreateContext(w)) {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    if (name) {
      kind = IsSoftwareGlRenderer(reinterpret_cast<const char*>(name)) ? GlKind::kSoftware
                                                                       : GlKind::kHardware;
    }
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(w);
  return kind;
}

GlKind ProbeGlHere() {
  GlKind kind = ProbeGlContext();
  if (kind == GlKind::kNone) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    kind = ProbeGlContext();
  }
  SDL_GL_ResetAttributes();
  return kind;
}

// The probe runs in a child process with a display connection of its own:
// the GL driver it loads stays loaded for the life of the connection (a CPU
// rasterizer with a worker thread per core and tens of megabytes), and a
// driver that crashes takes only the child with it. It starts before this
// process starts SDL's video, so that the two share no connection, and the
// child keeps its connection until Release, after this process has made its
// own: an X server that loses its last client resets itself and refuses
// connections meanwhile.
class GlProbe {
 public:
  GlKind Run() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return ProbeGlHere();
    int result[2], release[2];
    if (pipe2(result, O_CLOEXEC) != 0) return GlKind::kNone;
    if (pipe2(release, O_CLOEXEC) != 0) {
      CloseBoth(result);
      return GlKind::kNone;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(result[0]);
      close(release[1]);  // so that the parent's close is the end of the file
      const auto kind =
          uint8_t(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? ProbeGlHere() : GlKind::kNone);
      char c = 0;
      if (write(result[1], &kind, 1) == 1) {
        while (read(release[0], &c, 1) < 0 && errno == EINTR) {
        }
      }
      _exit(0);
    }
    close(result[1]);
    close(release[0]);
    release_fd_ = release[1];
    uint8_t kind = uint8_t(GlKind::kNone);
    ssize_t n = -1;
    while (pid_ > 0 && (n = read(result[0], &kind, 1)) < 0 && errno == EINTR) {
    }
    close(result[0]);
    if (n != 1 || kind > uint8_t(GlKind::kHardware)) return GlKind::kNone;
    return GlKind(kind);
  }
  // Lets the child end, and reaps it.
  void Release() {
    if (release_fd_ >= 0) close(release_fd_);
    release_fd_ = -1;
    if (pid_ > 0) {
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
  }
  ~GlProbe() { Release(); }

 private:
  static void CloseBoth(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
  }
  pid_t pid_ = -1;
  int release_fd_ = -1;
};

// A GPU keeps SDL's own choice (its GL renderers). Without one, GL is a
// rasterizer on the CPU, and SDL's window framebuffer would go through it
// too: the software renderer drawing straight into the window's shared
// memory image costs a fraction of that. A renderer the user named in
// SDL_RENDER_DRIVER is left to SDL. Decided before SDL's video starts.
bool ChooseSoftwareRenderer(GlProbe& probe) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((asked && *asked) || probe.Run() == GlKind::kHardware) return false;
  // Read when the window's framebuffer is made, by the software renderer;
  // the user's SDL_FRAMEBUFFER_ACCELERATION still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

// The picture's RGB bytes as 32-bit pixels of SDL_PIXELFORMAT_RGB888, the
// format of the window's framebuffer: the software renderer's blits and its
// smooth scaling have fast paths for it alone.
void ToRgb888(const Picture& picture, uint8_t* pixels, int pitch) {
  const uint8_t* src = picture.rgb;
  for (int y = 0; y < picture.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch));
    for (int x = 0; x < picture.width; ++x, src += 3) {
      row[x] = uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
    }
  }
}

}  // namespace

struct WindowPresenter::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  TexturePtr native;    // the picture at its own size
  TexturePtr upscaled;  // the picture at whole multiples, for the last (smooth) step
  int native_w = 0, native_h = 0, up_w = 0, up_h = 0;
  int frame_lines = 0;  // the monitor's frame for the last picture (its pixels live in `native`)
  bool video = false;   // the video subsystem is initialised
  bool has_picture = false;
  // The picture on show, to tell a new one from a repeat.
  uint16_t shown_w = 0, shown_h = 0;
  uint8_t shown_hsync = 0, shown_vsync = 0;
  std::vector<uint8_t> shown_rgb;
  ScaleKind scale = ScaleKind::kAspect;
  bool swallow_enter_up = false;  // the Enter of Alt+Enter is not a key for the machine

  void Draw();
  bool IsShown(const Picture& picture) const;
  void UploadPicture(const Picture& picture);
  SDL_Texture* Upscaled(const WindowLayout& l);
};

bool WindowSupported() {
  return true;
}

WindowPresenter::WindowPresenter() : impl_(std::make_unique<Impl>()) {}
WindowPresenter::~WindowPresenter() {
  Close();
}

bool WindowPresenter::Open(const WindowOptions& options, std::string* error) {
  Close();
  // Ctrl+C in the terminal stops the program as usual; SDL would turn it
  // into a window-close event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  GlProbe probe;
  const bool software = ChooseSoftwareRenderer(probe);
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  probe.Release();
  if (!video) {
    if (error) *error = SDL_GetError();
    return false;
  }
  impl_->video = true;
  // Without a display SDL falls back to drivers that draw nowhere; unless
  // the user asked for one of them, that is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || !*asked) &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    if (error) *error = "no display to open a window on";
    Close();
    return false;
  }
  int w = options.width, h = options.height;
  if (w <= 0 || h <= 0) DefaultSize(w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (impl_->window)
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
  if (!impl_->renderer) {
    if (error) *error = SDL_GetError();
    Close();
    return false;
  }
  impl_->scale = options.scale;
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderPresent(impl_->renderer);
  return true;
}

bool WindowPresenter::IsOpen() const {
  return impl_->renderer != nullptr;
}

bool WindowPresenter::Impl::IsShown(const Picture& picture) const {
  return has_picture && picture.width == shown_w && picture.height == shown_h &&
         picture.hsync_negative == shown_hsync && picture.vsync_negative == shown_vsync &&
         std::memcmp(picture.rgb, shown_rgb.data(), shown_rgb.size()) == 0;
}

void WindowPresenter::Impl::UploadPicture(const Picture& picture) {
  if (!native || native_w != picture.width || native_h != picture.height) {
    native.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   picture.width, picture.height));
    if (native) SDL_SetTextureScaleMode(native.get(), SDL_ScaleModeNearest);
    native_w = picture.width;
    native_h = picture.height;
  }
  void* pixels = nullptr;
  int pitch = 0;
  has_picture = native && SDL_LockTexture(native.get(), nullptr, &pixels, &pitch) == 0;
  if (!has_picture) return;
  ToRgb888(picture, static_cast<uint8_t*>(pixels), pitch);
  SDL_UnlockTexture(native.get());
  frame_lines = MonitorFrameLines(picture);
  shown_w = picture.width;
  shown_h = picture.height;
  shown_hsync = picture.hsync_negative;
  shown_vsync = picture.vsync_negative;
  shown_rgb.assign(picture.rgb, picture.rgb + PictureRgbBytes(picture));
}

// The picture at whole multiples of its pixels (nearest neighbour), from
// which the last step to the 4:3 screen is smooth: sharp pixels without the
// uneven widths of a plain nearest-neighbour scale by a fraction. Null when
// the renderer cannot draw into textures, or no fraction is left.
SDL_Texture* WindowPresenter::Impl::Upscaled(const WindowLayout& l) {
  const int w = native_w * l.scale_x, h = native_h * l.scale_y;
  if (w == l.picture.w && h == l.picture.h) return nullptr;
  if (!SDL_RenderTargetSupported(renderer)) return nullptr;
  if (!upscaled || up_w != w || up_h != h) {
    upscaled.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!upscaled) return nullptr;
    SDL_SetTextureScaleMode(upscaled.get(), SDL_ScaleModeLinear);
    up_w = w;
    up_h = h;
  }
  SDL_SetRenderTarget(renderer, upscaled.get());
  SDL_RenderCopy(renderer, native.get(), nullptr, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  return upscaled.get();
}

void WindowPresenter::Impl::Draw() {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (!has_picture) return;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  const WindowLayout l = ComputeLayout(out_w, out_h, native_w, native_h, frame_lines, scale);
  const SDL_Rect dst{l.picture.x, l.picture.y, l.picture.w, l.picture.h};
  SDL_Texture* up = scale == ScaleKind::kAspect ? Upscaled(l) : nullptr;
  SDL_RenderCopy(renderer, up ? up : native.get(), nullptr, &dst);
}

bool WindowPresenter::Present(const Picture& picture) {
  if (!IsOpen() || picture.width == 0 || picture.height == 0) return false;
  if (impl_->IsShown(picture)) return false;
  impl_->UploadPicture(picture);
  impl_->Draw();
  SDL_RenderPresent(impl_->renderer);
  if (g_present_observer) g_present_observer(picture);
  return true;
}

const char* WindowPresenter::RendererName() const {
  SDL_RendererInfo info;
  if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "";
  return info.name;
}

void WindowPresenter::ToggleFullscreen() {
  if (!impl_->window) return;
  SDL_SetWindowFullscreen(impl_->window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool WindowPresenter::IsFullscreen() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

WindowEvents WindowPresenter::Pump() {
  WindowEvents out;
  if (!IsOpen()) return out;
  bool redraw = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      out.closed = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.closed = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_EXPOSED)
        redraw = true;
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Scancode sc = e.key.keysym.scancode;
      const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
      if (down && enter && (e.key.keysym.mod & KMOD_ALT)) {
        if (!e.key.repeat) ToggleFullscreen();
        impl_->swallow_enter_up = true;
        continue;
      }
      if (!down && enter && impl_->swallow_enter_up) {
        impl_->swallow_enter_up = false;
        continue;
      }
      bool extended = false;
      const uint8_t code = ScanCodeSet1(int(sc), &extended);
      if (code == 0) continue;
      if (extended) out.scan_codes.push_back(0xE0);
      out.scan_codes.push_back(down ? code : uint8_t(code | 0x80));
    }
  }
  if (redraw) {
    impl_->Draw();
    SDL_RenderPresent(impl_->renderer);
  }
  return out;
}

bool WindowPresenter::ReadBack(std::vector<uint8_t>& rgb, int& width, int& height) {
  if (!IsOpen()) return false;
  SDL_GetRendererOutputSize(impl_->renderer, &width, &height);
  impl_->Draw();
  rgb.assign(size_t(width) * size_t(height) * 3, 0);
  const bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(),
                                       width * 3) == 0;
  SDL_RenderPresent(impl_->renderer);
  return ok;
}

void WindowPresenter::Close() {
  if (!impl_) return;
  impl_->upscaled.reset();
  impl_->native.reset();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->renderer = nullptr;
  impl_->window = nullptr;
  impl_->has_picture = false;
  impl_->shown_rgb.clear();
  impl_->native_w = impl_->native_h = impl_->up_w = impl_->up_h = 0;
  if (impl_->video) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL also lets go of what SDL holds for itself (its
    // session bus connection among them).
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
  impl_->video = false;
}

#else

struct WindowPresenter::Impl {};
WindowPresenter::WindowPresenter() = default;
WindowPresenter::~WindowPresenter() = default;
bool WindowSupported() {
  return false;
}
bool WindowPresenter::Open(const WindowOptions&, std::string* error) {
  if (error) *error = "this build has no window (SDL2 was not found when it was built)";
  return false;
}
bool WindowPresenter::IsOpen() const {
  return false;
}
bool WindowPresenter::Present(const Picture&) {
  return false;
}
const char* WindowPresenter::RendererName() const {
  return "";
}
WindowEvents WindowPresenter::Pump() {
  return {};
}
void WindowPresenter::ToggleFullscreen() {}
bool WindowPresenter::IsFullscreen() const {
  return false;
}
bool WindowPresenter::ReadBack(std::vector<uint8_t>&, int&, int&) {
  return false;
}
void WindowPresenter::Close() {}

#endif

}  // namespace machine
