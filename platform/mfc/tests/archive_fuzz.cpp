// Reads strings, numbers, counts and objects from arbitrary bytes. Every
// outcome must be a value or a CArchiveException, never a stray read.
#include <afxcoll.h>

#include <cstddef>
#include <cstdint>

#include <set>

// Object graphs read back may share nodes and point back at ancestors; every
// node made for one input is freed at its end.
static std::set<CObject*> g_nodes;

class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
 public:
  CFuzzNode() { g_nodes.insert(this); }
  ~CFuzzNode() override { g_nodes.erase(this); }
  void Serialize(CArchive& ar) override {
    ar >> m_name >> m_value;
    BYTE n;
    ar >> n;
    for (int i = 0; i < (n & 3); ++i) m_children.Add(ar.ReadObject(NULL));
  }
  CString m_name;
  double m_value = 0;
  CObArray m_children;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemFile f(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&f, CArchive::load, 64);
  try {
    CString s;
    ar >> s;
    WORD w;
    DWORD d;
    float fl;
    ar >> w >> d >> fl;
    DWORD n = ar.ReadCount();
    (void)n;
    CStringArray arr;
    arr.Serialize(ar);
    ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
    CString line;
    ar.ReadString(line);
  } catch (CException* e) {
    e->Delete();
  }
  std::set<CObject*> left;
  left.swap(g_nodes);
  for (CObject* p : left) delete p;
  g_nodes.clear();
  f.Detach();
  return 0;
}
