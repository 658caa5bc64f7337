// The window display backend (see display_window.h).
//
// Drawing: the grid is drawn into a texture the size of the grid (80 x 25
// cells); present() redraws the rows changed since the last frame into it and
// then shows, in the window: the grid texture at the top-left (black beyond
// it) and the caret; or, while the right button is held, the magnified
// snapshot; or, while the keyboard's magnifier is on, the grid and caret
// magnified around the text cursor. A glyph is rendered once per character,
// white, and tinted with the cell's foreground colour; it is drawn at the
// font's height and stretched or squeezed to the cell width, as a Windows
// font of that width would be.
//
// Cell size: a dimension the settings fix stays; one that follows the window
// is the window's size over 80 columns (or 25 rows), measured again at each
// resize: the font, glyphs and grid texture are then made anew.
#include "platform/display_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/audio.h"
#include "platform/keymap_sdl.h"
#include "platform/sdl_library.h"
#include "platform/text.h"

namespace platform {

namespace {

// One rendered character.
struct glyph {
  SDL_Texture* texture = nullptr;  // white glyph on transparent, or none (blank)
  int width = 0, height = 0;       // its size in pixels
  bool made = false;               // rendering was tried
};

bool equal_ignoring_case(const std::string& a, const char* b) {
  return b != nullptr && ::strcasecmp(a.c_str(), b) == 0;
}

// The best match of fontconfig for a family: its file, family and spacing.
bool match_font(const std::string& family, std::string& file, std::string& found_family,
                int& spacing) {
  const fontconfig_library& fc = fontconfig();
  if (!fc.ready) return false;
  FcPattern* pattern = fc.FcPatternCreate();
  if (pattern == nullptr) return false;
  fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  fc.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.FcFontMatch(nullptr, pattern, &result);
  fc.FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* text = nullptr;
  bool ok = fc.FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch;
  if (ok) file = reinterpret_cast<const char*>(text);
  found_family.clear();
  if (fc.FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) {
    found_family = reinterpret_cast<const char*>(text);
  }
  spacing = FC_PROPORTIONAL;
  fc.FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
  fc.FcPatternDestroy(match);
  return ok;
}

class window_display final : public display_backend {
 public:
  ~window_display() override {
    close();
    sdl2_ttf().TTF_Quit();
    sdl2().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  const char* name() const override { return "window"; }

  bool work_area(int& width, int& height) override {
    SDL_Rect r;
    if (sdl2().SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    width = r.w;
    height = r.h;
    return true;
  }

  bool open(const display_settings& settings, std::string* why) override {
    if (window_ != nullptr) return true;
    width_follows_ = settings.width_follows_window;
    height_follows_ = settings.height_follows_window;
    cell_w_ = std::max(settings.font_width, min_cell_w);
    cell_h_ = std::max(settings.font_height, min_cell_h);
    magnifier_factor_ = std::clamp(settings.magnifier_factor, 1, 7);
    // A window that opens maximised has the work area's size: the cells
    // that follow it start from that size.
    int work_w = 0, work_h = 0;
    if (settings.start_maximised && work_area(work_w, work_h)) {
      if (width_follows_) cell_w_ = std::max(work_w / display_columns, follow_min_cell_w);
      if (height_follows_) cell_h_ = std::max(work_h / display_rows, follow_min_cell_h);
    }
    grid_w_ = display_columns * cell_w_;
    grid_h_ = display_rows * cell_h_;
    if (!open_font(w1252_to_utf8(settings.font_name), why)) return false;

    sdl2().SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (settings.start_maximised) flags |= SDL_WINDOW_MAXIMIZED;
    window_ =
        sdl2().SDL_CreateWindow(w1252_to_utf8(settings.caption).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                SDL_WINDOWPOS_UNDEFINED, grid_w_, grid_h_, flags);
    if (window_ == nullptr) return fail(why, "the window cannot be created");
    // As designed, the window never grows beyond a grid of fixed cells; it
    // may shrink to 16 x 4 of them. Cells that follow the window set no
    // bound but their smallest size.
    sdl2().SDL_SetWindowMaximumSize(window_, width_follows_ ? unbounded : grid_w_,
                                    height_follows_ ? unbounded : grid_h_);
    sdl2().SDL_SetWindowMinimumSize(
        window_, width_follows_ ? display_columns * follow_min_cell_w : 16 * cell_w_,
        height_follows_ ? display_rows * follow_min_cell_h : 4 * cell_h_);
    renderer_ = sdl2().SDL_CreateRenderer(window_, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
      renderer_ = sdl2().SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) return fail(why, "no renderer for the window");
    if (!make_grid_texture()) return fail(why, "no drawing surface for the grid");
    fit_cells_to_window();
    sdl2().SDL_StartTextInput();
    sdl2().SDL_RaiseWindow(window_);
    focus_ = (sdl2().SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    wake_type_ = sdl2().SDL_RegisterEvents(1);
    std::fill(&dirty_[0], &dirty_[0] + display_rows, true);
    present();
    return true;
  }

  void close() override {
    for (glyph& g : glyphs_) {
      if (g.texture != nullptr) sdl2().SDL_DestroyTexture(g.texture);
      g = glyph{};
    }
    if (snapshot_ != nullptr) sdl2().SDL_DestroyTexture(snapshot_);
    snapshot_ = nullptr;
    if (grid_ != nullptr) sdl2().SDL_DestroyTexture(grid_);
    grid_ = nullptr;
    if (renderer_ != nullptr) sdl2().SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_ != nullptr) {
      sdl2().SDL_StopTextInput();
      sdl2().SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
    if (font_ != nullptr) sdl2_ttf().TTF_CloseFont(font_);
    font_ = nullptr;
  }

  void set_colour_map(const uint8_t palette_index[16]) override {
    std::memcpy(colour_map_, palette_index, sizeof colour_map_);
    std::fill(&dirty_[0], &dirty_[0] + display_rows, true);
  }

  void draw_span(int row, int first, int end, const uint8_t* chars, const uint8_t* attrs) override {
    if (row < 0 || row >= display_rows || first < 0 || end > display_columns || first >= end) {
      return;
    }
    std::memcpy(&chars_[row][first], chars, static_cast<std::size_t>(end - first));
    std::memcpy(&attrs_[row][first], attrs, static_cast<std::size_t>(end - first));
    dirty_[row] = true;
  }

  void present() override {
    if (renderer_ == nullptr || grid_ == nullptr) return;
    sdl2().SDL_SetRenderTarget(renderer_, grid_);
    for (int r = 0; r < display_rows; ++r) {
      if (dirty_[r]) draw_row(r);
      dirty_[r] = false;
    }
    sdl2().SDL_SetRenderTarget(renderer_, nullptr);
    sdl2().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl2().SDL_RenderClear(renderer_);
    if (magnifying_) {
      draw_magnified(mouse_x_ - mouse_x_ / magnifier_factor_,
                     mouse_y_ - mouse_y_ / magnifier_factor_);
    } else if (lens_on_ && take_snapshot()) {
      // The part around the cursor cell's middle, kept inside the grid.
      const int f = magnifier_factor_;
      draw_magnified(lens_column_ * cell_w_ + cell_w_ / 2 - grid_w_ / f / 2,
                     lens_row_ * cell_h_ + cell_h_ / 2 - grid_h_ / f / 2);
    } else {
      SDL_Rect whole{0, 0, grid_w_, grid_h_};
      sdl2().SDL_RenderCopy(renderer_, grid_, nullptr, &whole);
      if (caret_visible_) draw_caret();
    }
    write_snapshot();
    sdl2().SDL_RenderPresent(renderer_);
  }

  void set_caret(bool visible, int column, int row) override {
    caret_visible_ = visible;
    caret_column_ = std::clamp(column, 0, display_columns - 1);
    caret_row_ = std::clamp(row, 0, display_rows - 1);
    present();
  }

  void set_caption(const std::string& caption) override {
    if (window_ != nullptr) sdl2().SDL_SetWindowTitle(window_, w1252_to_utf8(caption).c_str());
  }

  bool set_cursor_magnifier(bool on, int column, int row) override {
    lens_on_ = on;
    lens_column_ = std::clamp(column, 0, display_columns - 1);
    lens_row_ = std::clamp(row, 0, display_rows - 1);
    return true;
  }

  bool has_focus() override { return focus_; }
  bool is_active_window() override { return focus_; }
  bool can_report_key_up() override { return true; }
  void beep() override { audio_beep(); }

  bool clipboard_put(const std::string& text) override {
    return sdl2().SDL_SetClipboardText(w1252_to_utf8(text).c_str()) == 0;
  }

  bool clipboard_get(std::string& text, bool& has_text) override {
    has_text = sdl2().SDL_HasClipboardText() == SDL_TRUE;
    text.clear();
    if (!has_text) return true;
    char* utf8 = sdl2().SDL_GetClipboardText();
    if (utf8 == nullptr) return false;
    text = utf8_to_w1252(utf8);
    sdl2().SDL_free(utf8);
    return true;
  }

  bool message_box(const std::string& caption, const std::string& text) override {
    return sdl2().SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION,
                                           w1252_to_utf8(caption).c_str(),
                                           w1252_to_utf8(text).c_str(), window_) == 0;
  }

  bool poll_event(display_event& event) override {
    SDL_Event e;
    while (pending_.empty() && sdl2().SDL_PollEvent(&e)) translate(e);
    return take(event);
  }

  bool wait_event(display_event& event, int timeout_ms) override {
    if (poll_event(event)) return true;
    SDL_Event e;
    if (sdl2().SDL_WaitEventTimeout(&e, std::max(timeout_ms, 0)) == 1) translate(e);
    return poll_event(event);
  }

  void wake() override {
    if (wake_type_ == static_cast<Uint32>(-1) || wake_type_ == 0) return;
    SDL_Event e{};
    e.type = wake_type_;
    sdl2().SDL_PushEvent(&e);
  }

 private:
  // Undoes a partial open and says why it failed.
  bool fail(std::string* why, const char* what) {
    if (why) *why = std::string(what) + " (" + sdl2().SDL_GetError() + ")";
    close();
    return false;
  }

  // The smallest cell of the settings, and of cells that follow the window.
  static constexpr int min_cell_w = 2, min_cell_h = 4;
  static constexpr int follow_min_cell_w = 4, follow_min_cell_h = 8;
  // A window size bound that does not bind.
  static constexpr int unbounded = 16384;

  // The grid's texture at the grid's size; every row to be drawn again.
  bool make_grid_texture() {
    if (grid_ != nullptr) sdl2().SDL_DestroyTexture(grid_);
    if (snapshot_ != nullptr) sdl2().SDL_DestroyTexture(snapshot_);
    snapshot_ = nullptr;
    grid_ = sdl2().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     grid_w_, grid_h_);
    if (grid_ == nullptr) return false;
    sdl2().SDL_SetTextureScaleMode(grid_, SDL_ScaleModeNearest);
    std::fill(&dirty_[0], &dirty_[0] + display_rows, true);
    return true;
  }

  // Cells that follow the window take its size now: the font, the glyphs
  // and the grid's texture are made anew for a new cell size.
  void fit_cells_to_window() {
    int w = 0, h = 0;
    if (renderer_ == nullptr || sdl2().SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
    const int new_w = width_follows_ ? std::max(w / display_columns, follow_min_cell_w) : cell_w_;
    const int new_h = height_follows_ ? std::max(h / display_rows, follow_min_cell_h) : cell_h_;
    if (new_w == cell_w_ && new_h == cell_h_) return;
    cell_w_ = new_w;
    cell_h_ = new_h;
    grid_w_ = display_columns * cell_w_;
    grid_h_ = display_rows * cell_h_;
    magnifying_ = false;
    fit_font_to_cell();
    for (glyph& g : glyphs_) {
      if (g.texture != nullptr) sdl2().SDL_DestroyTexture(g.texture);
      g = glyph{};
    }
    make_grid_texture();
  }

  // Opens the face, at the size that fits the cell.
  bool open_font(const std::string& face, std::string* why) {
    std::string file = window_font_file(face);
    if (file.empty()) file = window_font_file("monospace");
    if (file.empty()) return fail(why, "no font found");
    font_ = sdl2_ttf().TTF_OpenFont(file.c_str(), cell_h_);
    if (font_ == nullptr) return fail(why, "the font cannot be opened");
    fit_font_to_cell();
    return true;
  }

  // The point size whose line height comes closest to the cell height
  // without passing it; the baseline, and the advance stretched to the cell.
  void fit_font_to_cell() {
    sdl2_ttf().TTF_SetFontSize(font_, cell_h_);
    int size = cell_h_;
    int height = sdl2_ttf().TTF_FontHeight(font_);
    if (height > 0) size = std::max(1, cell_h_ * cell_h_ / height);
    sdl2_ttf().TTF_SetFontSize(font_, size);
    while (size > 1 && sdl2_ttf().TTF_FontHeight(font_) > cell_h_)
      sdl2_ttf().TTF_SetFontSize(font_, --size);
    ascent_ = std::clamp(sdl2_ttf().TTF_FontAscent(font_), 0, cell_h_ - 2);
    int advance = 0;
    if (sdl2_ttf().TTF_GlyphMetrics32(font_, 'M', nullptr, nullptr, nullptr, nullptr, &advance) !=
            0 ||
        advance <= 0) {
      advance = cell_w_;
    }
    advance_ = advance;
  }

  rgb_colour colour_of(int code) const {
    int m = colour_map_[code & 0x0F];
    return m <= 15 ? display_palette[m] : rgb_colour{0, 0, 0};
  }

  glyph& glyph_of(std::uint8_t ch) {
    glyph& g = glyphs_[ch];
    if (g.made) return g;
    g.made = true;
    std::uint32_t cp = w1252_to_codepoint(ch);
    if (ch <= 32 || (cp >= 0x80 && cp < 0xA0) || cp == 0xA0) return g;
    SDL_Surface* s = sdl2_ttf().TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (s == nullptr) return g;
    g.texture = sdl2().SDL_CreateTextureFromSurface(renderer_, s);
    g.width = s->w;
    g.height = s->h;
    sdl2().SDL_FreeSurface(s);
    if (g.texture != nullptr) {
      sdl2().SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
      sdl2().SDL_SetTextureScaleMode(g.texture, SDL_ScaleModeLinear);
    }
    return g;
  }

  void draw_row(int row) {
    for (int c = 0; c < display_columns; ++c) {
      std::uint8_t attr = attrs_[row][c];
      rgb_colour bg = colour_of(attr >> 4);
      SDL_Rect cell{c * cell_w_, row * cell_h_, cell_w_, cell_h_};
      sdl2().SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
      sdl2().SDL_RenderFillRect(renderer_, &cell);
      glyph& g = glyph_of(chars_[row][c]);
      if (g.texture == nullptr) continue;
      rgb_colour fg = colour_of(attr & 0x0F);
      sdl2().SDL_SetTextureColorMod(g.texture, fg.r, fg.g, fg.b);
      int w = static_cast<int>(std::lround(static_cast<double>(g.width) * cell_w_ / advance_));
      SDL_Rect where{cell.x, cell.y, w, std::min(g.height, cell_h_)};
      SDL_Rect source{0, 0, g.width, std::min(g.height, cell_h_)};
      sdl2().SDL_RenderSetClipRect(renderer_, &cell);
      sdl2().SDL_RenderCopy(renderer_, g.texture, &source, &where);
      sdl2().SDL_RenderSetClipRect(renderer_, nullptr);
    }
  }

  // The caret: a bar one cell wide and 2 pixels high on the baseline, in the
  // inverse of the cell's background (what an inverting caret shows there).
  void draw_caret() {
    rgb_colour bg = colour_of(attrs_[caret_row_][caret_column_] >> 4);
    sdl2().SDL_SetRenderDrawColor(renderer_, 255 - bg.r, 255 - bg.g, 255 - bg.b, 255);
    SDL_Rect bar{caret_column_ * cell_w_, caret_row_ * cell_h_ + ascent_, cell_w_, 2};
    sdl2().SDL_RenderFillRect(renderer_, &bar);
  }

  // A magnifier: the snapshot's part from (x, y) (each kept at 0 or more;
  // the keyboard's also inside the grid), a 1 / factor of the grid, stretched
  // over the grid area.
  void draw_magnified(int x, int y) {
    if (snapshot_ == nullptr) return;
    int f = magnifier_factor_;
    SDL_Rect source{x, y, grid_w_ / f, grid_h_ / f};
    if (!magnifying_) {
      source.x = std::min(source.x, grid_w_ - source.w);
      source.y = std::min(source.y, grid_h_ - source.h);
    }
    source.x = std::max(0, source.x);
    source.y = std::max(0, source.y);
    source.w = std::min(source.w, grid_w_ - source.x);
    source.h = std::min(source.h, grid_h_ - source.y);
    if (source.w <= 0 || source.h <= 0) return;
    SDL_Rect target{0, 0, source.w * f, source.h * f};
    sdl2().SDL_RenderCopy(renderer_, snapshot_, &source, &target);
  }

  // The grid and the caret as shown now, copied into the snapshot.
  bool take_snapshot() {
    if (snapshot_ == nullptr) {
      snapshot_ = sdl2().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, grid_w_, grid_h_);
      if (snapshot_ == nullptr) return false;
      sdl2().SDL_SetTextureScaleMode(snapshot_, SDL_ScaleModeNearest);
    }
    sdl2().SDL_SetRenderTarget(renderer_, snapshot_);
    sdl2().SDL_RenderCopy(renderer_, grid_, nullptr, nullptr);
    if (caret_visible_) draw_caret();
    sdl2().SDL_SetRenderTarget(renderer_, nullptr);
    return true;
  }

  void start_magnifier(int x, int y) {
    if (magnifying_ || !take_snapshot()) return;
    magnifying_ = true;
    mouse_x_ = x;
    mouse_y_ = y;
    present();
  }

  void write_snapshot() {
    const char* path = std::getenv("TORVELIN_WINDOW_SNAPSHOT");
    if (path == nullptr || *path == '\0') return;
    SDL_Surface* s =
        sdl2().SDL_CreateRGBSurfaceWithFormat(0, grid_w_, grid_h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return;
    SDL_Rect whole{0, 0, grid_w_, grid_h_};
    if (sdl2().SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                    s->pitch) == 0) {
      std::string target = path;
      struct stat info {};
      if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
        char name[32];
        std::snprintf(name, sizeof name, "/%05d.bmp", ++frames_written_);
        target += name;
      }
      std::string temporary = target + ".part";
      if (sdl2().SDL_SaveBMP_RW(s, sdl2().SDL_RWFromFile(temporary.c_str(), "wb"), 1) == 0)
        std::rename(temporary.c_str(), target.c_str());
    }
    sdl2().SDL_FreeSurface(s);
  }

  void push(display_event_type type) {
    display_event e;
    e.type = type;
    pending_.push_back(e);
  }

  void translate(const SDL_Event& e) {
    std::vector<display_event> out;
    switch (e.type) {
      case SDL_QUIT:
        push(display_event_type::quit_requested);
        return;
      case SDL_KEYDOWN:
        keymap_sdl_key_down(e.key.keysym, out);
        break;
      case SDL_KEYUP:
        keymap_sdl_key_up(e.key.keysym, out);
        break;
      case SDL_TEXTINPUT:
        keymap_sdl_text(e.text.text, static_cast<Uint16>(sdl2().SDL_GetModState()), out);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_RIGHT) start_magnifier(e.button.x, e.button.y);
        return;
      case SDL_MOUSEMOTION:
        if (magnifying_) {
          mouse_x_ = e.motion.x;
          mouse_y_ = e.motion.y;
          present();
        }
        return;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_RIGHT && magnifying_) {
          magnifying_ = false;
          present();
        }
        return;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            push(display_event_type::close_requested);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus_ = true;
            push(display_event_type::focus_gained);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focus_ = false;
            if (magnifying_) magnifying_ = false;
            push(display_event_type::focus_lost);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            fit_cells_to_window();
            present();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
            present();
            break;
          default:
            break;
        }
        return;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        std::fill(&dirty_[0], &dirty_[0] + display_rows, true);
        present();
        return;
      default:
        if (e.type == wake_type_) push(display_event_type::wake);
        return;
    }
    pending_.insert(pending_.end(), out.begin(), out.end());
  }

  bool take(display_event& event) {
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
  }

  SDL_Window* window_ = nullptr;        // the console window
  SDL_Renderer* renderer_ = nullptr;    // its renderer
  SDL_Texture* grid_ = nullptr;         // the grid as drawn
  SDL_Texture* snapshot_ = nullptr;     // the magnifier's snapshot
  TTF_Font* font_ = nullptr;            // the console font
  glyph glyphs_[256];                   // rendered characters by Windows-1252 byte
  int cell_w_ = 13, cell_h_ = 28;       // cell size in pixels
  int grid_w_ = 0, grid_h_ = 0;         // grid size in pixels
  int ascent_ = 0;                      // baseline below the cell top
  int advance_ = 1;                     // the font's advance, stretched to cell_w_
  bool width_follows_ = false;          // the cell width follows the window's width
  bool height_follows_ = false;         // the cell height follows the window's height
  int magnifier_factor_ = 2;            // zoom of the magnifiers
  bool magnifying_ = false;             // right button held
  int mouse_x_ = 0, mouse_y_ = 0;       // pointer while magnifying
  bool lens_on_ = false;                // the keyboard's magnifier is on
  int lens_column_ = 0, lens_row_ = 0;  // ... around this cell
  std::uint8_t colour_map_[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                  8, 9, 10, 11, 12, 13, 14, 15};  // code -> palette index
  std::uint8_t chars_[display_rows][display_columns] = {};        // the grid's characters
  std::uint8_t attrs_[display_rows][display_columns] = {};        // ... and attributes
  bool dirty_[display_rows] = {};                                 // rows to redraw
  bool caret_visible_ = false;                                    // caret shown
  int caret_column_ = 0, caret_row_ = 0;                          // caret cell
  bool focus_ = false;                                            // the window has the focus
  int frames_written_ = 0;             // frames written into a snapshot folder
  Uint32 wake_type_ = 0;               // SDL event type of wake()
  std::deque<display_event> pending_;  // translated, not yet taken
};

}  // namespace

// The face used when the settings name none or one that is not installed:
// DejaVu Sans Mono, whose hinted stems stay crisp in small cells, else
// whatever fontconfig calls monospace (which may be a face that blurs there).
std::string fallback_font_file() {
  std::string file, family;
  int spacing = FC_PROPORTIONAL;
  if (match_font("DejaVu Sans Mono", file, family, spacing) &&
      equal_ignoring_case(family, "DejaVu Sans Mono")) {
    return file;
  }
  if (match_font("monospace", file, family, spacing)) return file;
  return "";
}

std::string window_font_file(const std::string& face) {
  if (face.empty()) return fallback_font_file();
  std::string file, family;
  int spacing = FC_PROPORTIONAL;
  const bool found = match_font(face, file, family, spacing);
  if (found && (equal_ignoring_case(face, family.c_str()) || spacing == FC_MONO)) return file;
  std::string fallback = fallback_font_file();
  return fallback.empty() && found ? file : fallback;
}

std::unique_ptr<display_backend> display_window_create(std::string* why) {
  if (!sdl2().ready || !sdl2_ttf().ready) {
    const std::string& error = !sdl2().ready ? sdl2().error : sdl2_ttf().error;
    if (why) *why = "no display for a window (" + error + ")";
    return nullptr;
  }
  if (sdl2().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = std::string("no display for a window (") + sdl2().SDL_GetError() + ")";
    return nullptr;
  }
  if (sdl2_ttf().TTF_Init() != 0) {
    if (why) *why = std::string("SDL_ttf cannot start (") + sdl2().SDL_GetError() + ")";
    sdl2().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<window_display>();
}

}  // namespace platform
