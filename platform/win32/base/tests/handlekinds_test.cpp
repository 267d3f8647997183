// Every handle kind carries its kind in its value: a handle passed where another
// kind is expected is refused as a stale one would be, never taken for a live
// object of the other table.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

namespace {

// The handle is held untyped so that each probe can be given the handles of all the other kinds.
struct Kind {
  const char* name;
  void* handle;
  std::function<bool(void*)> accepts;  // a harmless call that works only on a live handle of this kind
};

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Keeps one live object of each kind for the length of a test, so a probe that ignored the kind
// could really hit an object in another table.
class HandleKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "HandleKinds";
    RegisterClassA(&wc);
    m_wnd = CreateWindowExA(0, "HandleKinds", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_menu = CreateMenu();
    ACCEL a{FVIRTKEY, 'A', 1};
    m_accel = CreateAcceleratorTableA(&a, 1);
    m_pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    m_dc = CreateCompatibleDC(nullptr);
    RECT r{0, 0, 100, 100};
    // Closing the recording context ends it and yields the metafile, so there is no separate
    // context to delete.
    m_emf = CloseEnhMetaFile(CreateEnhMetaFileA(nullptr, nullptr, &r, nullptr));
    HDC wmfDc = CreateMetaFileA(nullptr);
    MoveToEx(wmfDc, 0, 0, nullptr);
    m_wmf = CloseMetaFile(wmfDc);
    // A row of 8 pixels takes 1 byte, padded to 2, and 16 rows make 32 bytes. With no colour
    // bitmap the mask holds two 8 x 8 halves one above the other, hence the double height.
    BYTE bits[32] = {};  // 8 x 16 mask, rows padded to a word
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = CreateBitmap(8, 16, 1, 1, bits);
    m_icon = CreateIconIndirect(&ii);
    // The icon keeps its own copy of the bitmap, so the mask can go at once.
    DeleteObject(ii.hbmMask);
    // A mutex stands for the kernel objects here. It starts unowned, so a wait of 0 ms succeeds,
    // and later waits by the same thread succeed again because it already owns the mutex.
    m_event = CreateMutexA(nullptr, FALSE, nullptr);
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\HandleKinds", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                    nullptr);
    m_module = GetModuleHandleA(nullptr);
    m_global = GlobalAlloc(GMEM_MOVEABLE, 16);
    m_defer = BeginDeferWindowPos(1);
  }
  void TearDown() override {
    // Comes first because the deferred positions may refer to m_wnd, which has to exist until they
    // are applied.
    EndDeferWindowPos(m_defer);
    GlobalFree(m_global);
    RegCloseKey(m_key);
    CloseHandle(m_event);
    DestroyIcon(m_icon);
    DeleteMetaFile(m_wmf);
    DeleteEnhMetaFile(m_emf);
    DeleteDC(m_dc);
    DeleteObject(m_pen);
    DestroyAcceleratorTable(m_accel);
    DestroyMenu(m_menu);
    DestroyWindow(m_wnd);
  }

  // Pairs each handle with a query whose failure value is known. Several pass a null buffer and
  // only ask for a size or count: the accelerator table must report its single entry, and the
  // memory block its 16 bytes.
  std::vector<Kind> Kinds() {
    return {
        {"window", m_wnd, [](void* h) { return IsWindow(static_cast<HWND>(h)) != FALSE; }},
        {"menu", m_menu, [](void* h) { return IsMenu(static_cast<HMENU>(h)) != FALSE; }},
        {"accelerator", m_accel,
         [](void* h) { return CopyAcceleratorTableA(static_cast<HACCEL>(h), nullptr, 0) == 1; }},
        {"gdi object", m_pen, [](void* h) { return GetObjectA(static_cast<HGDIOBJ>(h), 0, nullptr) != 0; }},
        {"device context", m_dc, [](void* h) { return GetMapMode(static_cast<HDC>(h)) != 0; }},
        {"enhanced metafile", m_emf,
         [](void* h) { return GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(h), 0, nullptr) != 0; }},
        {"metafile", m_wmf, [](void* h) { return GetMetaFileBitsEx(static_cast<HMETAFILE>(h), 0, nullptr) != 0; }},
        {"icon", m_icon,
         [](void* h) {
           ICONINFO ii{};
           if (!GetIconInfo(static_cast<HICON>(h), &ii)) return false;
           // GetIconInfo gives the caller new bitmaps, so each successful probe has to delete them
           // or it would leak.
           DeleteObject(ii.hbmMask);
           DeleteObject(ii.hbmColor);
           return true;
         }},
        {"kernel object", m_event, [](void* h) { return WaitForSingleObject(h, 0) != WAIT_FAILED; }},
        {"registry key", m_key,
         [](void* h) {
           // The value "none" is not expected to exist, so an ordinary lookup error still counts
           // as acceptance; only an invalid handle is a refusal.
           return RegQueryValueExA(static_cast<HKEY>(h), "none", nullptr, nullptr, nullptr, nullptr) !=
                  ERROR_INVALID_HANDLE;
         }},
        {"module", m_module,
         [](void* h) {
           char buf[512];
           return GetModuleFileNameA(static_cast<HMODULE>(h), buf, sizeof buf) != 0;
         }},
        {"global memory", m_global, [](void* h) { return GlobalSize(static_cast<HGLOBAL>(h)) == 16; }},
        {"deferred positions", m_defer,
         [this](void* h) {
           // With these flags the entry neither moves, sizes, reorders nor activates the window,
           // so probing has no visible effect when the batch is applied.
           const UINT none = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
           return DeferWindowPos(static_cast<HDWP>(h), m_wnd, nullptr, 0, 0, 0, 0, none) != nullptr;
         }},
    };
  }

  HWND m_wnd = nullptr;
  HMENU m_menu = nullptr;
  HACCEL m_accel = nullptr;
  HPEN m_pen = nullptr;
  HDC m_dc = nullptr;
  HENHMETAFILE m_emf = nullptr;
  HMETAFILE m_wmf = nullptr;
  HICON m_icon = nullptr;
  HANDLE m_event = nullptr;
  HKEY m_key = nullptr;
  HMODULE m_module = nullptr;
  HGLOBAL m_global = nullptr;
  HDWP m_defer = nullptr;
};

TEST_F(HandleKinds, EachKindIsAcceptedOnlyWhereItsOwnKindIsExpected) {
  auto kinds = Kinds();
  // Checked before the pairs, since some calls give null a meaning of its own: GetModuleFileNameA
  // takes it as the running program.
  for (auto& k : kinds) ASSERT_NE(k.handle, nullptr) << k.name;
  for (auto& expected : kinds) {
    for (auto& given : kinds) {
      // Identity of the list element decides, so of the 13 x 13 = 169 pairs exactly the 13 on the
      // diagonal must be accepted.
      bool want = &expected == &given;
      EXPECT_EQ(expected.accepts(given.handle), want)
          << "a " << given.name << " handle passed where a " << expected.name << " is expected";
    }
  }
}

TEST_F(HandleKinds, DrawingLayerTellsDeviceContextsFromObjects) {
  EXPECT_EQ(GetObjectType(m_dc), OBJ_MEMDC);
  EXPECT_EQ(GetObjectType(m_pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(m_menu), 0);
  // Deleting a DC through the object call fails and leaves every object alive.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(m_dc)));
  // Read straight after the refused call, before another call can replace the error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetObjectType(m_pen), OBJ_PEN);
  EXPECT_NE(GetMapMode(m_dc), 0);
  // The casts change only the static type, so the refusal has to come from the value itself. The
  // window must still be alive after DestroyMenu was given its handle.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(m_menu)));
  EXPECT_FALSE(DestroyMenu(reinterpret_cast<HMENU>(m_wnd)));
  EXPECT_TRUE(IsWindow(m_wnd));
}

TEST_F(HandleKinds, ValuesKeepClearOfPredefinedKeysAndSurviveSignedRoundTrip) {
  for (auto& k : Kinds()) {
    auto v = reinterpret_cast<uintptr_t>(k.handle);
    // Predefined registry keys such as HKEY_CLASSES_ROOT start at 0x80000000, so a smaller value
    // cannot be mistaken for one.
    EXPECT_LT(v, 0x80000000u) << k.name;
    // Imitates code that keeps a handle in a 32-bit int. In a 64-bit process 0x80000001 would come
    // back sign-extended as 0xFFFFFFFF80000001, a different handle.
    void* back = reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int32_t>(v)));
    EXPECT_TRUE(k.accepts(back)) << k.name;
  }
}

}  // namespace
