// Loads client-item records from arbitrary bytes, the test picture's class
// registered so that some records reach the object itself. Every outcome must
// be a loaded item, a blank item or a CArchiveException, never a stray read.
#include <afxolecont.h>
#include <objbase.h>
#include <testpicture.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const DWORD cookie = kest::oletest::RegisterTestPicture();
  (void)cookie;
  COleDocument doc;
  COleClientItem* item = new COleClientItem(&doc);
  CMemFile f(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&f, CArchive::load, 64);
  try {
    item->Serialize(ar);
    if (item->m_lpObject != NULL) item->FinishCreate(S_OK);
  } catch (CException* e) {
    e->Delete();
  }
  delete item;
  return 0;
}
