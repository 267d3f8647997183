// Icons of a kind of target: from the desktop's icon theme when one is
// installed (the type's icon name found through the shared MIME database),
// else drawn here. Only theme and MIME files are read, never the file whose
// icon is asked for.
#include <shellapi.h>
#include <windows.h>

#include <kest/gdiinternal.h>
#include <kest/paths.h>
#include <kest/shell.h>

#include <cairo.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace kest::shell {
namespace {

// The order is a priority: the user's directory comes before the system ones, and both
// MimeOfExtension and ThemePicture keep the first match they find. A variable that is set but
// empty counts as unset. With neither XDG_DATA_HOME nor HOME there is no user directory.
std::vector<std::string> DataDirs() {
  std::vector<std::string> out;
  if (const char* home = getenv("XDG_DATA_HOME"); home && *home) out.push_back(home);
  else if (const char* h = getenv("HOME"); h && *h) out.push_back(std::string(h) + "/.local/share");
  const char* dirs = getenv("XDG_DATA_DIRS");
  std::stringstream ss(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  // Empty parts, as in "/a::/b", are dropped; otherwise they would turn into paths from the root,
  // such as "/mime/globs2".
  for (std::string d; std::getline(ss, d, ':');)
    if (!d.empty()) out.push_back(d);
  return out;
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Extension (".txt", lower case) -> MIME type, from the shared MIME database.
const std::map<std::string, std::string>& MimeOfExtension() {
  static std::once_flag once;
  static std::map<std::string, std::string> map;
  // Built once, on the first lookup for a document. After that the map is only read, so threads
  // can share the reference without a lock, but later changes to the environment or the database
  // go unnoticed.
  std::call_once(once, [] {
    for (const auto& dir : DataDirs()) {
      std::ifstream in(dir + "/mime/globs2");
      for (std::string line; std::getline(in, line);) {
        // weight:type:glob
        size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
        // In "50:text/plain:*.txt" a is 2 and b is 13, which gives the type "text/plain" and the
        // glob "*.txt". With fewer than two colons b is npos and the line is skipped.
        if (line.empty() || line[0] == '#' || b == std::string::npos) continue;
        std::string type = line.substr(a + 1, b - a - 1), glob = line.substr(b + 1);
        // Further fields, such as flags, may follow the glob after another colon and are cut off.
        if (size_t c = glob.find(':'); c != std::string::npos) glob.resize(c);
        // Lookup is by exact extension, so only "*." followed by plain text is usable. The search
        // for wildcards starts at 1 to pass over the leading star.
        if (glob.size() < 3 || glob[0] != '*' || glob[1] != '.' || glob.find_first_of("*?[", 1) != std::string::npos)
          continue;
        map.emplace(Lower(glob.substr(1)), type);  // the first (heaviest) wins
      }
    }
  });
  return map;
}

// Icon names to try, best first, for a kind.
std::vector<std::string> IconNames(IconKind kind, const std::string& extension) {
  // Only a document depends on the extension; the other kinds return fixed names without loading
  // the MIME map.
  switch (kind) {
    case IconKind::Folder: return {"folder", "inode-directory"};
    case IconKind::Web: return {"text-html", "internet-web-browser", "applications-internet"};
    case IconKind::Mail: return {"mail-message-new", "mail-unread", "internet-mail", "mail-send"};
    case IconKind::Program: return {"application-x-executable", "application-x-generic"};
    case IconKind::Document: break;
  }
  std::vector<std::string> out;
  auto& mimes = MimeOfExtension();
  auto it = mimes.find(Lower(extension));
  if (it != mimes.end()) {
    std::string name = it->second;
    // Theme names use a dash for the slash. ".png" as image/png yields image-png, image-x-generic,
    // text-x-generic; an unknown extension yields the last one alone.
    for (char& c : name)
      if (c == '/') c = '-';
    out.push_back(name);
    std::string media = it->second.substr(0, it->second.find('/'));
    if (media == "text" || media == "image" || media == "audio" || media == "video")
      out.push_back(media + "-x-generic");
  }
  out.push_back("text-x-generic");
  return out;
}

// The theme's picture of the name at about the size, or null.
cairo_surface_t* ThemePicture(const std::vector<std::string>& names, int size) {
  static const char* themes[] = {"Adwaita", "hicolor"};
  static const char* kinds[] = {"places", "mimetypes", "apps", "categories", "legacy", "devices"};
  // Exact size first, then larger ones to scale down: 16 tries 16, 22 and 24, while 32 tries 32,
  // 48 and 64.
  std::string sizes[] = {std::to_string(size) + "x" + std::to_string(size), size <= 16 ? "22x22" : "48x48",
                         size <= 16 ? "24x24" : "64x64"};
  auto dirs = DataDirs();
  // Names are the outermost loop, so a better name at a larger size beats a poorer name at the
  // exact size.
  for (const auto& name : names)
    for (const auto& s : sizes)
      for (const auto& dir : dirs)
        for (const char* theme : themes)
          for (const char* k : kinds) {
            std::string path = dir + "/icons/" + theme + "/" + s + "/" + k + "/" + name + ".png";
            struct stat st;
            // stat follows links, so linked theme icons count, while a directory or FIFO at that
            // path is never opened.
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // Cairo reports failure through the status of a surface that is never null, so an
            // unreadable picture must still be destroyed before the search goes on. A good one
            // passes to the caller, who destroys it.
            cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
            if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) return png;
            cairo_surface_destroy(png);
          }
  return nullptr;
}

// A plain picture of the kind, when no theme has one.
void DrawKind(cairo_t* cr, IconKind kind, int size) {
  // Shapes are laid out on a 16 x 16 grid. Size 32 gives u = 2, which doubles the line width as
  // well.
  double u = size / 16.0;
  cairo_scale(cr, u, u);
  cairo_set_line_width(cr, 1.0);
  auto box = [&](double x, double y, double w, double h, double r, double g, double b) {
    // The half unit centres a line one unit wide within a pixel at size 16, which keeps edges
    // sharp.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w, h);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_stroke(cr);
  };
  switch (kind) {
    case IconKind::Folder:
      box(1, 3, 6, 2, 0.9, 0.75, 0.3);
      box(1, 5, 14, 9, 0.95, 0.8, 0.35);
      break;
    case IconKind::Web:
      cairo_arc(cr, 8, 8, 6.5, 0, 6.2832);
      cairo_set_source_rgb(cr, 0.35, 0.6, 0.9);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.1, 0.25, 0.5);
      cairo_stroke(cr);
      cairo_move_to(cr, 1.5, 8), cairo_line_to(cr, 14.5, 8);
      cairo_move_to(cr, 8, 1.5), cairo_line_to(cr, 8, 14.5);
      cairo_stroke(cr);
      break;
    case IconKind::Mail:
      box(1, 4, 14, 9, 1, 1, 0.9);
      // Drawn in the dark grey that box left as the source colour; the lines of the document rely
      // on the same.
      cairo_move_to(cr, 1.5, 4.5), cairo_line_to(cr, 8, 9.5), cairo_line_to(cr, 14.5, 4.5);
      cairo_stroke(cr);
      break;
    case IconKind::Program:
      box(1, 2, 14, 12, 0.85, 0.85, 0.9);
      box(1, 2, 14, 3, 0.2, 0.3, 0.7);
      break;
    case IconKind::Document:
      box(3, 1, 10, 14, 1, 1, 1);
      for (int y = 4; y <= 11; y += 2) cairo_move_to(cr, 5, y + 0.5), cairo_line_to(cr, 11, y + 0.5);
      cairo_stroke(cr);
      break;
  }
}

// An icon of size x size from a picture (scaled) or the drawn kind: opaque
// pixels go to the colour picture, transparent ones to the mask.
HICON MakeIcon(IconKind kind, const std::vector<std::string>& names, int size) {
  cairo_surface_t* art = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(art);
  if (cairo_surface_t* png = ThemePicture(names, size)) {
    // The scale comes from the width alone: a picture 48 wide drawn at 32 gets about 0.67, and a
    // square one fills the icon.
    double s = static_cast<double>(size) / cairo_image_surface_get_width(png);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(png);
  } else {
    DrawKind(cr, kind, size);
  }
  cairo_destroy(cr);
  cairo_surface_flush(art);

  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateCompatibleBitmap(screen, size, size);
  HBITMAP mask = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  cairo_surface_t* cs = kest::GetBitmapSurface(color);
  cairo_surface_t* ms = kest::GetBitmapSurface(mask);
  HICON icon = nullptr;
  // The loop below reads and writes four bytes per pixel. If either bitmap has another format, no
  // icon is made and null is returned after the cleanup.
  auto fourBytes = [](cairo_surface_t* s) {
    return s && (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ||
                 cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32);
  };
  if (fourBytes(cs) && fourBytes(ms)) {
    cairo_surface_flush(cs);
    cairo_surface_flush(ms);
    const unsigned char* src = cairo_image_surface_get_data(art);
    unsigned char* cd = cairo_image_surface_get_data(cs);
    unsigned char* md = cairo_image_surface_get_data(ms);
    // Each surface has its own row stride, so the three must not be interchanged.
    int ss = cairo_image_surface_get_stride(art), cstr = cairo_image_surface_get_stride(cs),
        mstr = cairo_image_surface_get_stride(ms);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        uint32_t p;
        std::memcpy(&p, src + y * ss + x * 4, 4);
        // The mask has no partial transparency, so alpha is cut at half: 0x80 is opaque, 0x7F is
        // not. Opaque pixels get a black mask; the rest get a white mask and black colour, which
        // leaves the background as it was.
        bool opaque = (p >> 24) >= 128;
        uint32_t c = opaque ? (p | 0xFF000000u) : 0xFF000000u;
        uint32_t m = opaque ? 0xFF000000u : 0xFFFFFFFFu;
        std::memcpy(cd + y * cstr + x * 4, &c, 4);
        std::memcpy(md + y * mstr + x * 4, &m, 4);
      }
    cairo_surface_mark_dirty(cs);
    cairo_surface_mark_dirty(ms);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    icon = CreateIconIndirect(&ii);
  }
  // Both bitmaps are deleted whether or not an icon was made. CreateIconIndirect copies them, so
  // the icon does not need them.
  DeleteObject(mask);
  DeleteObject(color);
  cairo_surface_destroy(art);
  return icon;
}

}  // namespace

bool KindIcons(IconKind kind, const std::string& extension, HICON* large, HICON* small) {
  auto names = IconNames(kind, extension);
  HICON l = large ? MakeIcon(kind, names, 32) : nullptr;
  HICON s = small ? MakeIcon(kind, names, 16) : nullptr;
  // All or nothing: if one requested size fails, the other is destroyed and the caller's variables
  // stay untouched.
  if ((large && !l) || (small && !s)) {
    if (l) DestroyIcon(l);
    if (s) DestroyIcon(s);
    return false;
  }
  if (large) *large = l;
  if (small) *small = s;
  return true;
}

}  // namespace kest::shell

using namespace kest::shell;

UINT WINAPI ExtractIconExA(LPCSTR file, int index, HICON* large, HICON* small, UINT n) {
  if (!file || !*file) return 0;
  if (index == -1 && !large && !small) return 1;
  // A name has just the icon at index 0. A larger n is accepted but still yields at most one of
  // each size.
  if (index != 0 || n == 0 || (!large && !small)) return 0;
  // The kind from the name; a status query (no open) tells a folder.
  std::string path = kest::NativePath(file);
  struct stat st;
  IconKind kind = IconKind::Document;
  std::string base = kest::BaseName(path), ext;
  // A leading dot does not start an extension: ".profile" has none, while "a.tar.gz" gives ".gz".
  if (size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) ext = base.substr(dot);
  // A trailing slash means a folder even if nothing exists there. This is tested before ".exe", so
  // a directory named "x.exe" is still a folder.
  if ((!path.empty() && path.back() == '/') || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    kind = IconKind::Folder;
  else if (strcasecmp(ext.c_str(), ".exe") == 0)
    kind = IconKind::Program;
  if (!KindIcons(kind, ext, large, small)) return 0;
  return (large ? 1u : 0u) + (small ? 1u : 0u);
}
