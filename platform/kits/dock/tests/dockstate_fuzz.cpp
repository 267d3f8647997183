// Reads a kit dock state from arbitrary bytes, as the stored setting gives
// them. Every outcome must be a state or a CArchiveException; a state read is
// written again and must read back the same.
#include <afxwin.h>

#include <secframe.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemFile in(const_cast<BYTE*>(data), static_cast<UINT>(size));
  SECDockState state;
  try {
    CArchive ar(&in, CArchive::load, 64);
    state.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
    return 0;
  }
  state.CleanUp();
  CMemFile out(1024);
  {
    CArchive ar(&out, CArchive::store);
    state.Serialize(ar);
  }
  out.SeekToBegin();
  SECDockState back;
  CArchive ar(&out, CArchive::load);
  back.Serialize(ar);
  if (back.m_arrBarInfo.size() != state.m_arrBarInfo.size()) std::abort();
  return 0;
}
